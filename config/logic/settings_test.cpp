/*
 * Tests loadSettings, storeSettings, wholeNumber and stepped against sys_para tables built in a
 * temporary directory. Record describes one stored record; its defaults differ from
 * initialSettings in the times, the pass mark and the hotkey codes, so a test can tell which
 * values a store actually wrote. stored() reopens the table with the access password and reads a
 * record back. Each store test compares that record with what it expects, including fields the
 * write must leave alone. Parameterised suites cover which switch texts count as set and which box
 * texts read as numbers.
 */
#include "config/logic/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/logic/texts.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace {

using config::StoreOutcome;
using config::SystemParameters;
namespace tables = store::tables;
namespace field = store::tables::field;
namespace text = config::text;

// Eleven codes, one per hotkey field, in the order hotkeyFields() lists them.
const std::vector<int> kStoredCodes = {49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 32};

struct Record {
    double passMark = 80;
    double familiarSeconds = 7;
    double examMinutes = 30;
    std::string autoNext = "是";
    std::string hint = "是";
    std::string keypad = "0";
    std::vector<int> codes = kStoredCodes;
    std::string readAloud = "否";
    std::string shuffleOptions = "否";
};

// Designated initializers must follow the declaration order of testsupport::SysPara; the school
// name is fixed because no test here reads it.
testsupport::SysPara sysPara(const Record& r) {
    return {.hint = r.hint,
            .keypad = r.keypad,
            .autoNext = r.autoNext,
            .familiarSeconds = r.familiarSeconds,
            .schoolName = "驾校",
            .passMark = r.passMark,
            .examMinutes = r.examMinutes,
            .hotkeyCodes = r.codes,
            .readAloud = r.readAloud,
            .shuffleOptions = r.shuffleOptions};
}

class SettingsStore : public ::testing::Test {
protected:
    // The layout parameter lets a test build a table with an older or unknown field list.
    void makeSysPara(const std::vector<Record>& records,
                     const std::vector<store::FieldDef>& layout = tables::sysParaLayout()) {
        std::vector<testsupport::SysPara> rows;
        for (const Record& record : records)
            rows.push_back(sysPara(record));
        ASSERT_TRUE(testsupport::makeSysPara(m_store, rows, layout));
    }

    // Record `number` of sys_para as the store holds it now.
    Record stored(int number = 1) {
        Record r;
        EXPECT_TRUE(m_store.openTable(tables::kSysPara, tables::kAccessPassword));
        EXPECT_TRUE(m_store.goTo(number));
        r.passMark = m_store.readNumber(field::kPassMark);
        r.familiarSeconds = m_store.readNumber(field::kFamiliarTime);
        r.examMinutes = m_store.readNumber(field::kExamTime);
        r.autoNext = m_store.readText(field::kAutoNext);
        r.hint = m_store.readText(field::kAnswerHint);
        r.keypad = m_store.readText(field::kKeypadSwitch);
        r.codes.clear();
        for (std::string_view key : tables::hotkeyFields())
            r.codes.push_back(m_store.readInt16(key));
        r.readAloud = m_store.readText(field::kReadAloud);
        r.shuffleOptions = m_store.readText(field::kShuffleOptions);
        m_store.closeAllTables();
        return r;
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
};

TEST_F(SettingsStore, LoadsNumbersAsWholeNumbersAndLeavesNoTableOpen) {
    // 7.9 loads as 7, so a fraction is dropped, and a negative time is kept as it is.
    makeSysPara({{.passMark = 85, .familiarSeconds = 7.9, .examMinutes = -2}});
    const config::LoadResult loaded = config::loadSettings(m_store);

    ASSERT_TRUE(loaded.settings);
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_EQ(loaded.settings->passMark, 85);
    EXPECT_EQ(loaded.settings->familiarSeconds, 7);
    EXPECT_EQ(loaded.settings->examMinutes, -2);
    EXPECT_EQ(
        std::vector<int>(loaded.settings->hotkeyCodes.begin(), loaded.settings->hotkeyCodes.end()),
        kStoredCodes);
    EXPECT_EQ(m_store.currentTableName(), "");
}

// One text stored into all five switch fields, with what the four 是/否 switches and the keypad
// switch should then read.
struct ChoiceCase {
    const char* stored;
    bool autoNextSet;  // as 自动跳题, 答案提示, 语音朗读 and 选项乱序
    bool keypadOn;     // as 小键盘开关
};

class ChoiceTexts : public SettingsStore, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTexts, OnlyTheExactTextCountsAsSet) {
    const ChoiceCase c = GetParam();
    makeSysPara({{.autoNext = c.stored,
                  .hint = c.stored,
                  .keypad = c.stored,
                  .readAloud = c.stored,
                  .shuffleOptions = c.stored}});
    const config::LoadResult loaded = config::loadSettings(m_store);

