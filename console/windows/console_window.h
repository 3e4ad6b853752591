// ConsoleWindow: the console's only main window. A row of four buttons in a
// frame along the top starts the console's tasks; the rest of the window
// shows the help page. start() runs the console's start sequence, including
// the sign-in; closing the window ends the console.
#pragma once

#include <QWidget>

#include "console/logic/console_state.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QGroupBox;
class QPushButton;

namespace console {

class HelpView;

class ConsoleWindow final : public QWidget {
public:
    // The store, the platform services and the state must outlive the window.
    ConsoleWindow(ConsoleState& state, store::RecordStore& store, platform::Platform platform,
                  QWidget* parent = nullptr);

    // The start sequence: fits the window to the screen, shows the help page,
    // checks that sys_para opens (else "打开参数表出错!") and holds the modal
    // sign-in window until it closes. True when the administrator signed in;
    // otherwise the window has been closed and the console is to end, with
    // state.startFailed telling a failure from a cancelled sign-in.
    bool start();

    // ---- Event handlers of the four buttons ----
    void onBankEditorClicked();
    void onSchemeClicked();
    void onSettingsClicked();
    void onPasswordClicked();

private:
    void createControls();
    void fitToScreen();

    ConsoleState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;

    QGroupBox* m_buttonFrame = nullptr;   // 分组框1
    QPushButton* m_bankEditor = nullptr;  // 超级按钮3
    QPushButton* m_scheme = nullptr;      // 超级按钮4
    QPushButton* m_settings = nullptr;    // 超级按钮5
    QPushButton* m_password = nullptr;    // 超级按钮6
    HelpView* m_help = nullptr;           // 超文本浏览框1
};

}  // namespace console
