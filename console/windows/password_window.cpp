/*
 * Builds a fixed-size dialog with three rows (user name, new password, repeated password), each
 * made of an icon, a label and an edit box, plus OK and Cancel. OK hands the three texts to
 * changePassword and turns each result into a message, then either leaves the dialog open or
 * closes it. done() closes the store's current table on every closing path.
 */
#include "console/windows/password_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "console/logic/admin_users.h"
#include "console/logic/texts.h"
#include "console/windows/console_icons.h"
#include "platform/qt_text.h"

namespace console {

using platform::qtText;

namespace {

constexpr int kLabelLeft = 62;
constexpr int kBoxLeft = 150;
constexpr int kRowHeight = 26;

// Sets the object name and returns the same pointer, so a widget can be created and named in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

}  // namespace

PasswordWindow::PasswordWindow(store::RecordStore& store, platform::Platform platform,
                               QWidget* parent)
    : QDialog(parent), m_store(store), m_platform(platform) {
    createControls();
    connect(m_ok, &QPushButton::clicked, this, &PasswordWindow::onOkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordWindow::createControls() {
    setWindowTitle(qtText(text::kPasswordTitle));
    setFixedSize(345, 208);

    // The reference members let the loop assign the dialog's own pointers.
    struct Row {
        QToolButton*& icon;
        const char* iconName;
        QIcon picture;
        QLabel*& label;
        const char* labelName;
        std::string_view caption;
        QLineEdit*& box;
        const char* boxName;
    };
    const Row rows[] = {
        {m_userIcon, "图形按钮1", userIcon(), m_userLabel, "标签1", text::kPasswordUserLabel,
         m_userName, "编辑框1"},
        {m_newIcon, "图形按钮2", keyIcon(), m_newLabel, "标签2", text::kNewPasswordLabel,
         m_newPassword, "密码编辑框"},
        {m_repeatIcon, "图形按钮3", keyIcon(), m_repeatLabel, "标签4", text::kRepeatPasswordLabel,
         m_repeated, "密码编辑框1"},
    };
    // Rows are laid out at tops 20, 62 and 104; each icon starts 2 px higher and stands 30 px tall
    // around the 26 px row.
    int top = 20;
    for (const Row& row : rows) {
        row.icon = named(new QToolButton(this), row.iconName);
        row.icon->setIcon(row.picture);
        row.icon->setIconSize(QSize(24, 24));
        row.icon->setAutoRaise(true);
        row.icon->setFocusPolicy(Qt::NoFocus);
        row.icon->setGeometry(24, top - 2, 30, 30);
        row.label = named(new QLabel(qtText(row.caption), this), row.labelName);
        row.label->setGeometry(kLabelLeft, top, 84, kRowHeight);
        row.box = named(new QLineEdit(this), row.boxName);
        row.box->setGeometry(kBoxLeft, top, 170, kRowHeight);
        top += 42;
    }
    // Only prefilled, not read-only, so another user name can be typed.
    m_userName->setText(qtText(text::kAdminUser));
    m_newPassword->setEchoMode(QLineEdit::Password);
    m_repeated->setEchoMode(QLineEdit::Password);

    m_ok = named(new QPushButton(qtText(text::kOk), this), "确定按钮");
    m_ok->setGeometry(76, 156, 88, 30);
    m_ok->setDefault(true);
    m_cancel = named(new QPushButton(qtText(text::kCancel), this), "取消按钮");
    m_cancel->setGeometry(186, 156, 88, 30);
}

// The title defaults to empty; every message is an information box with a single OK button.
void PasswordWindow::say(std::string_view message, std::string_view title) {
    m_platform.messageBoxes.show(
        this, {qtText(message), qtText(title), platform::Buttons::Ok, platform::Icon::Information});
}

void PasswordWindow::onOkClicked() {
    const PasswordChange result =
        changePassword(m_store, m_userName->text().toStdString(),
                       m_newPassword->text().toStdString(), m_repeated->text().toStdString());
    // Only TableFailed and Changed close the dialog. An empty password keeps every field. A
    // mismatch clears both password boxes. UserNotFound and WriteFailed leave the fields as they
    // are for another try.
    switch (result) {
        case PasswordChange::EmptyPassword:
            say(text::kPasswordEmpty, text::kPasswordEmptyTitle);
            return;
        case PasswordChange::Mismatch:
            say(text::kPasswordsDiffer, text::kPasswordsDifferTitle);
            m_newPassword->clear();
            m_repeated->clear();
            return;
        case PasswordChange::TableFailed:
            say(text::kUserTableFailed);
            reject();
            return;
        case PasswordChange::UserNotFound:
            say(text::kUserNotFound);
            return;
        case PasswordChange::WriteFailed:
            say(text::kPasswordChangeFailed);
            return;
        case PasswordChange::Changed:
            say(text::kPasswordChanged);
            accept();
            return;
    }
}

// accept(), reject() and Cancel all pass through done(), so the table is closed before the dialog
// ends however it closes.
void PasswordWindow::done(int result) {
    m_store.closeTable();
    QDialog::done(result);
}

}  // namespace console