    ASSERT_TRUE(loaded.settings);
    EXPECT_EQ(loaded.settings->autoNextOn(), c.autoNextSet);
    EXPECT_EQ(loaded.settings->hintTicked(), c.autoNextSet);
    EXPECT_EQ(loaded.settings->readAloudOn(), c.autoNextSet);
    EXPECT_EQ(loaded.settings->shuffleOptionsOn(), c.autoNextSet);
    EXPECT_EQ(loaded.settings->keypadOn(), c.keypadOn);
}

// Only exactly "是" sets the four switches, and only exactly "0" turns the keypad on; a trailing
// blank, "00" and " 0" do not count.
INSTANTIATE_TEST_SUITE_P(
    Settings, ChoiceTexts,
    ::testing::Values(ChoiceCase{"是", true, false}, ChoiceCase{"否", false, false},
                      ChoiceCase{"", false, false}, ChoiceCase{"是 ", false, false},
                      ChoiceCase{"yes", false, false}, ChoiceCase{"0", false, true},
                      ChoiceCase{"1", false, false}, ChoiceCase{"00", false, false},
                      ChoiceCase{" 0", false, false}));

TEST_F(SettingsStore, StoresEverythingWithTheKeypadOn) {
    // The stored switch texts start as odd values, so the checks show the store writing "是", "否"
    // and "0" rather than keeping what was there.
    makeSysPara({{.autoNext = "x", .hint = "", .keypad = "1"}});
    SystemParameters settings = config::initialSettings();
    settings.familiarSeconds = 3;
    settings.examMinutes = 0;
    settings.passMark = 120;  // above the full score: taken as it is
    settings.setAutoNext(true);
    settings.setHintTicked(false);
    settings.setKeypadOn(true);
    settings.setReadAloud(true);
    settings.setShuffleOptions(false);
    settings.hotkeyCodes[7] = 97;  // the same code twice: taken as it is

    const config::StoreResult result = config::storeSettings(m_store, settings);

    EXPECT_EQ(result.outcome, StoreOutcome::Stored);
    EXPECT_EQ(result.messages, std::vector<std::string_view>{text::kRestartNeeded});
    const Record r = stored();
    EXPECT_EQ(r.familiarSeconds, 3);
    EXPECT_EQ(r.examMinutes, 0);
    EXPECT_EQ(r.passMark, 120);
    EXPECT_EQ(r.autoNext, "是");
    EXPECT_EQ(r.hint, "否");
    EXPECT_EQ(r.keypad, "0");
    // The default codes with the eighth replaced; all eleven are written because the keypad is on.
    EXPECT_EQ(r.codes, (std::vector<int>{97, 98, 99, 100, 101, 102, 107, 97, 109, 106, 111}));
    EXPECT_EQ(r.readAloud, "是");
    EXPECT_EQ(r.shuffleOptions, "否");
    EXPECT_EQ(m_store.currentTableName(), "");
}

