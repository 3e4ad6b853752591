/*
 * Qt Test cases for the candidate sign-in window, each built on a fresh ClientFixture whose store
 * and fake platform the window uses and whose quit callback counts how often the client is ended.
 * A case fills the store with licence classes or a program directory, sometimes removes a table,
 * then constructs the window and calls start(). It then checks controls found by object name, the
 * state shared with the fixture, the fake message boxes and the quit count. Clicking 按钮1 signs in:
 * on success the shared state gets the bank file and class and a main window opens; an empty class
 * or a failed start-up quits with no main window.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "client/logic/texts.h"
#include "client/tests/window_fixture.h"
#include "client/windows/candidate_sign_in_window.h"
#include "client/windows/main_window.h"
#include "client/windows/qt_text.h"
#include "platform/installation.h"

using namespace client;
using namespace client::test;

class TestCandidateSignInWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function, once per data row, so closeTopLevelWindows runs
    // between all cases.
    void cleanup() { closeTopLevelWindows(); }

    void createdShowsClassesAndQualificationByText() {
        ClientFixture fixture;
        // Two records share the class C1 with different texts, so the combo box lists three items
        // even though only two class texts differ.
        QVERIFY(testsupport::makeLicenceClasses(
            fixture.store(), {{"C1", "first"}, {"B2", "second"}, {"C1", "later"}}));
        CandidateSignInWindow window(fixture.state, fixture.store(), fixture.platform(),
                                     fixture.quit());
        window.start();

        QCOMPARE(window.windowTitle(), qtText(text::kSignInCaption));
        QCOMPARE(window.size(), QSize(783, 600));
        QCOMPARE(control<QLabel>(window, "标签7")->text(), qtText(text::kSignInHallCaption));
        QCOMPARE(control<QLabel>(window, "标签2")->text(), qtText(signInBanner()));
        // start() fills the program directory in the shared state from the fake platform's
        // directories.
        QCOMPARE(fixture.state.programDir, fixture.fake.directories.programDir().toStdString());

        auto* classes = control<QComboBox>(window, "组合框2");
        auto* qualification = control<QLabel>(window, "标签5");
        // The box keeps one item per record, duplicates included, and the qualification label
        // follows the current item.
        QCOMPARE(classes->count(), 3);
        QCOMPARE(qualification->text(), QStringLiteral("first"));
        classes->setCurrentIndex(1);
        QCOMPARE(qualification->text(), QStringLiteral("second"));
        // The third item repeats the first text: the first record's category wins.
        classes->setCurrentIndex(2);
        QCOMPARE(qualification->text(), QStringLiteral("first"));
    }

    void anInstalledDataDirectoryThatCannotServeIsNamedAndEndsTheClient() {
        ClientFixture fixture;
        // Everything but the restoration bank.
        QVERIFY(fixture.makeProgramDir({"C1"}, {{.text = "q1"}}));
        QVERIFY(testsupport::removeTable(fixture.store(), store::tables::kRestorationBank));
        // The Installed layout makes the fixture's directory the school directory, and the
        // expected message must name both that directory and the file of the removed restoration
        // bank.
        platform::Installation installed;
        installed.layout = platform::Layout::Installed;
        installed.schoolDir = fixture.dir().toStdString();
        installed.workingDir = (fixture.dir() + QStringLiteral("/own")).toStdString();
        fixture.fake.directories.setInstallation(installed);
        CandidateSignInWindow window(fixture.state, fixture.store(), fixture.platform(),
                                     fixture.quit());
        window.start();

        // The failure ends the client once through the quit callback after a single message, and
        // no class is left to choose.
        QCOMPARE(fixture.quits, 1);
        QCOMPARE(fixture.messages().size(), 1);
        const QString message = fixture.messages().front();
        QVERIFY2(
            message.contains(fixture.dir()) && message.contains(QStringLiteral("jiaxiao-H.db")),
            qPrintable(message));
        QCOMPARE(control<QComboBox>(window, "组合框2")->count(), 0);
    }

    // Rows pick an index into the seven classes below: 0 (A1), 3 (C1) and 6 (F) expect the car
    // bank, 4 (D) the motorcycle bank and 5 (E) the restoration bank.
    void okSignsInToTheBankOfThePosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("bank");
        QTest::newRow("first item uses the car bank") << 0 << "jiaxiao";
        QTest::newRow("fourth item uses the car bank") << 3 << "jiaxiao";
        QTest::newRow("fifth item uses the motorcycle bank") << 4 << "jiaxiao-M";
        QTest::newRow("sixth item uses the restoration bank") << 5 << "jiaxiao-H";
        QTest::newRow("seventh item uses the car bank") << 6 << "jiaxiao";
    }
    void okSignsInToTheBankOfThePosition() {
        QFETCH(int, position);
        QFETCH(QString, bank);
        ClientFixture fixture;
        const std::vector<std::string> classes = {"A1", "A2", "B1", "C1", "D", "E", "F"};
        QVERIFY(fixture.makeProgramDir(classes, {{.text = "q1"}, {.text = "q2"}}));
        CandidateSignInWindow window(fixture.state, fixture.store(), fixture.platform(),
                                     fixture.quit());
        window.start();
        window.show();

        // Choosing the item and clicking 按钮1 is the whole sign-in; the shared state must then hold
        // the bank file and the class text at that index.
        control<QComboBox>(window, "组合框2")->setCurrentIndex(position);
        control<QPushButton>(window, "按钮1")->click();

        QCOMPARE(QString::fromStdString(fixture.state.bankFile), bank);
        QCOMPARE(fixture.state.candidateClass, classes[static_cast<std::size_t>(position)]);
        // Success hands over to a visible main window, hides the sign-in window, and neither quits
        // nor shows any message box.
        QVERIFY(window.mainWindow() != nullptr);
        QVERIFY(window.mainWindow()->isVisible());
        QVERIFY(!window.isVisible());
        QCOMPARE(fixture.quits, 0);
        QVERIFY(fixture.fake.messageBoxes.shown().empty());
    }

    void emptyClassEndsTheProgram_data() {
        QTest::addColumn<bool>("withTable");
        // True writes a single class made only of spaces; false removes the licence-class table so
        // there is no class at all.
        QTest::newRow("a class of spaces only") << true;
        QTest::newRow("no licence-class table at all") << false;
    }
    void emptyClassEndsTheProgram() {
        QFETCH(bool, withTable);
        ClientFixture fixture;
        QVERIFY(fixture.makeProgramDir({"C1"}, {{.text = "q1"}}));
        if (withTable)
            QVERIFY(testsupport::makeLicenceClasses(fixture.store(), {{"   ", "none"}}));
        else
            QVERIFY(testsupport::removeTable(fixture.store(), store::tables::kLicenceClasses));
        CandidateSignInWindow window(fixture.state, fixture.store(), fixture.platform(),
                                     fixture.quit());
        window.start();
        window.show();

        // Clicking 按钮1 with no usable class must show exactly one box with kEmptyClass, quit once
        // and make no main window.
        control<QPushButton>(window, "按钮1")->click();

        QCOMPARE(fixture.fake.messageBoxes.shown().size(), std::size_t{1});
        QCOMPARE(fixture.fake.messageBoxes.shown().front().text, qtText(text::kEmptyClass));
        QCOMPARE(fixture.quits, 1);
        QVERIFY(window.mainWindow() == nullptr);
    }

    void failedStartupLeavesNoMainWindow() {
        ClientFixture fixture;
        QVERIFY(fixture.makeProgramDir({"C1"}, {{.text = "q1"}}));
        // The only class, C1, signs in to the car bank as index 0 does above, and that bank's
        // table is removed here, so the main window's start-up fails after sign-in.
        QVERIFY(testsupport::removeTable(fixture.store(), store::tables::kCarBank));
        CandidateSignInWindow window(fixture.state, fixture.store(), fixture.platform(),
                                     fixture.quit());
        window.start();
        window.show();

        control<QPushButton>(window, "按钮1")->click();

        QCOMPARE(fixture.quits, 1);
        QVERIFY(window.mainWindow() == nullptr);
    }
};

QTEST_MAIN(TestCandidateSignInWindow)
#include "tst_candidatesigninwindow.moc"
