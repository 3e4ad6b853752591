/*
 * Checks the read of sys_para against a stored record and an empty table, and the reading of the
 * switch texts by each predicate of SystemParameters. The read must close every table again, give
 * 16-bit numbers cut toward zero and capped at the largest 16-bit value, and give nullopt only
 * when the table does not open. One parametrized suite sets all five switch texts at once and
 * compares every predicate with the expected readings of the client and the settings window.
 */
#include "config/logic/system_parameters.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/tables.h"
#include "testsupport/tables.h"

namespace {

namespace tables = store::tables;
using config::SystemParameters;

TEST(SystemParameters, ReadsTheSealedRecordTruncatingNumbers) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    // No sys_para exists yet, so the open fails and the read gives nullopt, not empty values.
    EXPECT_EQ(config::readSystemParameters(store), std::nullopt);

    ASSERT_TRUE(
        store.createTable(tables::kSysPara, tables::sysParaLayout(), tables::kAccessPassword));
    ASSERT_TRUE(store.openTable(tables::kSysPara, tables::kAccessPassword));
    // The values follow the table's field order: the seventh, "0", is the keypad switch, then the
    // eleven hotkeys, then the two switches of version 2. 90.9 reads as 90 and -3.7 as -3, so
    // numbers are cut toward zero, not floored.
    std::vector<store::Value> record = {"测试驾校", 90.9, -3.7, 45.0, "是", "否", "0"};
    for (int i = 0; i < 11; ++i)
        record.emplace_back(97.0 + i);
    // 100000 reads back as 32767 below, the 16-bit maximum, and not as the wrapped -31072.
    record.back() = 100000.0;  // beyond 16 bits
    record.emplace_back("是");
    record.emplace_back("否");
    ASSERT_TRUE(store.appendRecord(record));
    store.closeAllTables();

    const auto contents = config::readSystemParameters(store);
    ASSERT_TRUE(contents);
    const SystemParameters& parameters = contents->values;
    // The read leaves no table current.
    EXPECT_EQ(store.currentTableName(), "");
    EXPECT_EQ(contents->recordCount, 1);
    EXPECT_EQ(parameters.schoolName, "测试驾校");
    EXPECT_EQ(parameters.passMark, 90);
    EXPECT_EQ(parameters.familiarSeconds, -3);
    EXPECT_EQ(parameters.examMinutes, 45);
    EXPECT_EQ(
        std::vector<std::int16_t>(parameters.hotkeyCodes.begin(), parameters.hotkeyCodes.end()),
        (std::vector<std::int16_t>{97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 32767}));
    EXPECT_TRUE(parameters.keypadOn());
    EXPECT_FALSE(parameters.hintShown());
    EXPECT_EQ(parameters.autoNext, "是");
    EXPECT_EQ(parameters.answerHint, "否");
    EXPECT_TRUE(parameters.readAloudOn());
    EXPECT_FALSE(parameters.shuffleOptionsOn());
}

TEST(SystemParameters, ATableWithoutRecordsGivesEmptyValues) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    ASSERT_TRUE(
        store.createTable(tables::kSysPara, tables::sysParaLayout(), tables::kAccessPassword));

    const auto contents = config::readSystemParameters(store);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->recordCount, 0);
    // A table without records gives a default SystemParameters; only recordCount 0 tells this
    // apart from a record whose fields are all empty or 0.
    EXPECT_EQ(contents->values, SystemParameters{});
    EXPECT_EQ(store.currentTableName(), "");
}

// The client and the settings window read the same texts; each keeps its
// own reading of 答案提示.
struct SwitchCase {
    const char* name;
    const char* stored;
    bool set;  // 自动跳题, 语音朗读, 选项乱序 on, 答案提示 ticked in the settings window
    bool hintShown;  // by the client
    bool keypadOn;
};

class SwitchTexts : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTexts, OnlyTheExactTextCountsAndTheClientHidesTheHintOnlyForNo) {
    const SwitchCase& c = GetParam();
    SystemParameters parameters;
    // Every switch gets the same text, so one row checks all six predicates.
    parameters.autoNext = parameters.answerHint = parameters.keypadSwitch = c.stored;
    parameters.readAloud = parameters.shuffleOptions = c.stored;
    EXPECT_EQ(parameters.autoNextOn(), c.set);
    EXPECT_EQ(parameters.readAloudOn(), c.set);
    EXPECT_EQ(parameters.shuffleOptionsOn(), c.set);
    EXPECT_EQ(parameters.hintTicked(), c.set);
    EXPECT_EQ(parameters.hintShown(), c.hintShown);
    EXPECT_EQ(parameters.keypadOn(), c.keypadOn);
}

// "" shows the hint to the client but leaves the box clear; "0" turns only the keypad on; "1", the
// keypad-off text, sets nothing.
INSTANTIATE_TEST_SUITE_P(SystemParameters, SwitchTexts,
                         ::testing::Values(SwitchCase{"yes", "是", true, true, false},
                                           SwitchCase{"no", "否", false, false, false},
                                           SwitchCase{"empty", "", false, true, false},
                                           SwitchCase{"zero", "0", false, true, true},
                                           SwitchCase{"one", "1", false, true, false}),
                         testsupport::ByName());

}  // namespace
