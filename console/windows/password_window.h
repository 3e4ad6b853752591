// PasswordWindow ("密码修改"): the signed-in administrator sets a new password
// for a console user of role "2" and status "有效". The old password is not
// asked for. Opened modally from the console main window; its only effect is
// the changed record of "reg".
#pragma once

#include <QDialog>

#include "platform/platform.h"
#include "store/record_store.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace console {

class PasswordWindow final : public QDialog {
public:
    // The store and the platform services must outlive the window.
    PasswordWindow(store::RecordStore& store, platform::Platform platform,
                   QWidget* parent = nullptr);

    // However the window closes, no table is left current.
    void done(int result) override;

    // ---- Event handlers ----
    void onOkClicked();

private:
    void createControls();
    void say(std::string_view message, std::string_view title = {});

    store::RecordStore& m_store;
    platform::Platform m_platform;

    QToolButton* m_userIcon = nullptr;    // 图形按钮1
    QLabel* m_userLabel = nullptr;        // 标签1
    QLineEdit* m_userName = nullptr;      // 编辑框1
    QToolButton* m_newIcon = nullptr;     // 图形按钮2
    QLabel* m_newLabel = nullptr;         // 标签2
    QLineEdit* m_newPassword = nullptr;   // 密码编辑框
    QToolButton* m_repeatIcon = nullptr;  // 图形按钮3
    QLabel* m_repeatLabel = nullptr;      // 标签4
    QLineEdit* m_repeated = nullptr;      // 密码编辑框1
    QPushButton* m_ok = nullptr;          // 确定按钮
    QPushButton* m_cancel = nullptr;      // 取消按钮
};

}  // namespace console
