// The exam's hand-in confirmation: 确认交卷 hands the paper in, 继续考试
// goes back to the exam. Shown modally by MainWindow::handIn.
#pragma once

#include <QDialog>

#include "client/logic/scoring.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace client {

class HandInConfirmWindow final : public QDialog {
public:
    explicit HandInConfirmWindow(QWidget* parent = nullptr);

    // Shows the window modally and waits for 确认交卷 (HandIn) or 继续考试
    // (Continue). The close box, Escape and a close by the program (reject(),
    // when the exam time runs out meanwhile) give Closed, which the caller
    // must not take for a hand-in.
    ConfirmChoice ask();

    void onHandInClicked();
    void onContinueClicked();

private:
    void createControls();

    QGroupBox* m_frame = nullptr;           // 分组框1
    QPushButton* m_handInButton = nullptr;  // 按钮1
    QPushButton* m_continue = nullptr;      // 按钮2
};

}  // namespace client
