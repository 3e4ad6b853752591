/*
 * Tests of the bank choice window. start() must refuse an account that may not change the school
 * tables, and a data directory without banks. The tests also check what the window looks like when
 * created, and that 登录 (按钮1) opens a CategoryWindow on the chosen bank and leaves the choice
 * window up. They check that 退出 (按钮2) closes the store's tables and the window. Each test builds
 * its own BankFixture. A ModalWatcher callback reads the category window, because that window is
 * open only while the click is being handled.
 */
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "bankedit/tests/bank_fixture.h"
#include "bankedit/windows/bank_select_window.h"
#include "bankedit/windows/category_window.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/texts.h"
#include "platform/installation.h"
#include "platform/vendor.h"

using namespace bankedit;
using namespace bankedit::test;

namespace {

// fl and the three banks, told apart by the prefix of their questions.
bool makeThreeBanks(BankFixture& fixture) {
    // Each bank gets its own prefix, so the first question shown ("car01", "moto01", "back01")
    // proves which table was opened; the && chain stops at the first bank that cannot be made.
    return fixture.makeCategories() &&
           testsupport::makeBank(fixture.store(), tables::kCarBank, tenQuestions("car")) &&
           testsupport::makeBank(fixture.store(), tables::kMotorcycleBank, tenQuestions("moto")) &&
           testsupport::makeBank(fixture.store(), tables::kRestorationBank, tenQuestions("back"));
}

// Filled by noteCategoriesAndClose; opened counts category windows, and firstQuestion stays empty
// when the grid shows no question row.
struct CategoriesSeen {
    int opened = 0;
    QString firstQuestion;
};

// Lists the whole bank in the category window that the next 登录 opens, notes
// its first question and closes the window.
void noteCategoriesAndClose(ModalWatcher& modals, CategoriesSeen& seen) {
    // The callback is registered for the next CategoryWindow only; the tests read `seen` right
    // after clicking 按钮1, so it must have run and closed the window by then.
    modals.then<CategoryWindow>([&seen](CategoryWindow& window) {
        ++seen.opened;
        auto* tree = control<QTreeWidget>(window, "树型框1");
        // The top-level item is 题库分类, which lists the whole bank; row 0 of the grid holds
        // headings, so the first question is row 1 and column 3 is its 内容.
        tree->setCurrentItem(tree->topLevelItem(0));
        const QAbstractItemModel* rows = control<QTableView>(window, "高级表格1")->model();
        if (rows->rowCount() > 1)
            seen.firstQuestion = rows->index(1, 3).data().toString();
        window.close();
    });
}

}  // namespace

class TestBankSelectWindow : public QObject {
    Q_OBJECT

private slots:
    // Closes any window a failed test left open so the next test starts from none.
    void cleanup() { closeTopLevelWindows(); }

    // `says` is a fragment the single message must contain; an empty `says` means start() succeeds
    // and no message at all is shown.
    void startRefusesWhatCannotGoOn_data() {
        QTest::addColumn<bool>("mayChange");
        QTest::addColumn<bool>("withBanks");
        QTest::addColumn<QString>("says");
        QTest::newRow("an administrator on whole data goes on") << true << true << QString();
        QTest::newRow("an account outside the administrators' group is told so")
            << false << true << qtText(platform::noRightToChange(platform::kBanksSubject));
        QTest::newRow("a data directory without its banks is named")
            << true << false << QStringLiteral("jiaxiao.db");
    }
    // The fixture is installed as an Installed layout whose school directory is the fixture's own
    // and whose working directory is a subdirectory "own". Only mayChangeSchoolTables and the
    // presence of the banks vary.
    void startRefusesWhatCannotGoOn() {
        QFETCH(bool, mayChange);
        QFETCH(bool, withBanks);
        QFETCH(QString, says);
        BankFixture fixture;
        QVERIFY(withBanks ? makeThreeBanks(fixture) : fixture.makeCategories());
        platform::Installation installed;
        installed.layout = platform::Layout::Installed;
        installed.schoolDir = fixture.dir().toStdString();
        installed.workingDir = (fixture.dir() + QStringLiteral("/own")).toStdString();
        installed.mayChangeSchoolTables = mayChange;
        fixture.fake.directories.setInstallation(installed);
        BankSelectWindow window(fixture.state, fixture.store(), fixture.platform());

        // start() returns true exactly when no message is expected.
        QCOMPARE(window.start(), says.isEmpty());
        const QStringList messages = fixture.messages();
        QCOMPARE(messages.size(), says.isEmpty() ? 0 : 1);
        if (!says.isEmpty()) {
            QVERIFY2(messages.front().contains(says), qPrintable(messages.front()));
        }
        // Without banks the message must also name the directory searched, not only the missing
        // file.
        if (!withBanks) {
            QVERIFY2(messages.front().contains(fixture.dir()), qPrintable(messages.front()));
        }
    }

