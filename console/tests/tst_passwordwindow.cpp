// The password window: every check of 确定 in its order, what each leaves
// on screen and in the user table, and cancelling.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "console/logic/texts.h"
#include "console/tests/console_fixture.h"
#include "console/windows/password_window.h"

using namespace console;
using namespace console::test;

// Both vector types travel in QTest data columns: the users to create and the passwords expected
// afterwards.
Q_DECLARE_METATYPE(std::vector<testsupport::User>)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestPasswordWindow : public QObject {
    Q_OBJECT

private slots:
    // Closing every top-level window after each test means no window from one test is still open
    // when the next test starts.
    void cleanup() { closeTopLevelWindows(); }
    void opening();
    void pressOk_data();
    void pressOk();
    void missingUserTableClosesTheWindow();
    void aFailedWriteIsReportedAndKeepsTheOldPassword();
    void cancelChangesNothing();
};

// Even with no users table, the window opens filled with admin. Unlike the sign-in window, the
// name box is editable here, and both password boxes are masked and empty.
void TestPasswordWindow::opening() {
    ConsoleFixture fixture;
    PasswordWindow window(fixture.store(), fixture.platform());
    QCOMPARE(window.windowTitle(), QStringLiteral("密码修改"));
    QCOMPARE(window.size(), QSize(345, 208));
    QCOMPARE(control<QLineEdit>(window, "编辑框1")->text(), QStringLiteral("admin"));
    QVERIFY(!control<QLineEdit>(window, "编辑框1")->isReadOnly());
    for (const char* name : {"密码编辑框", "密码编辑框1"}) {
        QCOMPARE(control<QLineEdit>(window, name)->echoMode(), QLineEdit::Password);
        QVERIFY(control<QLineEdit>(window, name)->text().isEmpty());
    }
    QCOMPARE(control<QLabel>(window, "标签1")->text(), QStringLiteral("用户名："));
    QCOMPARE(control<QLabel>(window, "标签2")->text(), QStringLiteral("新密码："));
    QCOMPARE(control<QLabel>(window, "标签4")->text(), QStringLiteral("重输一次："));
    QVERIFY(fixture.fake.messageBoxes.shown().empty());
}

// Rows follow the order of checks on 确定: an empty box first, then a mismatch (which empties both
// boxes), then the user lookup, then the write. An empty title column means the box has no title.
// passwordsAfter lists every record's password in table order.
void TestPasswordWindow::pressOk_data() {
    QTest::addColumn<std::vector<User>>("users");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("boxesEmptied");
    QTest::addColumn<std::vector<std::string>>("passwordsAfter");

    const std::vector<User> admin{{"admin", "kzqvx"}};
    const QString empty = qtText(text::kPasswordEmpty);
    const QString emptyTitle = qtText(text::kPasswordEmptyTitle);
    const QString differ = qtText(text::kPasswordsDiffer);
    const QString differTitle = qtText(text::kPasswordsDifferTitle);
    const QString notFound = qtText(text::kUserNotFound);
    const QString changed = qtText(text::kPasswordChanged);
    const std::vector<std::string> unchanged{"kzqvx"};

    QTest::newRow("a new password is stored as typed")
        << admin << "admin"
        << "n3w"
        << "n3w" << changed << "" << true << false << std::vector<std::string>{"n3w"};
    QTest::newRow("spaces are a password")
        << admin << "admin"
        << "  "
        << "  " << changed << "" << true << false << std::vector<std::string>{"  "};
    // The user name nobody would fail the lookup, so getting kPasswordEmpty proves the emptiness
    // check runs before any user is looked for.
    QTest::newRow("an empty new password is refused first")
        << admin << "nobody"
        << ""
        << "x" << empty << emptyTitle << false << false << unchanged;
    QTest::newRow("an empty repetition is refused")
        << admin << "admin"
        << "x"
        << "" << empty << emptyTitle << false << false << unchanged;
    // Only this refusal clears the two password boxes. The user name box keeps what was typed.
    QTest::newRow("differing boxes are emptied, before the user is looked for")
        << admin << "nobody"
        << "abc"
        << "abC" << differ << differTitle << false << true << unchanged;
    // An unknown name leaves the window open with every box as typed, and the table unchanged.
    QTest::newRow("an unknown user") << admin << "teacher"
                                     << "n"
                                     << "n" << notFound << "" << false << false << unchanged;
    QTest::newRow("the user name's letter case counts")
        << admin << "Admin"
        << "n"
        << "n" << notFound << "" << false << false << unchanged;
    // The record's name matches, but a role other than 2 makes it not count as found.
    QTest::newRow("a user whose role is not 2")
        << std::vector<User>{{"admin", "kzqvx", "1"}} << "admin"
        << "n"
        << "n" << notFound << "" << false << false << unchanged;
    QTest::newRow("a user whose status is not valid")
        << std::vector<User>{{"admin", "kzqvx", "2", "无效"}} << "admin"
        << "n"
        << "n" << notFound << "" << false << false << unchanged;
    // With two admin records, the write stops at the first, so the result is n then b.
    QTest::newRow("only the first matching record changes")
        << std::vector<User>{{"admin", "a"}, {"admin", "b"}} << "admin"
        << "n"
        << "n" << changed << "" << true << false << std::vector<std::string>{"n", "b"};
}

