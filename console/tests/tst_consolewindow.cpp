// The console main window: the start sequence with the sign-in, the fit to
// the screen, the help page and the four buttons. The program directory is
// made from the demo data sources, as the build makes it, with the help
// page the build packed.
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

#include "config/logic/texts.h"
#include "console/logic/texts.h"
#include "console/tests/console_fixture.h"
#include "console/windows/console_window.h"
#include "platform/installation.h"
#include "tools/programdata.h"

using namespace console;
using namespace console::test;

namespace {

// The demo tables, and the help page as the build packed it.
bool makeDemoProgramDir(const QString& dir) {
    // makeProgramData fills dir from CONSOLE_DATA_DIR. The && chain stops at the first step that
    // fails, so a false result can leave dir half made, and initTestCase then fails before any
    // test runs.
    return tools::makeProgramData(QStringLiteral(CONSOLE_DATA_DIR), dir, true).ok &&
           QDir(dir).mkpath(QStringLiteral("help")) &&
           QFile::copy(QStringLiteral(CONSOLE_BUILT_HELP), dir + QStringLiteral("/help/help.mht"));
}

// How the sign-in window is answered.
struct SignInScript {
    // An empty list presses nothing. The passwords all go into the same modal window, which stays
    // open after each refusal.
    QStringList passwords;  // typed and confirmed one after another
    // When set, 取消 is pressed after the last password. This is how a script ends a sign-in that
    // none of its passwords opened.
    bool cancelAfter = false;
};

}  // namespace

// Registering the type lets QTest data columns and QFETCH carry a SignInScript by value.
Q_DECLARE_METATYPE(SignInScript)

class TestConsoleWindow : public QObject {
    Q_OBJECT

private slots:
    // initTestCase builds the demo program directory once for the class.
    // fitsTheScreenAndShowsTheHelpPage and buttons both point their fixtures at it instead of
    // making their own tables.
    void initTestCase();
    // Closing every top-level window after each test means no window from one test is still open
    // when the next test starts watching for modals.
    void cleanup() { closeTopLevelWindows(); }
    void start_data();
    void start();
    void missingParameterTableEndsBeforeTheSignIn();
    void anAccountOutsideTheAdministratorsGroupIsToldSoBeforeTheSignIn();
    void fitsTheScreenAndShowsTheHelpPage();
    void buttons();
    void withoutHelpPageEverythingStillWorks();

private:
    // m_demo is removed only when the test object goes away, so the demo directory lasts across
    // all the tests.
    QTemporaryDir m_demo;
};

void TestConsoleWindow::initTestCase() {
    QVERIFY(makeDemoProgramDir(m_demo.path()));
}

// Each row gives the users table, how the sign-in is answered, whether start() reports a sign-in,
// and the message boxes expected in order. For "wrong twice, then right", x and KZQVX are each
// refused with kWrongPassword, which makes two messages, and kzqvx then signs in.
void TestConsoleWindow::start_data() {
    QTest::addColumn<std::vector<User>>("users");
    QTest::addColumn<SignInScript>("script");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QStringList>("messages");

    const std::vector<User> admin{{"admin", "kzqvx"}};
    QTest::newRow("the right password")
        << admin << SignInScript{{"kzqvx"}} << true << QStringList();
    QTest::newRow("wrong twice, then right")
        << admin << SignInScript{{"x", "KZQVX", "kzqvx"}} << true
        << QStringList(2, qtText(text::kWrongPassword));
    // With no passwords, 取消 is pressed at once. start() returns false, no box is shown, and
    // startFailed stays false.
    QTest::newRow("cancelled ends the console without a word")
        << admin << SignInScript{{}, true} << false << QStringList();
    QTest::newRow("cancelled after a wrong password")
        << admin << SignInScript{{"x"}, true} << false << QStringList{qtText(text::kWrongPassword)};
    // A table holding only teacher has no admin record. The first press is answered with
    // kAdminRecordBroken, and the sign-in ends instead of waiting for another try.
    QTest::newRow("no admin record ends the console")
        << std::vector<User>{{"teacher", "kzqvx"}} << SignInScript{{"kzqvx"}} << false
        << QStringList{qtText(text::kAdminRecordBroken)};
}

// Lets std::vector<User> travel in the users column and through QFETCH.
Q_DECLARE_METATYPE(std::vector<testsupport::User>)