// A school's sys_para written before the two switches existed.
TEST_F(SettingsStore, AnOlderTableShowsTheNewSwitchesOffAndTakesThemAfterItsUpgrade) {
    // This layout lacks the read-aloud and shuffle fields, so loading shows both switches off.
    makeSysPara({{.passMark = 70}}, testsupport::sysParaVersion1Layout());
    const config::LoadResult loaded = config::loadSettings(m_store);
    ASSERT_TRUE(loaded.settings);
    EXPECT_FALSE(loaded.settings->readAloudOn());
    EXPECT_FALSE(loaded.settings->shuffleOptionsOn());

    SystemParameters settings = *loaded.settings;
    settings.setReadAloud(false);
    settings.setShuffleOptions(true);
    const config::StoreResult result = config::storeSettings(m_store, settings);

    EXPECT_EQ(result.outcome, StoreOutcome::Stored);
    const Record r = stored();
    // Values not changed in the window come back as loaded, and the codes stay the stored ones.
    EXPECT_EQ(r.passMark, 70);
    EXPECT_EQ(r.codes, kStoredCodes);
    EXPECT_EQ(r.readAloud, "否");
    EXPECT_EQ(r.shuffleOptions, "是");
    // After the store the table carries the current layout version and field list, so it was
    // upgraded before the write.
    ASSERT_TRUE(m_store.openTable(tables::kSysPara, tables::kAccessPassword));
    EXPECT_EQ(m_store.layoutVersion(), tables::kSysParaLayoutVersion);
    EXPECT_EQ(m_store.fields(), tables::sysParaLayout());
    m_store.closeAllTables();
}

TEST_F(SettingsStore, KeypadOffWritesOnlyTheSwitchAndKeepsTheStoredCodes) {
    // The stored keypad is on ("0") and the new settings turn it off: the switch becomes "1" and
    // the codes stay. The other fields are still written, such as familiarSeconds 5 from
    // initialSettings.
    makeSysPara({{.keypad = "0"}});
    SystemParameters settings = config::initialSettings();  // codes differ from kStoredCodes
    settings.setKeypadOn(false);
    settings.setAutoNext(false);
    settings.setHintTicked(true);

    ASSERT_EQ(config::storeSettings(m_store, settings).outcome, StoreOutcome::Stored);

    const Record r = stored();
    EXPECT_EQ(r.keypad, "1");
    EXPECT_EQ(r.codes, kStoredCodes);
    EXPECT_EQ(r.autoNext, "否");
    EXPECT_EQ(r.hint, "是");
    EXPECT_EQ(r.familiarSeconds, 5);
}

TEST_F(SettingsStore, SeveralRecordsAreReportedAndOnlyTheFirstIsUsed) {
    // Two records with different pass marks show which record each call uses; the second must keep
    // 60.
    makeSysPara({{.passMark = 70}, {.passMark = 60}});

    const config::LoadResult loaded = config::loadSettings(m_store);
    ASSERT_TRUE(loaded.settings);
    EXPECT_EQ(loaded.settings->passMark, 70);
    EXPECT_EQ(loaded.messages, std::vector<std::string_view>{text::kRecordCountWrong});

    SystemParameters settings = *loaded.settings;
    settings.passMark = 99;
    const config::StoreResult result = config::storeSettings(m_store, settings);
    EXPECT_EQ(result.outcome, StoreOutcome::Stored);
    EXPECT_EQ(result.messages,
              (std::vector<std::string_view>{text::kRecordCountWrong, text::kRestartNeeded}));
    EXPECT_EQ(stored(1).passMark, 99);
    EXPECT_EQ(stored(2).passMark, 60);
}