// Every row ends with exactly one Information box. Only a successful change closes the window.
void TestPasswordWindow::pressOk() {
    QFETCH(std::vector<User>, users);
    QFETCH(QString, userName);
    QFETCH(QString, newPassword);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(bool, closes);
    QFETCH(bool, boxesEmptied);
    QFETCH(std::vector<std::string>, passwordsAfter);
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers(users));
    PasswordWindow window(fixture.store(), fixture.platform());
    window.show();
    // Waiting for the window to be exposed ensures the click lands on a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    control<QLineEdit>(window, "编辑框1")->setText(userName);
    control<QLineEdit>(window, "密码编辑框")->setText(newPassword);
    control<QLineEdit>(window, "密码编辑框1")->setText(repeated);

    control<QPushButton>(window, "确定按钮")->click();

    const auto& shown = fixture.fake.messageBoxes.shown();
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown[0].text, message);
    QCOMPARE(shown[0].title, title);
    QCOMPARE(shown[0].icon, platform::Icon::Information);
    QCOMPARE(window.isVisible(), !closes);
    QCOMPARE(control<QLineEdit>(window, "编辑框1")->text(), userName);
    QCOMPARE(control<QLineEdit>(window, "密码编辑框")->text(),
             boxesEmptied ? QString() : newPassword);
    QCOMPARE(control<QLineEdit>(window, "密码编辑框1")->text(),
             boxesEmptied ? QString() : repeated);
    QVERIFY(fixture.passwordsAre(passwordsAfter));
    // No table is left current after 确定, whichever way it ends.
    QCOMPARE(QString::fromStdString(fixture.store().currentTableName()), QString());
}

// With no users table, matching boxes get as far as the table, which fails to open. The untitled
// kUserTableFailed box is shown, and the window closes.
void TestPasswordWindow::missingUserTableClosesTheWindow() {
    ConsoleFixture fixture;
    PasswordWindow window(fixture.store(), fixture.platform());
    window.show();
    control<QLineEdit>(window, "密码编辑框")->setText(QStringLiteral("n"));
    control<QLineEdit>(window, "密码编辑框1")->setText(QStringLiteral("n"));
    control<QPushButton>(window, "确定按钮")->click();
    QCOMPARE(fixture.messages(), QStringList{qtText(text::kUserTableFailed)});
    QCOMPARE(fixture.fake.messageBoxes.shown()[0].title, QString());
    QVERIFY(!window.isVisible());
}

void TestPasswordWindow::aFailedWriteIsReportedAndKeepsTheOldPassword() {
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    PasswordWindow window(fixture.store(), fixture.platform());
    window.show();
    control<QLineEdit>(window, "密码编辑框")->setText(QStringLiteral("n3w"));
    control<QLineEdit>(window, "密码编辑框1")->setText(QStringLiteral("n3w"));

    {
        // FailingCommits holds only inside this block, so just the first click meets a failing
        // write. The second click below writes normally.
        const FailingCommits failing(fixture.faults());
        control<QPushButton>(window, "确定按钮")->click();
    }

    QCOMPARE(fixture.messages(), QStringList{qtText(text::kPasswordChangeFailed)});
    // After a failed write the window stays open with its boxes, so the same press can be tried
    // again.
    QVERIFY(window.isVisible());
    QVERIFY(fixture.passwordsAre(std::vector<std::string>{"kzqvx"}));
    QCOMPARE(QString::fromStdString(fixture.store().currentTableName()), QString());
    // Once the disk takes writes again, the same 确定 changes the password.
    control<QPushButton>(window, "确定按钮")->click();
    QVERIFY(fixture.passwordsAre(std::vector<std::string>{"n3w"}));
}

// Cancelling closes the window without a message and without writing, even with matching passwords
// typed.
void TestPasswordWindow::cancelChangesNothing() {
    ConsoleFixture fixture;
    QVERIFY(fixture.makeUsers({{"admin", "kzqvx"}}));
    // A table left current by whoever opened the window is closed with it.
    QVERIFY(fixture.store().openTable(tables::kUsers, tables::kAccessPassword));
    PasswordWindow window(fixture.store(), fixture.platform());
    window.show();
    control<QLineEdit>(window, "密码编辑框")->setText(QStringLiteral("n"));
    control<QLineEdit>(window, "密码编辑框1")->setText(QStringLiteral("n"));
    control<QPushButton>(window, "取消按钮")->click();
    QVERIFY(!window.isVisible());
    QVERIFY(fixture.fake.messageBoxes.shown().empty());
    QVERIFY(fixture.passwordsAre(std::vector<std::string>{"kzqvx"}));
    QCOMPARE(QString::fromStdString(fixture.store().currentTableName()), QString());
}

QTEST_MAIN(TestPasswordWindow)
#include "tst_passwordwindow.moc"
