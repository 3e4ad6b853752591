// The suite as the package installs it, seen by the accounts of a classroom
// PC: run as root by scripts/test-package.sh on a machine where the package
// is installed, each step as one command whose exit status says whether it
// held (0), and why not on standard error.
//
//   e2e_installed practise <account> <command>   the installed client,
//                                          started by <command> (its desktop
//                                          entry's) as <account> on an X server
//                                          of its own, signs in and starts a
//                                          practice
//   e2e_installed editor-refuses <account> <command>   the installed bank
//                                          editor, started so, says under its
//                                          own name that <account> may not
//                                          change the banks, and ends
//   e2e_installed edit-bank <account> <text>   <account> writes <text> into the
//                                          first question of the car bank
//   e2e_installed change-password <account> <password>   <account> changes
//                                          the console's password to <password>,
//                                          which then signs in
//   e2e_installed refused <account>        <account> may neither change the
//                                          car bank nor read the user table
//   e2e_installed bank-says <text>         the first question of the car bank
//                                          reads <text>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>

#include "client/logic/texts.h"
#include "console/logic/admin_users.h"
#include "e2e/desktop.h"
#include "platform/installation.h"
#include "platform/program_launcher.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/faults.h"

// Last: the X headers define macros that clash with Qt.
#include <X11/keysym.h>

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

// The sign-in window's OK button, and the toolbar's first item (顺序出题),
// from the windows' top left corners.
constexpr int kSignInOkX = 14 + 425 + 44;
constexpr int kSignInOkY = 133 + 257 + 28;
constexpr int kFirstToolX = 40;
constexpr int kFirstToolY = 9 + 14;

QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int fail(const std::string& why) {
    std::fprintf(stderr, "e2e_installed: %s\n", why.c_str());
    return 1;
}

const passwd* account(const char* name) {
    const passwd* entry = ::getpwnam(name);
    if (!entry)
        std::fprintf(stderr, "e2e_installed: no account %s\n", name);
    return entry;
}

// Runs `body` in a child process as `user`, with the groups the account has.
int runAs(const passwd& user, const std::function<int()>& body) {
    return testsupport::exitCodeOf(testsupport::spawn([&] {
        if (::initgroups(user.pw_name, user.pw_gid) != 0 || ::setgid(user.pw_gid) != 0 ||
            ::setuid(user.pw_uid) != 0)
            return 120;
        return body();
    }));
}

std::string firstQuestion() {
    store::RecordStore store(platform::installedPlaces().dataDir);
    if (!store.openTable(tables::kCarBank))
        return "(the car bank does not open)";
    return store.readText(field::kText);
}

// Starts `command` as the account's own session would: as `user`, with
// its home and none of root's environment, on `desktop`.
bool startAs(QProcess& program, const passwd& user, const e2e::Desktop& desktop,
             const QString& command) {
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(
        QStringLiteral("runuser"),
        {QStringLiteral("-u"), QString::fromUtf8(user.pw_name), QStringLiteral("--"),
         QStringLiteral("env"), QStringLiteral("-i"),
         QStringLiteral("HOME=") + QString::fromUtf8(user.pw_dir),
         QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("DISPLAY=") + desktop.display(),
         QStringLiteral("QT_QPA_PLATFORM=xcb"), command});
    return program.waitForStarted();
}

int practise(const passwd& user, const QString& command) {
    e2e::Desktop desktop;
    if (!desktop.ready())
        return fail("no X server (packages xvfb, libxtst6)");
    const std::string home = user.pw_dir;
    const std::string state = home + "/.local/state/" + platform::installedPlaces().package;
    QProcess client;
    if (!startAs(client, user, desktop, command))
        return fail("the client did not start");
    const auto errors = [&client] { return client.readAllStandardError().toStdString(); };

    const auto signIn = desktop.waitForTitle(qtText(client::text::kSignInCaption));
    if (!signIn)
        return fail("no sign-in window: " + errors());
    desktop.click(*signIn, kSignInOkX, kSignInOkY);
    const auto main = desktop.waitForWindow([](const e2e::Window& window) {
        return window.title.startsWith(qtText(client::text::kTitleToday));
    });
    if (!main)
        return fail("no main window after the sign-in: " + errors());

    const QString workingCopy =
        QString::fromStdString(state + "/" + std::string(tables::kWorkingCopy) + ".db");
    if (!QFileInfo(workingCopy).isFile())
        return fail("no working copy in the account's own directory " + state);
    const QDateTime builtAtStart = QFileInfo(workingCopy).lastModified();
    QThread::msleep(1100);

    // 顺序出题, and its confirmation answered with Enter.
    const std::vector<e2e::Window> before = desktop.windows();
    desktop.click(*main, kFirstToolX, kFirstToolY);
    const auto confirmation = desktop.waitForNewWindow(before);
    if (!confirmation)
        return fail("no confirmation of the practice start: " + errors());
    desktop.focus(*confirmation);
    desktop.press(XK_Return);
    if (!desktop.waitUntilGone(*confirmation))
        return fail("the confirmation stayed");

    // The practice rebuilt the working copy, and nothing complained.
    QThread::msleep(1500);
    if (!(QFileInfo(workingCopy).lastModified() > builtAtStart))
        return fail("the practice start did not rebuild the working copy");
    for (const e2e::Window& window : desktop.windows())
        if (window.title == QStringLiteral("examclient"))
            return fail("a message box came up after the practice start");
    if (client.state() != QProcess::Running)
        return fail("the client ended: " + errors());
    desktop.close(*main);
    client.waitForFinished(5000);
    return 0;
}

