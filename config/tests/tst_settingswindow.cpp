/*
 * Drives SettingsWindow through its named form controls and reads sys_para back to check what
 * loading, OK, the exit paths and table failures leave in the store. Each test builds a Fixture,
 * writes sys_para rows from Record values with makeSysPara, constructs the window over the
 * fixture's store and platform, and calls start() before touching any control. stored() then reads
 * the record back into a Record, so expectations compare field by field. The messages the window
 * reported are read through fixture.messages(). cleanup() closes whatever top-level window a test
 * left open.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "config/logic/texts.h"
#include "config/windows/settings_window.h"
#include "platform/fake_platform.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/tables.h"
#include "testsupport/windows.h"

using config::SettingsWindow;
namespace tables = store::tables;
namespace field = store::tables::field;
namespace text = config::text;

namespace {

// Hotkey codes every default Record carries, in hotkeyFields() order. The load test expects
// kHotkeyBoxes[i] to show kStoredCodes[i]. The switch tests expect these codes back unchanged
// unless a box is edited while the keypad is on.
const std::vector<int> kStoredCodes = {49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 32};
// The hotkey boxes in the order of the fields they show.
const char* const kHotkeyBoxes[] = {"编辑框3",  "编辑框4",  "编辑框5", "编辑框15",
                                    "编辑框6",  "编辑框7",  "编辑框8", "编辑框9",
                                    "编辑框10", "编辑框11", "编辑框12"};

// One sys_para record as the tests see it. The defaults are what makeSysPara writes when a test
// names no record. Designated initializers such as {.keypad = "1"} override single fields. The
// defaulted == lets closingWithoutOkStoresNothing compare every field at once.
struct Record {
    int passMark = 85;
    int familiarSeconds = 8;
    int examMinutes = 40;
    std::string autoNext = "是";
    std::string hint = "是";
    std::string keypad = "0";
    std::vector<int> codes = kStoredCodes;
    std::string readAloud = "否";
    std::string shuffleOptions = "否";

    bool operator==(const Record&) const = default;
};

// Builds the QString from data and an explicit size, so a view without a terminating zero and an
// empty text both convert. This lets texts.h constants and stored std::string values be compared
// as QString.
QString qt(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A program directory holding nothing but sys_para.
class Fixture : public testsupport::ProgramDir {
public:
    // Writes one sys_para row per Record, in the given layout, and returns whether that worked.
    // The default is a single default Record in the current layout. An empty vector leaves the
    // table with no record, which the record-count failure row relies on. Passing
    // sysParaVersion1Layout writes the older table used by the read-aloud test.
    bool makeSysPara(const std::vector<Record>& records = {Record{}},
                     const std::vector<store::FieldDef>& layout = tables::sysParaLayout()) {
        std::vector<testsupport::SysPara> rows;
        for (const Record& r : records) {
            testsupport::SysPara row;
            row.hint = r.hint;
            row.keypad = r.keypad;
            row.autoNext = r.autoNext;
            row.familiarSeconds = r.familiarSeconds;
            row.schoolName = "驾校";
            row.passMark = r.passMark;
            row.examMinutes = r.examMinutes;
            row.hotkeyCodes = r.codes;
            row.readAloud = r.readAloud;
            row.shuffleOptions = r.shuffleOptions;
            rows.push_back(row);
        }
        return testsupport::makeSysPara(store(), rows, layout);
    }

    // Opens sys_para with the access password and reads the current record's fields into a Record,
    // then closes all tables again before returning. If the table cannot be opened, it returns a
    // Record holding the default values.
    Record stored() {
        Record r;
        if (!store().openTable(tables::kSysPara, tables::kAccessPassword))
            return {};
        r.passMark = store().readInt16(field::kPassMark);
        r.familiarSeconds = store().readInt16(field::kFamiliarTime);
        r.examMinutes = store().readInt16(field::kExamTime);
        r.autoNext = store().readText(field::kAutoNext);
        r.hint = store().readText(field::kAnswerHint);
        r.keypad = store().readText(field::kKeypadSwitch);
        // The default codes are cleared so the vector holds exactly one value per hotkey field,
        // read in hotkeyFields() order.
        r.codes.clear();
        for (std::string_view key : tables::hotkeyFields())
            r.codes.push_back(store().readInt16(key));
        r.readAloud = store().readText(field::kReadAloud);
        r.shuffleOptions = store().readText(field::kShuffleOptions);
        store().closeAllTables();
        return r;
    }

    // Both helpers work on the fixture's store. removeSysPara lets a test take the table away
    // after the window has already loaded it.
    bool sysParaExists() const { return testsupport::tableExists(store(), tables::kSysPara); }
    bool removeSysPara() { return testsupport::removeTable(store(), tables::kSysPara); }
};

using testsupport::control;

// Returns the text of the QLineEdit that control<> finds in window under the object name name.
QString boxText(QWidget& window, const char* name) {
    return control<QLineEdit>(window, name)->text();
}

// Presses one arrow of a spin control: finds the child QToolButton named direction ("up" or "down"
// as used here) under the control named spin, and clicks it.
void step(QWidget& window, const char* spin, const char* direction) {
    control<QWidget>(window, spin)->findChild<QToolButton*>(QString::fromUtf8(direction))->click();
}

}  // namespace

class TestSettingsWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row, so a window one test leaves open does not carry
    // over into the next.
    void cleanup() { testsupport::closeTopLevelWindows(); }

    // Checks the loaded form against a default record: the title, the fixed 581x449 size, captions
    // from texts.h, the nesting of controls, and each box's value. 编辑框1 and 编辑框2 show
    // familiarSeconds 8 and examMinutes 40 and are read-only, so only the spin controls change
    // them. 编辑框13 shows passMark 85. autoNext "是" checks 单选框1, and keypad "0" checks 单选框3 and
    // enables 分组框2.
    void showsTheStoredRecordInTheFormControls() {
        Fixture fixture;
        QVERIFY(fixture.makeSysPara());
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();

        QVERIFY(window.loaded());
        QVERIFY(fixture.messages().isEmpty());
        QCOMPARE(window.windowTitle(), qt(text::kSettingsTitle));
        QCOMPARE(window.size(), QSize(581, 449));
        QCOMPARE(control<QGroupBox>(window, "分组框1")->title(), qt(text::kSettingsFrame));
        QCOMPARE(control<QLabel>(window, "标签19")->text(), qt(text::kPassMarkLabel));
        QCOMPARE(control<QLabel>(window, "标签7")->text(), qt(text::kHotkeyLabels[1]));
        QCOMPARE(control<QLabel>(window, "标签16")->text(), qt(text::kHotkeyLabels[10]));
        QCOMPARE(control<QPushButton>(window, "按钮1")->text(), qt(text::kOkButton));
        QCOMPARE(control<QPushButton>(window, "按钮2")->text(), qt(text::kExitButton));
        QVERIFY(control<QWidget>(window, "调节器1") && control<QWidget>(window, "调节器2"));
        // Every setting sits inside the settings frame, the hotkeys in their group.
        auto* frame = control<QGroupBox>(window, "分组框1");
        QCOMPARE(control<QGroupBox>(window, "分组框3")->parentWidget(), frame);
        QCOMPARE(control<QRadioButton>(window, "单选框1")->parentWidget(), frame);
        QCOMPARE(control<QLineEdit>(window, "编辑框15")->parentWidget(),
                 control<QGroupBox>(window, "分组框2"));

        QCOMPARE(boxText(window, "编辑框1"), QStringLiteral("8"));
        QCOMPARE(boxText(window, "编辑框2"), QStringLiteral("40"));
        QCOMPARE(boxText(window, "编辑框13"), QStringLiteral("85"));
        QCOMPARE(boxText(window, "编辑框14"), qt(text::kFullScore));
        QVERIFY(control<QLineEdit>(window, "编辑框1")->isReadOnly());
        QVERIFY(control<QLineEdit>(window, "编辑框2")->isReadOnly());
        QVERIFY(control<QRadioButton>(window, "单选框1")->isChecked());
        QVERIFY(control<QCheckBox>(window, "选择框1")->isChecked());
        QVERIFY(control<QRadioButton>(window, "单选框3")->isChecked());
        QVERIFY(control<QGroupBox>(window, "分组框2")->isEnabled());
        // kHotkeyBoxes and kStoredCodes line up by index, so 编辑框15 at index 3 shows the fourth
        // stored code.
        for (std::size_t i = 0; i < std::size(kHotkeyBoxes); ++i)
            QCOMPARE(boxText(window, kHotkeyBoxes[i]), QString::number(kStoredCodes[i]));
    }

    // Types "7x.-2 5" into each integer box and expects only the digits 725 to remain, so letters,
    // the point, the minus sign and the space are all refused. The boxes checked include a hotkey
    // box from each end of the list and 编辑框15 inside 分组框2. The window is shown and exposed first
    // so the key clicks reach a visible widget.
    void integerBoxesTakeOnlyIntegerText() {
        Fixture fixture;
        QVERIFY(fixture.makeSysPara());
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* name : {"编辑框13", "编辑框14", "编辑框3", "编辑框15", "编辑框12"}) {
            auto* box = control<QLineEdit>(window, name);
            box->clear();
            QTest::keyClicks(box, QStringLiteral("7x.-2 5"));
            QCOMPARE(box->text(), QStringLiteral("725"));
        }
    }

    // Only an exact "是" turns autoNext on, and only an exact "0" turns the keypad on. Any other
    // text loads as off, including "", "yes", "on", "是" with a trailing space, and "00".
    void otherTextsLoadAsOffAndAreStoredBackAsOff_data() {
        QTest::addColumn<QString>("autoNext");
        QTest::addColumn<QString>("keypad");
        QTest::addColumn<bool>("autoNextOn");
        QTest::addColumn<bool>("keypadOn");
        QTest::newRow("是 and 0 are on") << "是"
                                         << "0" << true << true;
        QTest::newRow("否 and 1 are off") << "否"
                                          << "1" << false << false;
        QTest::newRow("empty texts are off") << ""
                                             << "" << false << false;
        QTest::newRow("other texts are off") << "yes"
                                             << "on" << false << false;
        QTest::newRow("near misses are off") << "是 "
                                             << "00" << false << false;
    }
    // OK is clicked without touching anything, so the stored text reflects the form's state rather
    // than the original text. For example, "yes" comes back as kNo and "on" as kKeypadOff. The
    // hotkey codes must stay at kStoredCodes in every row, whether 分组框2 was enabled or not.
    void otherTextsLoadAsOffAndAreStoredBackAsOff() {
        QFETCH(QString, autoNext);
        QFETCH(QString, keypad);
        QFETCH(bool, autoNextOn);
        QFETCH(bool, keypadOn);
        Fixture fixture;
        QVERIFY(fixture.makeSysPara(
            {{.autoNext = autoNext.toStdString(), .keypad = keypad.toStdString()}}));
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();

        QCOMPARE(control<QRadioButton>(window, "单选框1")->isChecked(), autoNextOn);
        QCOMPARE(control<QRadioButton>(window, "单选框2")->isChecked(), !autoNextOn);
        QCOMPARE(control<QRadioButton>(window, "单选框3")->isChecked(), keypadOn);
        QCOMPARE(control<QRadioButton>(window, "单选框4")->isChecked(), !keypadOn);
        QCOMPARE(control<QGroupBox>(window, "分组框2")->isEnabled(), keypadOn);

        control<QPushButton>(window, "按钮1")->click();

        const Record stored = fixture.stored();
        QCOMPARE(qt(stored.autoNext), qt(autoNextOn ? text::kYes : text::kNo));
        QCOMPARE(qt(stored.keypad),
                 qt(keypadOn ? config::stored::kKeypadOn : config::stored::kKeypadOff));
        QCOMPARE(stored.codes, kStoredCodes);
    }

    // Each row stores one keypad switch and clicks the radio button for the other. The click, not
    // the load, therefore decides 分组框2's state and whether the codes are written.
    void theKeypadSwitchDecidesWhetherTheCodesAreStored_data() {
        QTest::addColumn<QString>("storedSwitch");
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("codesStored");
        QTest::newRow("关闭 keeps the stored codes and drops the edit") << "0"
                                                                        << "单选框4" << false;
        QTest::newRow("打开 stores the boxes with the edit") << "1"
                                                             << "单选框3" << true;
    }
    // 编辑框15 is set to 65 before the switch is clicked, and it keeps 65 either way. With the keypad
    // turned on, the boxes are stored, so expected[3], 编辑框15's field, becomes 65. With it turned
    // off, all codes stay at kStoredCodes and the edit is dropped. OK must report kRestartNeeded
    // as its only message, end the dialog with Accepted and hide it.
    void theKeypadSwitchDecidesWhetherTheCodesAreStored() {
        QFETCH(QString, storedSwitch);
        QFETCH(QString, click);
        QFETCH(bool, codesStored);
        Fixture fixture;
        QVERIFY(fixture.makeSysPara({{.keypad = storedSwitch.toStdString()}}));
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        auto* group = control<QGroupBox>(window, "分组框2");

        control<QLineEdit>(window, "编辑框15")->setText(QStringLiteral("65"));
        control<QRadioButton>(window, click.toUtf8().constData())->click();
        QCOMPARE(group->isEnabled(), codesStored);
        QCOMPARE(boxText(window, "编辑框15"), QStringLiteral("65"));
        control<QPushButton>(window, "按钮1")->click();

        std::vector<int> expected = kStoredCodes;
        if (codesStored)
            expected[3] = 65;
        const Record stored = fixture.stored();
        QCOMPARE(stored.codes, expected);
        QCOMPARE(qt(stored.keypad),
                 qt(codesStored ? config::stored::kKeypadOn : config::stored::kKeypadOff));
        QCOMPARE(fixture.messages(), QStringList{qt(text::kRestartNeeded)});
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
    }

    // The third row writes the older sysParaVersion1Layout table. Both boxes must then load clear,
    // and OK must still store both texts into that table.
    void theReadingAndOptionOrderSwitchesLoadAndStore_data() {
        QTest::addColumn<bool>("olderTable");
        QTest::addColumn<QString>("storedReadAloud");
        QTest::addColumn<bool>("readAloudTicked");
        QTest::addColumn<bool>("shuffleTicked");
        QTest::newRow("是 ticks a box and 否 leaves it clear; a click stores the other")
            << false << "是" << true << false;
        QTest::newRow("an empty text leaves the box clear") << false << "" << false << false;
        QTest::newRow("a table written before the switches shows them clear and takes them")
            << true << "" << false << false;
    }
    // Each box is clicked once, so the stored text is the opposite of the loaded state: a ticked
    // read-aloud box becomes kNo, a clear one kYes. shuffleOptions always loads from the default
    // "否" and is therefore stored as kYes. passMark must still read 85 after the write.
    void theReadingAndOptionOrderSwitchesLoadAndStore() {
        QFETCH(bool, olderTable);
        QFETCH(QString, storedReadAloud);
        QFETCH(bool, readAloudTicked);
        QFETCH(bool, shuffleTicked);
        Fixture fixture;
        QVERIFY(fixture.makeSysPara(
            {{.readAloud = storedReadAloud.toStdString()}},
            olderTable ? testsupport::sysParaVersion1Layout() : tables::sysParaLayout()));
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        auto* readAloud = control<QCheckBox>(window, "选择框2");
        auto* shuffle = control<QCheckBox>(window, "选择框3");
        QCOMPARE(control<QLabel>(window, "标签20")->text(), qt(text::kReadAloudLabel));
        QCOMPARE(control<QLabel>(window, "标签21")->text(), qt(text::kShuffleOptionsLabel));
        QCOMPARE(readAloud->parentWidget(), control<QGroupBox>(window, "分组框1"));
        QCOMPARE(readAloud->isChecked(), readAloudTicked);
        QCOMPARE(shuffle->isChecked(), shuffleTicked);

        readAloud->click();
        shuffle->click();
        control<QPushButton>(window, "按钮1")->click();

        QCOMPARE(fixture.messages(), QStringList{qt(text::kRestartNeeded)});
        const Record stored = fixture.stored();
        QCOMPARE(qt(stored.readAloud), qt(readAloudTicked ? text::kNo : text::kYes));
        QCOMPARE(qt(stored.shuffleOptions), qt(shuffleTicked ? text::kNo : text::kYes));
        QCOMPARE(stored.passMark, Record{}.passMark);
    }

    // examMinutes starts at 1, so two presses of 调节器2's down arrow go 1 → 0 → -1. This shows the
    // spin control has no lower bound, even though the box itself refuses a typed minus. 调节器1's up
    // arrow takes familiarSeconds from 8 to 9. OK stores both values as shown, -1 included.
    void spinControlsStepTheirBoxWithoutALimit() {
        Fixture fixture;
        QVERIFY(fixture.makeSysPara({{.familiarSeconds = 8, .examMinutes = 1}}));
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();

        step(window, "调节器2", "down");
        QCOMPARE(boxText(window, "编辑框2"), QStringLiteral("0"));
        step(window, "调节器2", "down");
        QCOMPARE(boxText(window, "编辑框2"), QStringLiteral("-1"));
        step(window, "调节器1", "up");
        QCOMPARE(boxText(window, "编辑框1"), QStringLiteral("9"));
        control<QPushButton>(window, "按钮1")->click();

        const Record stored = fixture.stored();
        QCOMPARE(stored.examMinutes, -1);
        QCOMPARE(stored.familiarSeconds, 9);
    }

    // Three ways out without OK: the button 按钮2 that the first row names 退出, the window's close,
    // and the Escape key.
    void closingWithoutOkStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("退出") << "按钮2";
        QTest::newRow("the close box") << "close";
        QTest::newRow("Escape") << "escape";
    }
    // Before leaving, the test edits a box, a hotkey box, a radio button and a spin control, so
    // any write on the way out would show up in stored(). Every path must hide the window, end
    // with Rejected, leave the record equal to before field by field, and show no message.
    void closingWithoutOkStoresNothing() {
        QFETCH(QString, how);
        Fixture fixture;
        QVERIFY(fixture.makeSysPara());
        const Record before = fixture.stored();
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        control<QLineEdit>(window, "编辑框13")->setText(QStringLiteral("60"));
        control<QLineEdit>(window, "编辑框3")->setText(QStringLiteral("65"));
        control<QRadioButton>(window, "单选框2")->click();
        step(window, "调节器2", "up");

        if (how == QStringLiteral("close"))
            window.close();
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            control<QPushButton>(window, "按钮2")->click();

        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(fixture.stored() == before);
        QVERIFY(fixture.messages().isEmpty());
    }

    void aTableThatCannotBeUsedClosesTheWindow_data() {
        QTest::addColumn<bool>("tableExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("sys_para missing") << false << qt(text::kOpenFailed);
        QTest::newRow("sys_para without a record") << true << qt(text::kRecordCountWrong);
    }
    // With no table the window must report kOpenFailed. With a table holding no record it must
    // report kRecordCountWrong. In both cases exec() returns Rejected at once, and the table
    // exists afterwards exactly when it existed before, so the failure neither creates nor drops
    // it.
    void aTableThatCannotBeUsedClosesTheWindow() {
        QFETCH(bool, tableExists);
        QFETCH(QString, message);
        Fixture fixture;
        if (tableExists)
            QVERIFY(fixture.makeSysPara({}));
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        // Should exec() show the window after all, it is closed and seen.
        testsupport::ModalWatcher leftUp;

        QCOMPARE(window.exec(), int(QDialog::Rejected));
        QVERIFY(leftUp.seen().isEmpty());
        QVERIFY(!window.loaded());
        QCOMPARE(fixture.messages(), QStringList{message});
        QCOMPARE(fixture.sysParaExists(), tableExists);
    }

    // sys_para is removed after the window has loaded, so the form holds values but OK cannot open
    // the table. The only message is kOpenFailed, the dialog ends Rejected and hidden, and the
    // attempt creates no table.
    void okWithoutATableReportsItAndStoresNothing() {
        Fixture fixture;
        QVERIFY(fixture.makeSysPara());
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        QVERIFY(fixture.removeSysPara());

        control<QPushButton>(window, "按钮1")->click();

        // No restart note: nothing was stored.
        QCOMPARE(fixture.messages(), QStringList{qt(text::kOpenFailed)});
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
        QVERIFY(!fixture.sysParaExists());
    }

    // With CONFIG_SCREENSHOT_DIR set, saves a picture of the window for a
    // look at its layout.
    void screenshot() {
        // QSKIP ends this function as skipped when the variable is unset, so ordinary runs need no
        // directory.
        const QString dir = qEnvironmentVariable("CONFIG_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("CONFIG_SCREENSHOT_DIR not set");
        Fixture fixture;
        QVERIFY(fixture.makeSysPara());
        SettingsWindow window(fixture.store(), fixture.platform());
        window.start();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.grab().save(QDir(dir).filePath(QStringLiteral("settings.png"))));
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The .moc include adds
// the meta-object code for this Q_OBJECT class, which is defined in a .cpp file.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
