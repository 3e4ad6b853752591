// The exam's hand-in confirmation: 确认交卷 hands the paper in, 继续考试
// goes back to the exam. Shown modally by MainWindow::handIn.
#pragma once

#include <QDialog>
#include <optional>

#include "client/logic/scoring.h"
#include "platform/dialog_keys.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace client {

class HandInConfirmWindow final : public QDialog, public platform::KeypadDriven {
public:
    // 确认交卷 and 继续考试, in this order for the keypad.
    static constexpr int kButtonCount = 2;

    explicit HandInConfirmWindow(QWidget* parent = nullptr);

    // Shows `line`, the keys that answer the window, under its buttons, and
    // takes those keys from then on: Confirm presses the chosen button (at
    // first 确认交卷), Cancel presses 继续考试, NextButton chooses the other;
    // the chosen button is the window's default. An empty line leaves the
    // window to the mouse and the keyboard, with no default button.
    void setKeyLine(const QString& line);
    bool pressDialogKey(platform::DialogKey key) override;

    // Shows the window modally and waits for 确认交卷 (HandIn) or 继续考试
    // (Continue). The close box, Escape and a close by the program (reject(),
    // when the exam time runs out meanwhile) give Closed, which the caller
    // must not take for a hand-in.
    ConfirmChoice ask();

    void onHandInClicked();
    void onContinueClicked();

private:
    void createControls();
    void showChosen(QPushButton* button);

    QGroupBox* m_frame = nullptr;           // 分组框1
    QPushButton* m_handInButton = nullptr;  // 按钮1
    QPushButton* m_continue = nullptr;      // 按钮2
    QLabel* m_keyLine = nullptr;
    std::optional<platform::KeypadChoice> m_keypad;
};

}  // namespace client
