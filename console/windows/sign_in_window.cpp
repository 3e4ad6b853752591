/*
 * Builds a fixed-size sign-in dialog with a coloured banner and a frame holding the fixed
 * administrator name and a password field. The frame also shows a hint, and the dialog carries OK
 * and Cancel buttons and a service line. start() must be called before exec(): it resets the
 * shared sign-in mark, records the program directory, retitles the opener and fills in the banner,
 * service line and tooltip. OK checks the typed password with checkAdminPassword. Only Accepted
 * sets the mark, while a missing admin record sets startFailed and rejects.
 */
#include "console/windows/sign_in_window.h"

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "console/logic/admin_users.h"
#include "console/logic/texts.h"
#include "console/windows/console_icons.h"
#include "platform/qt_text.h"
#include "platform/vendor.h"

namespace console {

using platform::qtText;

namespace {

// Sets the object name and returns the same pointer, so widgets are created and named in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QToolButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon) {
    auto* button = named(new QToolButton(parent), name);
    button->setIcon(icon);
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    // Only a picture: it answers no click and takes no focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

SignInWindow::SignInWindow(ConsoleState& state, store::RecordStore& store,
                           platform::Platform platform, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store), m_platform(platform) {
    createControls();
    connect(m_ok, &QPushButton::clicked, this, &SignInWindow::onOkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SignInWindow::start(QWidget* consoleWindow) {
    onOpened(consoleWindow);
}

void SignInWindow::createControls() {
    setWindowTitle(qtText(text::kSignInTitle));
    setFixedSize(442, 274);

    m_bannerFrame = named(new QFrame(this), "外形框1");
    m_bannerFrame->setGeometry(0, 0, 442, 52);
    // Without auto-fill a QFrame does not paint its palette's Window colour. The banner label is a
    // child of the frame, so it takes the same palette and draws white text.
    m_bannerFrame->setAutoFillBackground(true);
    QPalette bannerColours = m_bannerFrame->palette();
    bannerColours.setColor(QPalette::Window, QColor(28, 78, 150));
    bannerColours.setColor(QPalette::WindowText, Qt::white);
    m_bannerFrame->setPalette(bannerColours);

    m_banner = named(new QLabel(m_bannerFrame), "标签3");
    m_banner->setGeometry(0, 0, 442, 52);
    m_banner->setAlignment(Qt::AlignCenter);
    QFont bannerFont = m_banner->font();
    bannerFont.setPointSize(15);
    bannerFont.setBold(true);
    m_banner->setFont(bannerFont);

    m_frame = named(new QGroupBox(this), "分组框1");
    m_frame->setGeometry(24, 62, 394, 134);

    m_userIcon = pictureButton(m_frame, "图形按钮1", userIcon());
    m_userIcon->setGeometry(22, 16, 34, 34);
    m_userLabel = named(new QLabel(qtText(text::kUserNameLabel), m_frame), "标签1");
    m_userLabel->setGeometry(64, 22, 60, 22);
    m_userName = named(new QLineEdit(qtText(text::kAdminUser), m_frame), "编辑框1");
    m_userName->setGeometry(130, 20, 220, 26);
    // The name cannot be changed or tabbed to, so only the administrator record can be signed in
    // to.
    m_userName->setReadOnly(true);
    m_userName->setFocusPolicy(Qt::NoFocus);

    m_passwordIcon = pictureButton(m_frame, "图形按钮2", keyIcon());
    m_passwordIcon->setGeometry(22, 60, 34, 34);
    m_passwordLabel = named(new QLabel(qtText(text::kPasswordLabel), m_frame), "标签2");
    m_passwordLabel->setGeometry(64, 66, 60, 22);
    m_password = named(new QLineEdit(m_frame), "编辑框2");
    m_password->setGeometry(130, 64, 220, 26);
    m_password->setEchoMode(QLineEdit::Password);
    // Focus is requested while the dialog is still hidden; Qt gives it to the password box once
    // the window becomes active.
    m_password->setFocus();

    m_initialHint = named(new QLabel(qtText(text::kInitialPasswordHint), m_frame), "标签5");
    m_initialHint->setGeometry(130, 96, 220, 22);

    m_ok = named(new QPushButton(qtText(text::kSignInOk), this), "确定按钮");
    m_ok->setGeometry(112, 206, 96, 30);
    m_ok->setDefault(true);
    m_cancel = named(new QPushButton(qtText(text::kSignInCancel), this), "取消按钮");
    m_cancel->setGeometry(234, 206, 96, 30);

    m_serviceLine = named(new QLabel(this), "标签4");
    m_serviceLine->setGeometry(0, 246, 442, 24);
}

void SignInWindow::onOpened(QWidget* consoleWindow) {
    m_state.programDir = m_platform.directories.programDir().toStdString();
    // A mark left from an earlier dialog must not let a cancelled one pass.
    m_state.signInMark = 0;
    // A null opener skips the retitling and changes nothing else.
    if (consoleWindow)
        consoleWindow->setWindowTitle(qtText(text::kSignedInTitle));
    m_banner->setText(qtText(text::kSignInBanner));
    // The service line is the text prefix followed by the vendor phone number.
    m_serviceLine->setText(qtText(text::kServiceLinePrefix) + qtText(platform::kVendorPhone));
    // The balloon tip is the platform's tooltip.
    m_ok->setToolTip(qtText(text::kSignInBalloonTip));
}

void SignInWindow::onOkClicked() {
    // The password is passed exactly as typed; an empty field is checked like any other text.
    switch (checkAdminPassword(m_store, m_password->text().toStdString())) {
        case SignInCheck::Accepted:
            m_state.signInMark = kSignedInMark;
            accept();
            return;
        case SignInCheck::WrongPassword:
            // The typed text stays for another try.
            m_platform.messageBoxes.show(this, {qtText(text::kWrongPassword)});
            return;
        // Unlike a wrong password this cannot be retried. startFailed marks the run as failed, and
        // the closed dialog leaves signInMark at 0.
        case SignInCheck::NoAdminRecord:
            m_platform.messageBoxes.show(this, {qtText(text::kAdminRecordBroken)});
            m_state.startFailed = true;
            reject();
            return;
    }
}

}  // namespace console