int editorRefuses(const passwd& user, const QString& command) {
    e2e::Desktop desktop;
    if (!desktop.ready())
        return fail("no X server (packages xvfb, libxtst6)");
    QProcess editor;
    if (!startAs(editor, user, desktop, command))
        return fail("the editor did not start");
    const auto errors = [&editor] { return editor.readAllStandardError().toStdString(); };
    // The refusal, titled with the program's own name whatever the command
    // that started it; the sign-in window's title is a longer one.
    const auto refusal = desktop.waitForTitle(platform::kBankEditorProgram);
    if (!refusal)
        return fail("the editor did not refuse: " + errors());
    desktop.focus(*refusal);
    desktop.press(XK_Return);
    if (!editor.waitForFinished(10000))
        return fail("the editor stayed after its refusal");
    return 0;
}

int editBank(const passwd& user, const std::string& text) {
    return runAs(user, [&] {
        store::RecordStore store(platform::installedPlaces().dataDir);
        store::Status why;
        if (!store.openTable(tables::kCarBank, {}, &why) ||
            !store.writeFields({{std::string(field::kText), text}}, &why)) {
            std::fprintf(stderr, "e2e_installed: the edit failed: %s\n", why.message().c_str());
            return 1;
        }
        return 0;
    });
}

int changePassword(const passwd& user, const std::string& password) {
    return runAs(user, [&] {
        store::RecordStore store(platform::installedPlaces().dataDir);
        if (console::changePassword(store, "admin", password, password) !=
            console::PasswordChange::Changed)
            return fail("the password change failed");
        if (console::checkAdminPassword(store, password) != console::SignInCheck::Accepted)
            return fail("the changed password does not sign in");
        return 0;
    });
}

int refused(const passwd& user) {
    return runAs(user, [&] {
        const std::filesystem::path data = platform::installedPlaces().dataDir;
        store::RecordStore store(data);
        if (!store.openTable(tables::kCarBank))
            return fail("the candidate cannot even read the car bank");
        store::Status why;
        if (store.writeFields({{std::string(field::kText), std::string("changed")}}, &why))
            return fail("the candidate changed the car bank");
        if (std::FILE* reg = std::fopen((data / "reg.db").c_str(), "rb")) {
            std::fclose(reg);
            return fail("the candidate can read the user table");
        }
        return 0;
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    // This program draws nothing; the client it starts gets the X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::string step = argc > 1 ? argv[1] : "";
    if (step == "practise" && argc == 4) {
        const passwd* user = account(argv[2]);
        return user ? practise(*user, QString::fromUtf8(argv[3])) : 1;
    }
    if (step == "editor-refuses" && argc == 4) {
        const passwd* user = account(argv[2]);
        return user ? editorRefuses(*user, QString::fromUtf8(argv[3])) : 1;
    }
    if (step == "edit-bank" && argc == 4) {
        const passwd* user = account(argv[2]);
        return user ? editBank(*user, argv[3]) : 1;
    }
    if (step == "change-password" && argc == 4) {
        const passwd* user = account(argv[2]);
        return user ? changePassword(*user, argv[3]) : 1;
    }
    if (step == "refused" && argc == 3) {
        const passwd* user = account(argv[2]);
        return user ? refused(*user) : 1;
    }
    if (step == "bank-says" && argc == 3) {
        const std::string found = firstQuestion();
        return found == argv[2] ? 0 : fail("the first question reads \"" + found + "\"");
    }
    return fail(
        "usage: e2e_installed practise|editor-refuses|edit-bank|change-password|refused|"
        "bank-says ...");
}
