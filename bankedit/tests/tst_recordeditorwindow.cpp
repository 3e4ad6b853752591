/*
 * Drives RecordEditorWindow through its named child controls (按钮N, 编辑框N, 组合框1) against the
 * fixture's standard bank, whose ten records have the 内容 q01 to q10. Each test checks what the
 * window shows, which messages the fake message boxes recorded and what reached the bank table on
 * disk. perform() turns strings such as "编辑框8=7" into clicks and edits, so each data row is a
 * short script, while texts() and range() build the expected list of 内容 on disk. Each test calls
 * start() to load the start record and usually show(), and cleanup closes windows between tests.
 * Some tests open a second RecordStore on the same directory to act as another editor or a later
 * run, sharing only the files on disk, the clipboard table among them.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "bankedit/logic/texts.h"
#include "bankedit/tests/bank_fixture.h"
#include "bankedit/windows/qt_text.h"
#include "bankedit/windows/record_editor_window.h"
#include "bankedit/windows/texts.h"

using namespace bankedit;
using namespace bankedit::test;

namespace {

// An empty string means the row expects no message box. steppingAndGo turns it into an empty list.
const QString kNoMessage;

// Gives the QString that the message boxes record for one of the texts constants, so expectations
// compare equal to fixture.messages().
QString message(std::string_view text) {
    return qtText(text);
}

// 内容 of the ten fixture questions by number, 0 standing for an empty record.
QStringList texts(std::initializer_list<int> numbers) {
    // Each number is formatted as two zero-padded digits, so 7 becomes "q07" and 10 becomes "q10".
    // A 0 gives an empty QString, which is the 内容 of an inserted or appended empty record.
    QStringList list;
    for (int n : numbers)
        list << (n == 0 ? QString() : QStringLiteral("q%1").arg(n, 2, 10, QLatin1Char('0')));
    return list;
}

// Inclusive at both ends: range(1, 3) is q01, q02, q03. If first is greater than last, the result
// is an empty list.
QStringList range(int first, int last) {
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << texts({n});
    return list;
}

// Does what a user does, one step at a time: "按钮7" clicks that button,
// "编辑框8=9" types into that box, "组合框1=2" picks that item.
void perform(RecordEditorWindow& window, const QStringList& steps) {
    // The step is split at its first '='. The part before it is an objectName looked up among the
    // window's children, and the rest is the value. Buttons get a real left mouse click. Edits are
    // set directly, and combo boxes take the value as an int index, so a non-number picks 0. Any
    // other widget type is found but ignored. A missing control fails QVERIFY2, which returns from
    // perform and skips the remaining steps.
    for (const QString& step : steps) {
        const qsizetype assign = step.indexOf(QLatin1Char('='));
        const QString name = assign < 0 ? step : step.left(assign);
        const QString value = assign < 0 ? QString() : step.mid(assign + 1);
        QWidget* target = window.findChild<QWidget*>(name);
        QVERIFY2(target, qPrintable(QStringLiteral("no control ") + name));
        if (auto* button = qobject_cast<QPushButton*>(target))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (auto* line = qobject_cast<QLineEdit*>(target))
            line->setText(value);
        else if (auto* text = qobject_cast<QPlainTextEdit*>(target))
            text->setPlainText(value);
        else if (auto* combo = qobject_cast<QComboBox*>(target))
            combo->setCurrentIndex(value.toInt());
    }
}

// 编辑框1 holds the record's 编号, and 编辑框2 holds its 内容.
QString shownSerial(RecordEditorWindow& window) {
    return control<QLineEdit>(window, "编辑框1")->text();
}

QString shownText(RecordEditorWindow& window) {
    return control<QPlainTextEdit>(window, "编辑框2")->toPlainText();
}

}  // namespace

class TestRecordEditorWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeTopLevelWindows(); }

    // The save test below shows that combo index N is stored as category N + 1 and index -1 as 0,
    // so index 2 here stands for a stored category 3.
    void createdShowsTheStartRecordInEveryControl() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 3;
        fixture.state.workDir = "/srv/school";
        // The working directory is moved elsewhere first, so the check below proves that start()
        // switches it to state.workDir.
        fixture.fake.directories.setWorkingDir(QStringLiteral("/tmp/elsewhere"));

        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();

        QVERIFY(window.ready());
        QCOMPARE(window.windowTitle(), qtText(text::kEditorTitle));
        // The window is expected to open at exactly 810 by 571.
        QCOMPARE(window.size(), QSize(810, 571));
        QCOMPARE(fixture.fake.directories.workingDir(), QStringLiteral("/srv/school"));
        auto* categories = control<QComboBox>(window, "组合框1");
        QCOMPARE(categories->count(), static_cast<int>(kCategories.size()));
        QCOMPARE(categories->itemText(3), qtText(kCategories[3]));

        QCOMPARE(shownSerial(window), QStringLiteral("3"));
        QCOMPARE(shownText(window), QStringLiteral("q03"));
        QCOMPARE(control<QLineEdit>(window, "编辑框3")->text(), QStringLiteral("B"));
        QCOMPARE(control<QLineEdit>(window, "编辑框4")->text(), QStringLiteral("0"));
        QCOMPARE(categories->currentIndex(), 2);
        QVERIFY(fixture.messages().isEmpty());
        QCOMPARE(QString::fromStdString(fixture.store().currentTableName()),
                 qtText(tables::kCarBank));
    }

    // The start record is clamped into the bank: 0 opens record 1, and 15 opens record 10 of 10.
    void startRecordOutsideTheBankOpensAtItsNearestEnd_data() {
        QTest::addColumn<int>("startRecord");
        QTest::addColumn<QString>("shown");
        QTest::newRow("record 0 opens record 1") << 0 << "q01";
        QTest::newRow("a record above the count opens the last record") << 15 << "q10";
    }
    void startRecordOutsideTheBankOpensAtItsNearestEnd() {
        QFETCH(int, startRecord);
        QFETCH(QString, shown);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = startRecord;

        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();

        QCOMPARE(shownText(window), shown);
        // 保存数据 there writes the record shown, not one beyond the bank.
        perform(window, {"编辑框3=D", "按钮11"});
        QCOMPARE(fixture.messages(), QStringList{message(text::kSaved)});
        QCOMPARE(fixture.onDisk(tables::kCarBank).size(), std::size_t{10});
    }

    void missingBankIsReportedAndTheWindowStaysClosed() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        // Removing the table before start() makes the load fail.
        QVERIFY(testsupport::removeTable(fixture.store(), tables::kCarBank));

        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();

        QVERIFY(!window.ready());
        QCOMPARE(fixture.messages(), QStringList{message(text::kBankOpenFailed)});
        // After a failed start, exec() returns Rejected straight away and the window is never
        // shown.
        QCOMPARE(window.exec(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
    }

    // startRecord 4 is bank[3]. 编辑框4 holds 题型, stored as 7.0, and combo index 2 is stored as
    // category 3. answer "X" and known 1.0 have no control in the window, so they keep the
    // fixture's values. The neighbours bank[2] and bank[4] must stay untouched.
    void saveStoresTheControlsInFieldOrderAndLeavesTheWorkingFields() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 4;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        // Neither 编号 nor 题型 is checked: they are stored as typed.
        perform(window, {"编辑框1=12.5", "编辑框2=新的题目", "编辑框3=D", "编辑框4=7", "组合框1=2",
                         "按钮11"});

        QCOMPARE(fixture.messages(), QStringList{message(text::kSaved)});
        const auto bank = fixture.onDisk(tables::kCarBank);
        QCOMPARE(bank.size(), std::size_t{10});
        const StoredQuestion& saved = bank[3];
        QCOMPARE(saved.serial, 12.5);
        QCOMPARE(saved.text, std::string("新的题目"));
        QCOMPARE(saved.correct, std::string("D"));
        QCOMPARE(saved.type, 7.0);
        QCOMPARE(saved.category, 3.0);
        QCOMPARE(saved.answer, std::string("X"));
        QCOMPARE(saved.known, 1.0);
        QCOMPARE(bank[2].text, std::string("q03"));
        QCOMPARE(bank[4].text, std::string("q05"));
    }

    void aFailedSaveIsReportedAndKeepsTheEdits() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 4;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        {
            const FailingCommits failing(fixture.faults());
            perform(window, {"编辑框2=新的题目", "按钮11"});
        }

        QCOMPARE(fixture.messages(), QStringList{message(text::kSaveFailed)});
        // On a failed save, the disk still holds q01 to q10 and the control keeps the typed text.
        QCOMPARE(fixture.textsOnDisk(tables::kCarBank), range(1, 10));
        QCOMPARE(shownText(window), QStringLiteral("新的题目"));
        // The store is usable again: the same edit saves once the disk takes it.
        perform(window, {"按钮11"});
        QCOMPARE(fixture.onDisk(tables::kCarBank)[3].text, std::string("新的题目"));
    }

    void aNewRecordShowsNoCategoryAndStoresCategoryZero() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        // 按钮10 appends an empty record, and its combo shows no selection (-1), which is saved as
        // category 0.
        perform(window, {"按钮10"});
        QCOMPARE(control<QComboBox>(window, "组合框1")->currentIndex(), -1);
        perform(window, {"编辑框2=new", "按钮11"});

        const auto bank = fixture.onDisk(tables::kCarBank);
        QCOMPARE(bank.size(), std::size_t{11});
        QCOMPARE(bank[10].text, std::string("new"));
        QCOMPARE(bank[10].category, 0.0);
    }

    // 按钮5 and 按钮6 step back and forward, 按钮3 and 按钮4 jump to the first and last record, and 编辑框8
    // with 按钮13 goes to a typed record. Stepping past either end, or going to 0 or 11 in a bank of
    // ten, leaves the shown record unchanged.
    void steppingAndGo_data() {
        QTest::addColumn<int>("startRecord");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("expectedMessage");

        QTest::newRow("前一记录 on record 1 says so and shows record 1 again")
            << 1 << QStringList{"按钮5"} << 1 << message(text::kAtFirstRecord);
        QTest::newRow("后一记录 on the last record says so and shows it again")
            << 10 << QStringList{"按钮6"} << 10 << message(text::kAtLastRecord);
        QTest::newRow("前一记录 steps back one record")
            << 5 << QStringList{"按钮5"} << 4 << kNoMessage;
        QTest::newRow("后一记录 steps on one record")
            << 5 << QStringList{"按钮6"} << 6 << kNoMessage;
        QTest::newRow("到首记录 goes to record 1") << 5 << QStringList{"按钮3"} << 1 << kNoMessage;
        QTest::newRow("到尾记录 goes to the last record")
            << 5 << QStringList{"按钮4"} << 10 << kNoMessage;
        QTest::newRow("Go goes to the typed record")
            << 2 << QStringList{"编辑框8=7", "按钮13"} << 7 << kNoMessage;
        QTest::newRow("Go past the last record says not found and stays")
            << 2 << QStringList{"编辑框8=11", "按钮13"} << 2 << message(text::kNotFound);
        QTest::newRow("Go to record 0 says not found and stays")
            << 2 << QStringList{"编辑框8=0", "按钮13"} << 2 << message(text::kNotFound);
    }
    // Serial box, 内容 box and the store's recordNumber must all agree, so the store's cursor moves
    // with the window.
    void steppingAndGo() {
        QFETCH(int, startRecord);
        QFETCH(QStringList, steps);
        QFETCH(int, shown);
        QFETCH(QString, expectedMessage);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = startRecord;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, steps);

        QCOMPARE(shownSerial(window), QString::number(shown));
        QCOMPARE(shownText(window), texts({shown}).front());
        QCOMPARE(fixture.store().recordNumber(), std::int64_t{shown});
        const auto& boxes = fixture.fake.messageBoxes.shown();
        QCOMPARE(fixture.messages(),
                 expectedMessage.isEmpty() ? QStringList{} : QStringList{expectedMessage});
        // Only the two messages at the ends of the bank carry the icon.
        if (!boxes.empty() && expectedMessage != message(text::kNotFound))
            QCOMPARE(boxes.front().icon, platform::Icon::Information);
    }

    // Nothing is saved. Stepping to 6 and back reloads record 5 from disk, so the text is q05
    // again and the combo returns to index 1, which is stored category 2.
    void steppingAwayDiscardsUnsavedEdits() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 5;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, {"编辑框2=edited", "组合框1=3", "按钮6", "按钮5"});

        QCOMPARE(shownText(window), QStringLiteral("q05"));
        QCOMPARE(control<QComboBox>(window, "组合框1")->currentIndex(), 1);
        QCOMPARE(fixture.textsOnDisk(tables::kCarBank), range(1, 10));
    }

    // 编辑框6 holds the search text. 按钮2 searches from record 1, and 按钮12 searches on from the last
    // hit. 编辑框7 shows the 编号 found, or nothing on a miss. For "1", the hits are q01, then q10,
    // because q02 to q09 contain no "1". "10" occurs only in q10, so searching on after it misses.
    void search_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("foundAt");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("expectedMessages");

        QTest::newRow("查找 finds the first hit from record 1")
            << QStringList{"编辑框6=1", "按钮2"} << "1"
            << "q01" << QStringList{};
        QTest::newRow("继续查找 goes on to the next hit")
            << QStringList{"编辑框6=1", "按钮2", "按钮12"} << "10"
            << "q10" << QStringList{};
        QTest::newRow("a text only in the last record is found and then no more")
            << QStringList{"编辑框6=10", "按钮2", "按钮12"} << "10"
            << "q10" << QStringList{message(text::kNotFound)};
        QTest::newRow("a miss says not found and keeps the record shown")
            << QStringList{"编辑框6=zz", "按钮2"} << ""
            << "q05" << QStringList{message(text::kNotFound)};
        QTest::newRow("继续查找 before any hit searches from record 1")
            << QStringList{"编辑框6=q0", "按钮12"} << "1"
            << "q01" << QStringList{};
    }
    void search() {
        QFETCH(QStringList, steps);
        QFETCH(QString, foundAt);
        QFETCH(QString, shown);
        QFETCH(QStringList, expectedMessages);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        // Starting on record 5 lets a miss prove that the editor stays where it was, since q05 is
        // still shown.
        fixture.state.startRecord = 5;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, steps);

        QCOMPARE(control<QLineEdit>(window, "编辑框7")->text(), foundAt);
        QCOMPARE(shownText(window), shown);
        QCOMPARE(fixture.messages(), expectedMessages);
    }

    // A search that finds nothing must leave the editor on the record it
    // shows, so that what the user saves or steps from is that record.
    void afterAMissSaveAndStepsActOnTheRecordShown() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 4;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        // The miss on record 4 is followed by a save, which must write to record 4, index 3.
        perform(window, {"编辑框6=zz", "按钮2", "编辑框2=changed", "按钮11"});
        QStringList expected = range(1, 10);
        expected[3] = QStringLiteral("changed");
        QCOMPARE(fixture.textsOnDisk(tables::kCarBank), expected);

        // 继续查找 misses again, and 按钮6 then steps from 4 to 5. That gives three messages in all: not
        // found, saved, not found.
        perform(window, {"按钮12", "按钮6"});
        QCOMPARE(shownText(window), QStringLiteral("q05"));
        QCOMPARE(fixture.messages(), (QStringList{message(text::kNotFound), message(text::kSaved),
                                                  message(text::kNotFound)}));
    }

    // Two editors on one bank, as two presses of 考目编修 give: the other one
    // deletes record 5 while this one shows q07 as record 7, now record 6.
    void besideAnotherEditor_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("serialShown");
        QTest::addColumn<double>("serialStored");
        QTest::addColumn<QStringList>("expectedMessages");
        const QString deleted = message(text::kDeleted);
        const QString saved = message(text::kSaved);
        QTest::newRow("保存数据 with 编号 as shown stores and shows the record's new number")
            << QStringList{"编辑框3=D", "按钮11", "按钮15"} << "6" << 6.0
            << QStringList{deleted, saved};
        QTest::newRow("a 编号 typed by hand is stored as typed")
            << QStringList{"编辑框1=42", "编辑框3=D", "按钮11", "按钮15"} << "42" << 42.0
            << QStringList{deleted, saved};
        QTest::newRow("复制记录 without saving copies the record shown")
            << QStringList{"按钮15"} << "7" << 6.0 << QStringList{deleted};
    }
    void besideAnotherEditor() {
        QFETCH(QStringList, steps);
        QFETCH(QString, serialShown);
        QFETCH(double, serialStored);
        QFETCH(QStringList, expectedMessages);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 7;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        // A separate RecordStore on the same directory, so the two windows share nothing in
        // memory. otherState copies the bank name and changes only the start record.
        store::RecordStore otherStore(fixture.dir().toStdString());
        EditorState otherState = fixture.state;
        otherState.startRecord = 5;
        RecordEditorWindow other(otherState, otherStore, fixture.platform());
        other.start();
        other.show();

        // The other editor deletes first (按钮8 on record 5), and then this window runs its steps
        // against the shorter bank.
        perform(other, {"按钮8"});
        perform(window, steps);

        QCOMPARE(fixture.messages(), expectedMessages);
        QCOMPARE(shownSerial(window), serialShown);
        const auto bank = fixture.onDisk(tables::kCarBank);
        // After the delete, the nine records run q01 to q04, q06, q07 and so on. q07 sits at index
        // 5, and the record after it is numbered 7.
        QCOMPARE(bank.size(), std::size_t{9});
        QCOMPARE(bank[5].text, std::string("q07"));
        QCOMPARE(bank[5].serial, serialStored);
        QCOMPARE(bank[6].serial, 7.0);
        // Every row ends with 按钮15, so the clipboard table holds exactly q07.
        QCOMPARE(fixture.textsOnDisk(tables::kClipboard), texts({7}));
    }

    void aPickedPictureIsShownAndStoredOnlyBySave() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = 2;
        fixture.state.workDir = "/srv/school";
        const store::Bytes red = pngBytes(Qt::red);
        // The fake directories serve the red PNG at this path. The chooser will return that path
        // when 按钮1 opens it.
        fixture.fake.directories.addFile(QStringLiteral("/pictures/red.png"),
                                         QByteArray(reinterpret_cast<const char*>(red.data()),
                                                    static_cast<qsizetype>(red.size())));
        fixture.fake.fileChooser.chooseNext(QStringLiteral("/pictures/red.png"));
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();
        // As a file dialog may do.
        fixture.fake.directories.setWorkingDir(QStringLiteral("/pictures"));

        // 按钮1 picks a picture. The window must show it and hold its bytes, and must set the
        // working directory back to workDir after the dialog. Nothing is written until 按钮11.
        perform(window, {"按钮1"});

        QCOMPARE(window.pictureBytes(), red);
        QVERIFY(!control<QLabel>(window, "图片框1")->pixmap().isNull());
        QCOMPARE(fixture.fake.directories.workingDir(), QStringLiteral("/srv/school"));
        QVERIFY(fixture.onDisk(tables::kCarBank)[1].picture.empty());

        perform(window, {"按钮11"});
        QCOMPARE(fixture.onDisk(tables::kCarBank)[1].picture, red);
    }

    // Every row ends with a save, and the stored blue picture must survive it. An empty chosen
    // path is a cancelled chooser. missing.png was never added to the fake directories, so reading
    // it fails. Stepping away and back reloads record 2 from disk and drops the red pick.
    void theStoredPictureComesBack_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("a cancelled dialog keeps the picture")
            << QStringList{"按钮1", "按钮11"} << "";
        QTest::newRow("a file that cannot be read keeps the picture")
            << QStringList{"按钮1", "按钮11"} << "/pictures/missing.png";
        QTest::newRow("stepping away and back shows the stored picture, not the picked one")
            << QStringList{"按钮1", "按钮6", "按钮5", "按钮11"} << "/pictures/red.png";
    }
    void theStoredPictureComesBack() {
        QFETCH(QStringList, steps);
        QFETCH(QString, chosen);
        BankFixture fixture;
        const store::Bytes blue = pngBytes(Qt::blue);
        std::vector<Question> questions = tenQuestions();
        // Record 2 is given a blue picture before the bank is written, so there is a stored
        // picture to keep.
        questions[1].picture = blue;
        QVERIFY(fixture.makeCategories() &&
                testsupport::makeBank(fixture.store(), tables::kCarBank, questions));
        fixture.state.bankName = std::string(tables::kCarBank);
        fixture.state.startRecord = 2;
        const store::Bytes red = pngBytes(Qt::red);
        fixture.fake.directories.addFile(QStringLiteral("/pictures/red.png"),
                                         QByteArray(reinterpret_cast<const char*>(red.data()),
                                                    static_cast<qsizetype>(red.size())));
        fixture.fake.fileChooser.chooseNext(chosen);
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, steps);

        QCOMPARE(window.pictureBytes(), blue);
        QVERIFY(!control<QLabel>(window, "图片框1")->pixmap().isNull());
        QCOMPARE(fixture.onDisk(tables::kCarBank)[1].picture, blue);
    }

    // Bytes that do not load as an image leave the label's pixmap null. The save must write the
    // same bytes back, not an empty or re-encoded picture.
    void bytesThatAreNoPictureShowNothingAndAreStoredBackUnchanged() {
        BankFixture fixture;
        const store::Bytes garbage = {0x00, 0x01, 0xfe, 0x42};
        std::vector<Question> questions = tenQuestions();
        questions[0].picture = garbage;
        QVERIFY(fixture.makeCategories() &&
                testsupport::makeBank(fixture.store(), tables::kCarBank, questions));
        fixture.state.bankName = std::string(tables::kCarBank);
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        QVERIFY(control<QLabel>(window, "图片框1")->pixmap().isNull());
        perform(window, {"按钮11"});

        QCOMPARE(fixture.onDisk(tables::kCarBank)[0].picture, garbage);
    }

    // 按钮7 inserts an empty record after the shown one, or appends on the last record, and shows
    // it. 按钮8 deletes. 编辑框9 to 编辑框10 with 按钮14 deletes an inclusive range, clipped to the bank,
    // and then shows record 1. 按钮15 copies the stored record, and 按钮16 pastes it after the shown
    // one. So copying 4 and pasting on 9 makes it record 10 and pushes q10 to 11. Pasting on 4
    // gives q01 to q04, q04, q05 to q10 and shows record 5.
    void recordEdits_data() {
        QTest::addColumn<int>("startRecord");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("bank");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("expectedMessages");

        QTest::newRow("插入记录 on record 5 of 10 puts an empty record 6 before the former 6")
            << 5 << QStringList{"按钮7"} << range(1, 5) + texts({0}) + range(6, 10) << 6
            << QStringList{};
        QTest::newRow("插入记录 on the last record appends an empty record")
            << 10 << QStringList{"按钮7"} << range(1, 10) + texts({0}) << 11 << QStringList{};
        QTest::newRow("追加记录 shows the new record 11")
            << 3 << QStringList{"按钮10"} << range(1, 10) + texts({0}) << 11 << QStringList{};
        QTest::newRow("删除记录 on record 1 shows the new record 1")
            << 1 << QStringList{"按钮8"} << range(2, 10) << 1
            << QStringList{message(text::kDeleted)};
        QTest::newRow("删除记录 on record 7 shows record 6")
            << 7 << QStringList{"按钮8"} << range(1, 6) + range(8, 10) << 6
            << QStringList{message(text::kDeleted)};
        QTest::newRow("删除 3 到 5 puts the former 6 to 10 behind 1 and 2")
            << 8 << QStringList{"编辑框9=3", "编辑框10=5", "按钮14"} << range(1, 2) + range(6, 10)
            << 1 << QStringList{message(text::kRangeDeleted)};
        QTest::newRow("删除 5 到 3 removes nothing and keeps the order")
            << 8 << QStringList{"编辑框9=5", "编辑框10=3", "按钮14"} << range(1, 10) << 1
            << QStringList{message(text::kRangeDeleted)};
        QTest::newRow("删除 9 到 20 removes the tail")
            << 8 << QStringList{"编辑框9=9", "编辑框10=20", "按钮14"} << range(1, 8) << 1
            << QStringList{message(text::kRangeDeleted)};
        QTest::newRow("复制记录 on 4 and 粘贴记录 on 9 make the copy record 10")
            << 4 << QStringList{"按钮15", "编辑框8=9", "按钮13", "按钮16"}
            << range(1, 9) + texts({4, 10}) << 10 << QStringList{};
        QTest::newRow("复制记录 copies the stored record, not the edited controls")
            << 4 << QStringList{"编辑框2=edited", "按钮15", "按钮16"} << range(1, 4) + range(4, 10)
            << 5 << QStringList{};
        QTest::newRow("粘贴记录 before anything was copied inserts nothing")
            << 5 << QStringList{"按钮16"} << range(1, 10) << 6 << QStringList{};
    }
    // Besides the list of 内容, the checks require consecutive serials and that the window shows
    // bank[shown - 1], the 1-based record shown.
    void recordEdits() {
        QFETCH(int, startRecord);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, bank);
        QFETCH(int, shown);
        QFETCH(QStringList, expectedMessages);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        fixture.state.startRecord = startRecord;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, steps);

        QCOMPARE(fixture.textsOnDisk(tables::kCarBank), bank);
        QVERIFY(fixture.numberedInOrder(tables::kCarBank));
        QCOMPARE(shownSerial(window), QString::number(shown));
        QCOMPARE(shownText(window), bank[shown - 1]);
        QCOMPARE(fixture.messages(), expectedMessages);
        // Moved and copied questions keep every field; new ones are empty.
        const std::vector<Question> original = tenQuestions();
        for (const StoredQuestion& q : fixture.onDisk(tables::kCarBank)) {
            if (q.text.empty()) {
                QVERIFY(q.correct.empty() && q.answer.empty() && q.picture.empty());
                QCOMPARE(q.type, 0.0);
                QCOMPARE(q.category, 0.0);
                continue;
            }
            const Question& was = original[std::stoul(q.text.substr(1)) - 1];
            QCOMPARE(q.correct, was.correct);
            QCOMPARE(q.type, double(was.type));
            QCOMPARE(q.category, double(was.category));
            QCOMPARE(q.answer, std::string("X"));
            QCOMPARE(q.known, 1.0);
        }
    }

    // The clipboard is a table on disk: what one run copied from one bank a
    // later run pastes into another.
    void pasteBringsInWhatALaterRunCopiedFromAnotherBank() {
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        QVERIFY(testsupport::makeBank(fixture.store(), tables::kMotorcycleBank, tenQuestions("m")));
        {
            EditorState motorcycles{.bankName = std::string(tables::kMotorcycleBank),
                                    .startRecord = 2};
            RecordEditorWindow window(motorcycles, fixture.store(), fixture.platform());
            window.start();
            window.show();
            perform(window, {"按钮15", "按钮9"});
        }

        store::RecordStore laterRun(fixture.dir().toStdString());
        fixture.state.startRecord = 3;
        RecordEditorWindow window(fixture.state, laterRun, fixture.platform());
        window.start();
        window.show();
        perform(window, {"按钮16"});

        QCOMPARE(fixture.textsOnDisk(tables::kCarBank),
                 range(1, 3) + QStringList{"m02"} + range(4, 10));
        QVERIFY(fixture.numberedInOrder(tables::kCarBank));
        QCOMPARE(shownText(window), QStringLiteral("m02"));
        QCOMPARE(fixture.textsOnDisk(tables::kMotorcycleBank).size(), 10);
    }

    // A clipboard that cannot be written or read is reported, and the paste
    // leaves the bank as it was.
    void aBrokenClipboardLeavesTheBankAsItWas_data() {
        // A garbage file at the clipboard's table path makes the paste report kInsertTableFailed
        // and leaves the bank and q05 as they were. When the clipboard cannot be written, the copy
        // reports kCopyFailed, and the later paste inserts nothing but the window still moves to
        // q06.
        QTest::addColumn<bool>("garbageFile");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a clipboard file that holds no table")
            << true << QStringList{"按钮16"} << QStringList{message(text::kInsertTableFailed)}
            << "q05";
        // No clipboard was ever written, so the paste has nothing to insert.
        QTest::newRow("a clipboard that cannot be written")
            << false << QStringList{"按钮15", "按钮16"} << QStringList{message(text::kCopyFailed)}
            << "q06";
    }
    void aBrokenClipboardLeavesTheBankAsItWas() {
        QFETCH(bool, garbageFile);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expectedMessages);
        QFETCH(QString, shown);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        const QString clipboard =
            QString::fromStdString(fixture.store().tablePath(tables::kClipboard).string());
        if (garbageFile) {
            QFile file(clipboard);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a table");
        } else {
            // A directory with a child now stands at the clipboard's path, so the table file
            // cannot be written there.
            QVERIFY(QDir().mkpath(clipboard + QStringLiteral("/blocked")));
        }
        fixture.state.startRecord = 5;
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        perform(window, steps);

        QCOMPARE(fixture.messages(), expectedMessages);
        QCOMPARE(fixture.textsOnDisk(tables::kCarBank), range(1, 10));
        QCOMPARE(shownText(window), shown);
    }

    // Leaving with 按钮9 and closing the window directly must both close the bank in the store.
    void closingTheWindowClosesTheBank_data() {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("退出系统") << true;
        QTest::newRow("the window's close button") << false;
    }
    void closingTheWindowClosesTheBank() {
        QFETCH(bool, byButton);
        BankFixture fixture;
        QVERIFY(fixture.makeStandard());
        RecordEditorWindow window(fixture.state, fixture.store(), fixture.platform());
        window.start();
        window.show();

        if (byButton)
            perform(window, {"按钮9"});
        else
            window.close();

        QVERIFY(!window.isVisible());
        // The store no longer has the car bank open once the window is gone.
        QVERIFY(!fixture.store().isOpen(tables::kCarBank));
    }
};

QTEST_MAIN(TestRecordEditorWindow)
#include "tst_recordeditorwindow.moc"
