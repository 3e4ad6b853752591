// The sign-in window on its own: what it shows, each outcome of 确定, and
// cancelling.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "console/logic/texts.h"
#include "console/tests/console_fixture.h"
#include "console/windows/sign_in_window.h"

using namespace console;
using namespace console::test;

// Lets the users column carry std::vector<User> through QFETCH.
Q_DECLARE_METATYPE(std::vector<testsupport::User>)

class TestSignInWindow : public QObject {
    Q_OBJECT

private slots:
    // Closing every top-level window after each test means no window from one test is still open
    // when the next test starts.
    void cleanup() { closeTopLevelWindows(); }
    void opening_resetsTheMarkAndRetitlesTheConsole();
    void oneAttempt_data();
    void oneAttempt();
    void wrongPasswordsAgainAndAgainThenRight();
    void cancellingOrClosing_data();
    void cancellingOrClosing();
    void storedPasswordIsShownNowhere();
};

// start() sets signInMark back to 0 even when it already held kSignedInMark. It also records
// programDir and retitles the widget it is given before anything is typed.
void TestSignInWindow::opening_resetsTheMarkAndRetitlesTheConsole() {
    ConsoleFixture fixture;
    ConsoleState state;
    state.signInMark = kSignedInMark;
    QWidget console;
    SignInWindow window(state, fixture.store(), fixture.platform());
    // The console widget passed here is the one retitled. Tests with no console pass nullptr.
    window.start(&console);

    QCOMPARE(state.signInMark, std::int16_t(0));
    QCOMPARE(QString::fromStdString(state.programDir), fixture.dir());
    QCOMPARE(console.windowTitle(), qtText(text::kSignedInTitle));
    QCOMPARE(window.windowTitle(), qtText(text::kSignInTitle));
    QCOMPARE(window.size(), QSize(442, 274));
    QCOMPARE(control<QLabel>(window, "标签3")->text(), qtText(text::kSignInBanner));
    // Only the start of the service line is fixed, so only its prefix is compared.
    QVERIFY(control<QLabel>(window, "标签4")->text().startsWith(qtText(text::kServiceLinePrefix)));
    QCOMPARE(control<QLabel>(window, "标签5")->text(), QStringLiteral("(初始密码 kzqvx)"));
    auto* user = control<QLineEdit>(window, "编辑框1");
    QCOMPARE(user->text(), QStringLiteral("admin"));
    QVERIFY(user->isReadOnly());
    auto* password = control<QLineEdit>(window, "编辑框2");
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->text().isEmpty());
    auto* ok = control<QPushButton>(window, "确定按钮");
    QCOMPARE(ok->text(), QStringLiteral("&O确定"));
    QCOMPARE(ok->toolTip(), QStringLiteral("初始后台管理用户名admin 密码kzqvx"));
    QCOMPARE(control<QPushButton>(window, "取消按钮")->text(), QStringLiteral("&C取消"));
}

// Outcome of one press of 确定: the window accepted, rejected or still open.
enum class After { SignedIn, Closed, StillOpen };
// Registering the type lets After be a data column.
Q_DECLARE_METATYPE(After)

void TestSignInWindow::oneAttempt_data() {
    QTest::addColumn<std::vector<User>>("users");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<After>("after");

    const QStringList none;
    const QStringList wrong{qtText(text::kWrongPassword)};
    const QStringList broken{qtText(text::kAdminRecordBroken)};
    QTest::newRow("the right password signs in")
        << std::vector<User>{{"admin", "kzqvx"}} << "kzqvx" << none << After::SignedIn;
    QTest::newRow("a wrong one is refused")
        << std::vector<User>{{"admin", "kzqvx"}} << "kzqvz" << wrong << After::StillOpen;
    QTest::newRow("letter case counts")
        << std::vector<User>{{"admin", "kzqvx"}} << "Kzqvx" << wrong << After::StillOpen;
    // An empty stored password matches only an empty box; the next row shows an empty box against
    // kzqvx is refused.
    QTest::newRow("an empty stored password takes an empty box")
        << std::vector<User>{{"admin", ""}} << "" << none << After::SignedIn;
    QTest::newRow("an empty box against a stored password is wrong")
        << std::vector<User>{{"admin", "kzqvx"}} << "" << wrong << After::StillOpen;
    QTest::newRow("no admin record ends the sign-in whatever is typed")
        << std::vector<User>{{"Admin", "kzqvx"}} << "kzqvx" << broken << After::Closed;
    QTest::newRow("an empty user table")
        << std::vector<User>{} << "kzqvx" << broken << After::Closed;
}