void TestConsoleWindow::start() {
    QFETCH(std::vector<User>, users);
    QFETCH(SignInScript, script);
    QFETCH(bool, signedIn);
    QFETCH(QStringList, messages);
    // A fresh fixture per row gives each row its own program directory, so no row sees another
    // row's tables.
    ConsoleFixture fixture;
    // The parameter table has to exist, because start() reads it before the sign-in opens (see
    // missingParameterTableEndsBeforeTheSignIn).
    QVERIFY(fixture.makeSysPara());
    QVERIFY(fixture.makeUsers(users));
    ConsoleState state;
    ConsoleWindow window(state, fixture.store(), fixture.platform());
    window.show();

    ModalWatcher watcher;
    watcher.then([&script](QWidget& signIn) {
        for (const QString& password : script.passwords)
            typeAndSignIn(signIn, password);
        if (script.cancelAfter)
            control<QPushButton>(signIn, "取消按钮")->click();
    });
    // start() blocks inside the modal sign-in until the watcher's callback has closed it, so every
    // scripted password has been tried before the checks below.
    QCOMPARE(window.start(), signedIn);

    // Exactly one modal appears even after refusals, because a wrong password keeps the same
    // sign-in window open.
    QCOMPARE(watcher.seen(), QStringList{qtText(text::kSignInTitle)});
    QCOMPARE(fixture.messages(), messages);
    QCOMPARE(state.signInMark == kSignedInMark, signedIn);
    // Only damaged user data is a failure; a cancelled sign-in is not.
    QCOMPARE(state.startFailed, messages.contains(qtText(text::kAdminRecordBroken)));
    // show() was called above, yet the window is hidden again whenever start() does not end signed
    // in.
    QCOMPARE(window.isVisible(), signedIn);
    // kSignedInTitle is expected in every row, cancelled ones included, because the sign-in window
    // retitles the console as soon as it starts, before anything is typed.
    QCOMPARE(window.windowTitle(), qtText(text::kSignedInTitle));
    QCOMPARE(QString::fromStdString(state.programDir), fixture.dir());
}

void TestConsoleWindow::missingParameterTableEndsBeforeTheSignIn() {
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    // The table is looked for in the program directory, not the working one.
    QVERIFY(fixture.makeSysPara());
    QTemporaryDir elsewhere;
    // Only the program directory moves, to an empty directory. The working directory still holds
    // the table.
    fixture.fake.directories.setProgramDir(elsewhere.path());
    ConsoleState state;
    ConsoleWindow window(state, fixture.store(), fixture.platform());
    window.show();
    ModalWatcher watcher;

    // start() gives up before any modal opens, so the watcher needs no callback.
    QVERIFY(!window.start());

    QVERIFY(state.startFailed);
    QCOMPARE(fixture.messages(), QStringList{qtText(text::kParameterTableFailed)});
    QCOMPARE(fixture.fake.messageBoxes.shown()[0].title, QString());
    // An empty seen() shows that the sign-in window never opened.
    QVERIFY(watcher.seen().isEmpty());
    QVERIFY(!window.isVisible());
    // The title stays kConsoleTitle because the sign-in, which retitles the console, never ran.
    QCOMPARE(window.windowTitle(), qtText(text::kConsoleTitle));
}

void TestConsoleWindow::anAccountOutsideTheAdministratorsGroupIsToldSoBeforeTheSignIn() {
    ConsoleFixture fixture;
    QVERIFY(fixture.makeSysPara());
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    platform::Installation installed;
    installed.layout = platform::Layout::Installed;
    // schoolDir points at the fixture's tables. The tables are all there, so the refusal comes
    // only from mayChangeSchoolTables being false.
    installed.schoolDir = fixture.dir().toStdString();
    installed.mayChangeSchoolTables = false;
    fixture.fake.directories.setInstallation(installed);
    ConsoleState state;
    ConsoleWindow window(state, fixture.store(), fixture.platform());
    window.show();
    ModalWatcher watcher;

    QVERIFY(!window.start());

    QVERIFY(state.startFailed);
    // The refusal names kSettingsSubject and is the only message. seen() below shows it comes
    // before the sign-in.
    QCOMPARE(fixture.messages(),
             QStringList{qtText(platform::noRightToChange(platform::kSettingsSubject))});
    QVERIFY(watcher.seen().isEmpty());
    QVERIFY(!window.isVisible());
}

void TestConsoleWindow::fitsTheScreenAndShowsTheHelpPage() {
    ConsoleFixture fixture;
    fixture.fake.directories.setProgramDir(m_demo.path());
    fixture.fake.directories.setWorkingDir(m_demo.path());
    // This store takes no options, unlike the one main() builds with a working directory.
    store::RecordStore demoStore(m_demo.path().toStdString());
    ConsoleState state;
    ConsoleWindow window(state, demoStore, fixture.platform());
    window.show();
    ModalWatcher watcher;
    // kzqvx is the password the demo users table accepts for admin.
    watcher.then([](QWidget& signIn) { typeAndSignIn(signIn, QStringLiteral("kzqvx")); });
    QVERIFY(window.start());

    // Worked example on a 1920x1080 screen: the frame is 1890x96 at (11,16), and the view is
    // 1890x934 at (11,112), since 16+96 = 112 and 1080-96-50 = 934.
    const QSize screen = window.screen()->size();
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(window.size(), screen);
    auto* frame = control<QGroupBox>(window, "分组框1");
    QCOMPARE(frame->geometry(), QRect(11, 16, screen.width() - 30, 96));
    auto* view = control<QTextBrowser>(window, "超文本浏览框1");
    QCOMPARE(view->geometry(), QRect(11, 112, frame->width(), screen.height() - 96 - 50));
    const QStringList captions{"考目编修", "出题方案", "系统参数", "密码修改"};
    // The left edges in window coordinates of the buttons named 超级按钮3 to 超级按钮6. All of them sit at
    // y 31, which is 15 below the frame's top.
    const int lefts[] = {26, 216, 432, 660};
    for (int i = 0; i < 4; ++i) {
        auto* button =
            control<QPushButton>(window, qPrintable(QStringLiteral("超级按钮%1").arg(i + 3)));
        QCOMPARE(button->text(), captions[i]);
        QCOMPARE(button->mapTo(&window, QPoint(0, 0)), QPoint(lefts[i], 31));
        QCOMPARE(button->size(), QSize(110, 41));
    }
    // Our own page, with its pictures.
    QVERIFY(view->toPlainText().contains(QStringLiteral("后台管理")));
    // Finding <img> in the HTML shows that the packed page's pictures reached the view, not only
    // its text.
    QVERIFY(view->toHtml().contains(QStringLiteral("<img")));
}