    // No start() and no banks: everything checked here is set up by the constructor alone.
    void createdOffersTheThreeBanksWithTheCarBankChosen() {
        BankFixture fixture;
        BankSelectWindow window(fixture.state, fixture.store(), fixture.platform());

        // The title is the fixed prefix followed by the vendor's phone number.
        QCOMPARE(window.windowTitle(),
                 qtText(text::kBankSelectTitlePrefix) + qtText(platform::kVendorPhone));
        QCOMPARE(window.size(), QSize(403, 278));
        QCOMPARE(control<QGroupBox>(window, "分组框1")->title(), QStringLiteral("选择题库"));
        QCOMPARE(control<QRadioButton>(window, "单选框1")->text(), QStringLiteral("汽车考试题库"));
        QCOMPARE(control<QRadioButton>(window, "单选框2")->text(),
                 QStringLiteral("摩托车考试题库"));
        QCOMPARE(control<QRadioButton>(window, "单选框3")->text(),
                 QStringLiteral("恢复驾照考试题库"));
        QVERIFY(control<QRadioButton>(window, "单选框1")->isChecked());
        QCOMPARE(control<QPushButton>(window, "按钮1")->text(), QStringLiteral("登录"));
        QCOMPARE(control<QPushButton>(window, "按钮2")->text(), QStringLiteral("退出"));
    }

    // An empty `radio` leaves the default choice (单选框1) untouched.
    void signInOpensTheChosenBank_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("firstQuestion");
        QTest::newRow("without touching the choice the car bank opens") << ""
                                                                        << "jiaxiao"
                                                                        << "car01";
        QTest::newRow("单选框2 opens the motorcycle bank") << "单选框2"
                                                           << "jiaxiao-M"
                                                           << "moto01";
        QTest::newRow("单选框3 opens the restoration bank") << "单选框3"
                                                            << "jiaxiao-H"
                                                            << "back01";
        QTest::newRow("单选框1 after another opens the car bank again") << "单选框1"
                                                                        << "jiaxiao"
                                                                        << "car01";
    }
    void signInOpensTheChosenBank() {
        QFETCH(QString, radio);
        QFETCH(QString, bank);
        QFETCH(QString, firstQuestion);
        BankFixture fixture;
        QVERIFY(makeThreeBanks(fixture));
        BankSelectWindow window(fixture.state, fixture.store(), fixture.platform());
        window.show();
        if (!radio.isEmpty()) {
            // 单选框3 is clicked first so that each row's click on `radio` is a real change; the 单选框1
            // row therefore checks switching back to the car bank.
            QTest::mouseClick(control<QRadioButton>(window, "单选框3"), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QRadioButton*>(radio), Qt::LeftButton);
        }

        CategoriesSeen seen;
        ModalWatcher modals;
        noteCategoriesAndClose(modals, seen);
        QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);

        QCOMPARE(seen.opened, 1);
        // bankName takes the chosen bank's table name, e.g. "jiaxiao-M" for 单选框2.
        QCOMPARE(qtText(fixture.state.bankName), bank);
        QCOMPARE(seen.firstQuestion, firstQuestion);
        // Closing the category window returns to the bank choice, which stays visible.
        QVERIFY(window.isVisible());
    }

    // A second sign-in after the first category window closes must use the new choice, not the one
    // made before.
    void afterTheCategoryWindowAnotherBankCanBeChosen() {
        BankFixture fixture;
        QVERIFY(makeThreeBanks(fixture));
        BankSelectWindow window(fixture.state, fixture.store(), fixture.platform());
        window.show();

        QTest::mouseClick(control<QRadioButton>(window, "单选框2"), Qt::LeftButton);
        CategoriesSeen first;
        ModalWatcher modals;
        noteCategoriesAndClose(modals, first);
        QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);
        // The choice made before signing in is still checked when the category window is gone.
        QVERIFY(control<QRadioButton>(window, "单选框2")->isChecked());

        QTest::mouseClick(control<QRadioButton>(window, "单选框3"), Qt::LeftButton);
        CategoriesSeen second;
        // The same watcher takes a second registration for the second CategoryWindow.
        noteCategoriesAndClose(modals, second);
        QTest::mouseClick(control<QPushButton>(window, "按钮1"), Qt::LeftButton);

        QCOMPARE(first.firstQuestion, QStringLiteral("moto01"));
        QCOMPARE(second.firstQuestion, QStringLiteral("back01"));
        QCOMPARE(fixture.state.bankName, std::string(tables::kRestorationBank));
    }

    // A table is opened by hand first so the test can see 退出 close it.
    void quitClosesTheTablesAndTheWindow() {
        BankFixture fixture;
        QVERIFY(makeThreeBanks(fixture));
        BankSelectWindow window(fixture.state, fixture.store(), fixture.platform());
        window.show();
        QVERIFY(fixture.store().openTable(tables::kCarBank));
        int finished = 0;
        connect(&window, &QDialog::finished, this, [&finished] { ++finished; });

        QTest::mouseClick(control<QPushButton>(window, "按钮2"), Qt::LeftButton);

        QVERIFY(!window.isVisible());
        // finished must fire exactly once; main.cpp quits the application on it.
        QCOMPARE(finished, 1);
        QVERIFY(fixture.store().currentTableName().empty());
    }
};

// QTEST_MAIN provides main(), creating the QApplication and running each private slot as a test.
QTEST_MAIN(TestBankSelectWindow)
#include "tst_bankselectwindow.moc"