TEST_F(SettingsStore, AnEmptyTableGivesNothingToEditAndTakesNoWrite) {
    // An empty table, not a missing one.
    makeSysPara({});

    const config::LoadResult loaded = config::loadSettings(m_store);
    EXPECT_FALSE(loaded.settings);
    EXPECT_EQ(loaded.messages, std::vector<std::string_view>{text::kRecordCountWrong});

    const config::StoreResult result = config::storeSettings(m_store, config::initialSettings());
    EXPECT_EQ(result.outcome, StoreOutcome::TableUnusable);
    EXPECT_EQ(result.messages, std::vector<std::string_view>{text::kRecordCountWrong});
    ASSERT_TRUE(m_store.openTable(tables::kSysPara, tables::kAccessPassword));
    // Still zero records: the store did not append one.
    EXPECT_EQ(m_store.recordCount(), 0);
}

TEST_F(SettingsStore, ATableThatDoesNotOpenIsReportedAndNothingIsCreated) {
    // A plain table of that name does not open with the access password.
    ASSERT_TRUE(m_store.createTable("other", tables::sysParaLayout()));
    ASSERT_TRUE(m_store.openTable("other"));

    const config::LoadResult loaded = config::loadSettings(m_store);
    EXPECT_FALSE(loaded.settings);
    EXPECT_EQ(loaded.messages, std::vector<std::string_view>{text::kOpenFailed});
    EXPECT_EQ(m_store.currentTableName(), "");

    const config::StoreResult result = config::storeSettings(m_store, config::initialSettings());
    EXPECT_EQ(result.outcome, StoreOutcome::TableUnusable);
    EXPECT_EQ(result.messages, std::vector<std::string_view>{text::kOpenFailed});
    // Neither call created sys_para.
    EXPECT_EQ(m_store.probeTable(tables::kSysPara), store::RecordStore::FileKind::Missing);
}

TEST_F(SettingsStore, AFailedWriteLeavesTheWholeRecordAsItWas) {
    // A table whose last hotkey field has another name is of no layout the
    // programs know: it cannot be upgraded, and it cannot take the write.
    std::vector<store::FieldDef> layout = testsupport::sysParaVersion1Layout();
    layout.back().name = "交卷键";
    // One record with Record's defaults, so its pass mark is 80.
    makeSysPara({Record{}}, layout);
    SystemParameters settings = config::initialSettings();
    settings.setKeypadOn(true);
    settings.passMark = 1;

    const config::StoreResult result = config::storeSettings(m_store, settings);

    EXPECT_EQ(result.outcome, StoreOutcome::WriteFailed);
    EXPECT_EQ(result.messages, std::vector<std::string_view>{text::kStoreFailed});
    // The pass mark, in the same record as the refused code write, is still 80, so the write was
    // all or nothing.
    EXPECT_EQ(stored().passMark, 80);
    EXPECT_EQ(m_store.currentTableName(), "");
}

struct NumberCase {
    const char* text;
    int number;
};

class BoxNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(BoxNumbers, ReadsWholeNumbersAndZeroForAnythingElse) {
    EXPECT_EQ(config::wholeNumber(GetParam().text), GetParam().number);
}

// "+-4" is refused, "40000" is clamped to 32767, and a number too large even for long long is
// clamped to -32768.
INSTANTIATE_TEST_SUITE_P(Settings, BoxNumbers,
                         ::testing::Values(NumberCase{"45", 45}, NumberCase{"-3", -3},
                                           NumberCase{"+4", 4}, NumberCase{"", 0},
                                           NumberCase{"-", 0}, NumberCase{"+-4", 0},
                                           NumberCase{"1a", 0}, NumberCase{"1.5", 0},
                                           NumberCase{"40000", 32767},
                                           NumberCase{"-99999999999999999999999", -32768}));

// "" reads as 0, so stepping it up gives 1; at either end of the 16-bit range a step stays put.
TEST(SpinStep, CountsThroughZeroAndStopsAtTheEdgesOfTheRange) {
    EXPECT_EQ(config::stepped("1", -1), 0);
    EXPECT_EQ(config::stepped("0", -1), -1);
    EXPECT_EQ(config::stepped("", 1), 1);
    EXPECT_EQ(config::stepped("32767", 1), 32767);
    EXPECT_EQ(config::stepped("-32768", -1), -32768);
}

}  // namespace