void TestSignInWindow::oneAttempt() {
    QFETCH(std::vector<User>, users);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(After, after);
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers(users));
    ConsoleState state;
    SignInWindow window(state, fixture.store(), fixture.platform());
    // nullptr means there is no console to retitle.
    window.start(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    typeAndSignIn(window, typed);

    QCOMPARE(fixture.messages(), messages);
    // Unlike the password window's Information boxes, every sign-in box is plain and untitled.
    for (const platform::Message& message : fixture.fake.messageBoxes.shown()) {
        QCOMPARE(message.title, QString());
        QCOMPARE(message.icon, platform::Icon::Plain);
    }
    QCOMPARE(window.isVisible(), after == After::StillOpen);
    // A window still open also reads Rejected, because it has not finished and QDialog's result
    // starts at Rejected.
    QCOMPARE(window.result(),
             after == After::SignedIn ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(state.signInMark, after == After::SignedIn ? kSignedInMark : std::int16_t(0));
    // A refused password stays in the box; it is not cleared.
    if (after == After::StillOpen)
        QCOMPARE(control<QLineEdit>(window, "编辑框2")->text(), typed);
    // The users table is closed after every press, whatever the outcome.
    QCOMPARE(QString::fromStdString(fixture.store().currentTableName()), QString());
}

// Twenty-five wrong guesses bring 25 messages and leave the window open, so refusals have no
// limit, and the right password still signs in afterwards.
void TestSignInWindow::wrongPasswordsAgainAndAgainThenRight() {
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    ConsoleState state;
    SignInWindow window(state, fixture.store(), fixture.platform());
    window.start(nullptr);
    window.show();
    for (int attempt = 0; attempt < 25; ++attempt)
        typeAndSignIn(window, QStringLiteral("guess%1").arg(attempt));
    QCOMPARE(fixture.messages(), QStringList(25, qtText(text::kWrongPassword)));
    QVERIFY(window.isVisible());
    QCOMPARE(state.signInMark, std::int16_t(0));

    typeAndSignIn(window, QStringLiteral("kzqvx"));
    QCOMPARE(state.signInMark, kSignedInMark);
    QVERIFY(!window.isVisible());
}

// Three ways of leaving without 确定: the 取消 button, the window's close box, and the Escape key.
void TestSignInWindow::cancellingOrClosing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("the close box") << "close";
    QTest::newRow("Escape") << "escape";
}

void TestSignInWindow::cancellingOrClosing() {
    QFETCH(QString, how);
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    ConsoleState state;
    SignInWindow window(state, fixture.store(), fixture.platform());
    window.start(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Even with the right password typed, only 确定 signs in.
    control<QLineEdit>(window, "编辑框2")->setText(QStringLiteral("kzqvx"));
    if (how == "cancel")
        control<QPushButton>(window, "取消按钮")->click();
    else if (how == "close")
        window.close();
    else
        QTest::keyClick(&window, Qt::Key_Escape);
    // All three leave the mark at 0 and show no box.
    QVERIFY(!window.isVisible());
    QCOMPARE(state.signInMark, std::int16_t(0));
    QVERIFY(fixture.fake.messageBoxes.shown().empty());
}

// The stored password is neither the one typed nor the one in the label, so finding it in any text
// the window, its children, the console title or a message box shows would mean it was put on
// screen.
void TestSignInWindow::storedPasswordIsShownNowhere() {
    ConsoleFixture fixture;
    const QString stored = QStringLiteral("T0p-s3cret");
    QVERIFY(fixture.makeUsers({{"admin", stored.toStdString()}}));
    ConsoleState state;
    QWidget console;
    SignInWindow window(state, fixture.store(), fixture.platform());
    window.start(&console);
    window.show();
    typeAndSignIn(window, QStringLiteral("wrong"));

    QStringList visible{window.windowTitle(), console.windowTitle(), window.toolTip()};
    for (QWidget* child : window.findChildren<QWidget*>()) {
        visible << child->toolTip() << child->statusTip() << child->whatsThis()
                << child->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(child))
            visible << label->text();
        if (auto* box = qobject_cast<QLineEdit*>(child))
            visible << box->text() << box->placeholderText();
    }
    for (const platform::Message& message : fixture.fake.messageBoxes.shown())
        visible << message.text << message.title;
    for (const QString& text : visible)
        QVERIFY2(!text.contains(stored), qPrintable(text));
}

QTEST_MAIN(TestSignInWindow)
#include "tst_signinwindow.moc"