void TestConsoleWindow::buttons() {
    ConsoleFixture fixture;
    fixture.fake.directories.setProgramDir(m_demo.path());
    store::RecordStore demoStore(m_demo.path().toStdString());
    ConsoleState state;
    ConsoleWindow window(state, demoStore, fixture.platform());
    window.show();
    {
        ModalWatcher signIn;
        signIn.then([](QWidget& w) { typeAndSignIn(w, QStringLiteral("kzqvx")); });
        QVERIFY(window.start());
    }
    auto* view = control<QTextBrowser>(window, "超文本浏览框1");
    // The page is kept so the last check can prove that no button press reloaded or changed the
    // help view.
    const QString page = view->toHtml();

    // The editor is started afresh at every press, and nothing waits for it.
    control<QPushButton>(window, "超级按钮3")->click();
    control<QPushButton>(window, "超级按钮3")->click();
    QCOMPARE(fixture.fake.programs.started(),
             (std::vector<QString>{QStringLiteral("考目编修"), QStringLiteral("考目编修")}));

    QString hint;
    QRect hintPlace;
    // The callbacks are used in the order the modals open: scheme, settings, then password. Each
    // one closes its window, so each click() below can return.
    ModalWatcher modals;
    modals.then([&](QWidget& scheme) {
        auto* label = control<QLabel>(scheme, "标签1");
        hint = label->text();
        hintPlace = label->geometry();
        scheme.close();
    });
    modals.then([](QWidget& settings) { settings.close(); });
    modals.then([](QWidget& password) { password.close(); });
    control<QPushButton>(window, "超级按钮4")->click();
    control<QPushButton>(window, "超级按钮5")->click();
    control<QPushButton>(window, "超级按钮6")->click();
    QCOMPARE(modals.seen(),
             (QStringList{qtText(config::text::kTitle), qtText(config::text::kSettingsTitle),
                          qtText(text::kPasswordTitle)}));
    QCOMPARE(hint, QStringLiteral(" ***双击相应单元格数据可修改"));
    // The hint label sits from x 384 to 632 inside the scheme window.
    QCOMPARE(hintPlace.left(), 384);
    QCOMPARE(hintPlace.width(), 248);
    // No message box was shown, so none of the three windows reported a problem with the demo
    // data.
    QVERIFY(fixture.fake.messageBoxes.shown().empty());
    QVERIFY(window.isVisible());
    QVERIFY(window.isEnabled());
    QCOMPARE(view->toHtml(), page);
}

void TestConsoleWindow::withoutHelpPageEverythingStillWorks() {
    ConsoleFixture fixture;
    // Only the parameter and users tables are made here. There is no help directory, so the view
    // has no page to load.
    QVERIFY(fixture.makeSysPara());
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    ConsoleState state;
    ConsoleWindow window(state, fixture.store(), fixture.platform());
    window.show();
    ModalWatcher modals;
    // The single callback answers the sign-in, which is why seen() below starts with kSignInTitle.
    modals.then([](QWidget& w) { typeAndSignIn(w, QStringLiteral("kzqvx")); });
    QVERIFY(window.start());
    // No message after start() shows that the missing help page is passed over in silence.
    QVERIFY(fixture.messages().isEmpty());

    control<QPushButton>(window, "超级按钮3")->click();
    QCOMPARE(fixture.fake.programs.started().size(), 1u);
    // Without fl the scheme window reports and does not open; the others open.
    control<QPushButton>(window, "超级按钮5")->click();
    control<QPushButton>(window, "超级按钮6")->click();
    // Only one callback was given, yet seen() still lists the settings and password windows after
    // the sign-in.
    QCOMPARE(modals.seen(),
             (QStringList{qtText(text::kSignInTitle), qtText(config::text::kSettingsTitle),
                          qtText(text::kPasswordTitle)}));
    QVERIFY(window.isVisible());
}

// QTEST_MAIN creates the QApplication the windows need and runs each private slot, with cleanup
// after every test.
QTEST_MAIN(TestConsoleWindow)
#include "tst_consolewindow.moc"
