// SignInWindow: the modal gate in front of the console. The administrator
// types the password of the user table's "admin" record; only a right one
// marks the run as signed in. The window never ends the console itself: its
// opener reads ConsoleState::signInMark once it has closed.
#pragma once

#include <QDialog>

#include "console/logic/console_state.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace console {

class SignInWindow final : public QDialog {
public:
    // The store, the platform services and the state must outlive the window.
    SignInWindow(ConsoleState& state, store::RecordStore& store, platform::Platform platform,
                 QWidget* parent = nullptr);

    // The opening, before exec(): resets state.signInMark to 0, notes the
    // program directory and retitles `consoleWindow` (which may be null in
    // tests).
    void start(QWidget* consoleWindow);

    // ---- Event handlers ----
    void onOkClicked();

private:
    void createControls();
    void onOpened(QWidget* consoleWindow);

    ConsoleState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;

    QFrame* m_bannerFrame = nullptr;        // 外形框1
    QLabel* m_banner = nullptr;             // 标签3
    QGroupBox* m_frame = nullptr;           // 分组框1
    QToolButton* m_userIcon = nullptr;      // 图形按钮1
    QLabel* m_userLabel = nullptr;          // 标签1
    QLineEdit* m_userName = nullptr;        // 编辑框1
    QToolButton* m_passwordIcon = nullptr;  // 图形按钮2
    QLabel* m_passwordLabel = nullptr;      // 标签2
    QLineEdit* m_password = nullptr;        // 编辑框2
    QLabel* m_initialHint = nullptr;        // 标签5
    QLabel* m_serviceLine = nullptr;        // 标签4
    QPushButton* m_ok = nullptr;            // 确定按钮
    QPushButton* m_cancel = nullptr;        // 取消按钮
};

}  // namespace console
