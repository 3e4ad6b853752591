/*
 * Builds and runs the console's main window: a frame along the top holds four buttons, and a help
 * view fills the space below it. The constructor creates the controls and then connects each
 * button to its handler. start() closes any current table, records the program directory, sizes
 * the window to the screen and loads the help file. It then checks the installation and the
 * parameter table, and finally holds the modal sign-in. The handlers share the same store and
 * platform: one starts the bank editor as a separate program, and the other three open modal
 * dialogs.
 */
#include "console/windows/console_window.h"

#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "config/windows/scheme_window.h"
#include "config/windows/settings_window.h"
#include "console/help/help_view.h"
#include "console/logic/admin_users.h"
#include "console/logic/texts.h"
#include "console/windows/password_window.h"
#include "console/windows/sign_in_window.h"
#include "platform/installation.h"
#include "platform/qt_text.h"
#include "store/tables.h"

namespace console {

using platform::qtText;

namespace {

// Design places, relative to the window; the buttons lie inside the frame.
constexpr QRect kFrameDesign(11, 16, 949, 96);
// Both rectangles are in window coordinates; only the buttons are placed relative to the frame.
constexpr QRect kViewDesign(11, 112, 949, 210);
// kButtonTop is in window coordinates, so createControls subtracts the frame's top to place
// buttons inside the frame.
constexpr int kButtonTop = 31;
constexpr QSize kButtonSize(110, 41);

}  // namespace

ConsoleWindow::ConsoleWindow(ConsoleState& state, store::RecordStore& store,
                             platform::Platform platform, QWidget* parent)
    : QWidget(parent), m_state(state), m_store(store), m_platform(platform) {
    // The controls must exist before connect(), since the button pointers stay null until
    // createControls has run.
    createControls();
    connect(m_bankEditor, &QPushButton::clicked, this, &ConsoleWindow::onBankEditorClicked);
    connect(m_scheme, &QPushButton::clicked, this, &ConsoleWindow::onSchemeClicked);
    connect(m_settings, &QPushButton::clicked, this, &ConsoleWindow::onSettingsClicked);
    connect(m_password, &QPushButton::clicked, this, &ConsoleWindow::onPasswordClicked);
}

void ConsoleWindow::createControls() {
    setWindowTitle(qtText(text::kConsoleTitle));
    resize(976, 415);

    m_buttonFrame = new QGroupBox(qtText(text::kButtonFrame), this);
    m_buttonFrame->setObjectName(QStringLiteral("分组框1"));
    m_buttonFrame->setGeometry(kFrameDesign);

    // Holding a reference to each member pointer lets the loop below assign m_bankEditor and the
    // others directly.
    struct Button {
        QPushButton*& button;
        const char* name;
        std::string_view caption;
        int left;
    };
    const Button buttons[] = {
        {m_bankEditor, "超级按钮3", text::kBankEditorButton, 26},
        {m_scheme, "超级按钮4", text::kSchemeButton, 216},
        {m_settings, "超级按钮5", text::kSettingsButton, 432},
        {m_password, "超级按钮6", text::kPasswordButton, 660},
    };
    for (const Button& b : buttons) {
        b.button = new QPushButton(qtText(b.caption), m_buttonFrame);
        b.button->setObjectName(QString::fromUtf8(b.name));
        // For example, the first button at design left 26 lands at (26-11, 31-16) = (15, 15)
        // inside the frame.
        b.button->setGeometry(QRect(
            QPoint(b.left - kFrameDesign.left(), kButtonTop - kFrameDesign.top()), kButtonSize));
    }

    m_help = new HelpView(this);
    m_help->setObjectName(QStringLiteral("超文本浏览框1"));
    m_help->setGeometry(kViewDesign);
}

void ConsoleWindow::fitToScreen() {
    // Before the window is shown it may have no screen, so it falls back to the primary one; with
    // neither, the window keeps its design size.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize size = screen->size();
    move(0, 0);
    resize(size);
    // On a 1920x1080 screen the frame becomes 1890 wide, and the help view keeps its x and y but
    // takes 1890 by 1080-96-50 = 934.
    m_buttonFrame->resize(size.width() - 30, m_buttonFrame->height());
    m_help->setGeometry(m_help->x(), m_help->y(), m_buttonFrame->width(),
                        size.height() - m_buttonFrame->height() - 50);
}

bool ConsoleWindow::start() {
    // Closed first so that no table from an earlier step is current when the checks open their
    // own.
    m_store.closeTable();
    m_state.programDir = m_platform.directories.programDir().toStdString();
    fitToScreen();
    const platform::Installation& installation = m_platform.directories.installation();
    m_help->showHelpFile(QFile::decodeName(installation.helpFile().c_str()));

    // Everything the console does changes the school's tables: an account
    // that may not is told so before a sign-in it could not pass anyway
    // (the user table is closed to it).
    std::optional<std::string> refusal;
    // The missing right is reported in preference to any other installation fault.
    if (!installation.mayChangeSchoolTables)
        refusal = platform::noRightToChange(platform::kSettingsSubject);
    else
        refusal = platform::checkInstallation(installation, kSchoolTablesUsed);
    // Closing before returning false leaves the caller nothing to tear down.
    if (refusal) {
        m_platform.messageBoxes.show(this, {qtText(*refusal)});
        m_state.startFailed = true;
        close();
        return false;
    }

    // The parameter table is looked for inside the school directory, not the program directory.
    if (!parameterTableOpens(m_store,
                             (installation.schoolDir / store::tables::kSysPara).string())) {
        m_platform.messageBoxes.show(this, {qtText(text::kParameterTableFailed)});
        m_state.startFailed = true;
        close();
        return false;
    }

    SignInWindow signIn(m_state, m_store, m_platform, this);
    // start() must precede exec(): it resets signInMark to 0, so a mark left from an earlier run
    // cannot pass the check below.
    signIn.start(this);
    signIn.exec();
    // A cancelled sign-in leaves the mark at 0 without setting startFailed.
    if (m_state.signInMark != kSignedInMark) {
        close();
        return false;
    }
    return true;
}

void ConsoleWindow::onBankEditorClicked() {
    // Missing or not startable: by design the press shows nothing.
    m_platform.programs.start(platform::kBankEditorProgram);
}

void ConsoleWindow::onSchemeClicked() {
    // When start() returns false the dialog is never shown.
    config::SchemeWindow scheme(m_store, m_platform, config::SchemeHost::Console, this);
    if (scheme.start())
        scheme.exec();
}

void ConsoleWindow::onSettingsClicked() {
    config::SettingsWindow settings(m_store, m_platform, this);
    if (settings.start())
        settings.exec();
}

void ConsoleWindow::onPasswordClicked() {
    // No start step is needed; the dialog is usable once it is constructed.
    PasswordWindow password(m_store, m_platform, this);
    password.exec();
}

}  // namespace console
