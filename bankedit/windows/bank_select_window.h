// The bank editor's first window: the user picks one of the three banks and
// 登录 opens the category window on it.
#pragma once

#include <QDialog>

#include "bankedit/logic/editor_state.h"
#include "platform/platform.h"
#include "store/record_store.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace bankedit {

class BankSelectWindow final : public QDialog {
public:
    // The store, the platform services and the state must outlive this
    // window and every window it opens.
    BankSelectWindow(EditorState& state, store::RecordStore& store, platform::Platform platform,
                     QWidget* parent = nullptr);

    // Before the window shows: an account that may not change the banks, or
    // a data directory that cannot serve, is told so (false; nothing else
    // opens). True when the editor may go on.
    bool start();

    // 登录: remembers the chosen bank and shows the category window modally;
    // returns when that has closed.
    void signIn();
    // 退出: the program ends when this window closes.
    void quit();

private:
    void createControls();
    int chosenBank() const;

    EditorState& m_state;
    store::RecordStore& m_store;
    platform::Platform m_platform;

    QGroupBox* m_bankBox = nullptr;   // 分组框1
    QRadioButton* m_banks[3] = {};    // 单选框1..单选框3
    QPushButton* m_signIn = nullptr;  // 按钮1
    QPushButton* m_quit = nullptr;    // 按钮2
};

}  // namespace bankedit
