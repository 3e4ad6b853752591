/*
 * Checks how Condition values match a record: numbers equal within a small tolerance, text and
 * bytes exactly, false for mismatched kinds and missing fields, field against field, record
 * positions, text containment, and combinations with ! && and ||. Each case runs on a one-record
 * table twice, with pictures in the records and apart, and through countWhere, countEach and
 * copyRecords, which must all agree. A second test checks record-number conditions on a table
 * whose stored order no longer follows its ids. The last test pins toInt16's truncation and
 * clamping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::TempDir;

// One record whose fields hold: 类号 3 (stored as 3.0), 内容 "甲", 图片 {7},
// 正确答案 "A", 答案 "A", 编号 2.5. Each case counts whether it matches.
struct ConditionCase {
    const char* name;
    Condition condition;
    bool matches;
};

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

// Whichever way the store keeps pictures, and whichever operation tests the
// condition: a count, counts of several at once, a copy.
TEST_P(ConditionTest, MatchesAsDocumented) {
    // The table holds one record, so each operation must find exactly 1 or 0.
    const std::int64_t expected = GetParam().matches ? 1 : 0;
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "pictures apart" : "pictures in the records");
        TempDir dir;
        RecordStore store(dir.path());
        ASSERT_TRUE(apart ? store.createTableOfKind("t", tables::kBankKind)
                          : store.createTable("t", tables::bankLayout()));
        ASSERT_TRUE(store.openTable("t"));
        // Values follow the bank layout's column order: 编号 2.5, 内容, 答案, 正确答案, 图片, 题型 1, 程度 0, 类号
        // 3.0.
        ASSERT_TRUE(store.appendRecord({2.5, "甲", "A", "A", Bytes{7}, 1, 0, 3.0}));
        EXPECT_EQ(store.countWhere(GetParam().condition), expected);
        EXPECT_EQ(store.countEach({GetParam().condition}), std::vector<std::int64_t>{expected});
        // The copy must hold exactly the matching records, so its count equals the same 0 or 1.
        ASSERT_TRUE(store.copyRecords("copy", GetParam().condition));
        ASSERT_TRUE(store.openTable("copy"));
        EXPECT_EQ(store.recordCount(), expected);
    }
}

// The numeric cases bound the tolerance: 3.00000009 (off by 9e-8) counts as equal, 3.0000002 (off
// by 2e-7) does not. So Less 3.00000005 is false, because 3 is within tolerance and not strictly
// less, while GreaterOrEqual 3.00000005 is true. A kind mismatch is false for Equal and NotEqual
// alike, and a missing field is false for any comparison, while its negation is true. An empty
// needle matches any text field, but never a number or missing field. In AndOr, the first conjunct
// fails on 内容 and the second carries the result.
const ConditionCase kCases[] = {
    {"NumberEqualsItsIntegerForm", Condition::fieldEquals("类号", 3), true},
    {"WithinToleranceIsEqual", Condition::fieldEquals("类号", 3.00000009), true},
    {"BeyondToleranceIsNot", Condition::fieldEquals("类号", 3.0000002), false},
    {"NotEqualWithinToleranceIsFalse", Condition::fieldNotEquals("类号", 2.99999995), false},
    {"NotEqualBeyondTolerance", Condition::fieldNotEquals("类号", 4), true},
    {"LessIsStrictBeyondTolerance", Condition::field("类号", Compare::Less, 3.00000005), false},
    {"Less", Condition::field("类号", Compare::Less, 3.1), true},
    {"GreaterOrEqualWithinTolerance", Condition::field("类号", Compare::GreaterOrEqual, 3.00000005),
     true},
    {"FractionalNumber", Condition::fieldEquals("编号", 2.5), true},
    {"TextExact", Condition::fieldEquals("内容", "甲"), true},
    {"TextIsCaseAndByteExact", Condition::fieldEquals("答案", "a"), false},
    {"TextAgainstNumberFieldIsFalse", Condition::fieldEquals("类号", "3"), false},
    {"NotEqualOfAnotherKindIsFalse", Condition::fieldNotEquals("类号", "3"), false},
    {"MissingFieldIsFalse", Condition::fieldEquals("没有", 1), false},
    {"NotOfMissingFieldIsTrue", !Condition::fieldEquals("没有", 1), true},
    {"BytesEqual", Condition::fieldEquals("图片", Bytes{7}), true},
    {"BytesHaveNoOrder", Condition::field("图片", Compare::Less, Bytes{8}), false},
    {"TwoFieldsEqual", Condition::fields("答案", Compare::Equal, "正确答案"), true},
    {"TwoFieldsOfDifferentKinds", Condition::fields("答案", Compare::Equal, "类号"), false},
    {"RecordNumber", Condition::recordNumber(Compare::Equal, 1), true},
    {"RecordNumberBeyond", Condition::recordNumber(Compare::Greater, 1), false},
    {"TextContains", Condition::textContains("正确答案", "A"), true},
    {"TextContainsIsByteExact", Condition::textContains("答案", "a"), false},
    {"EveryTextContainsEmpty", Condition::textContains("内容", ""), true},
    {"NumberFieldContainsNothing", Condition::textContains("编号", "2"), false},
    {"MissingFieldContainsNothing", Condition::textContains("没有", ""), false},
    {"AndOr",
     (Condition::fieldEquals("类号", 3) && Condition::fieldEquals("内容", "乙")) ||
         Condition::fieldEquals("答案", "A"),
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConditionTest, ::testing::ValuesIn(kCases), testsupport::ByName());

// Record numbers are positions, whatever ids the records have: here some
// were removed and some moved in front, below every id given before.
TEST(RecordNumbers, AreCountedInStoredOrderOnAndOffTheRecords) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(testsupport::makeBank(store, "t", testsupport::numberedQuestions(7)));
    ASSERT_TRUE(store.openTable("t"));
    ASSERT_TRUE(store.removeWhere(Condition::recordNumber(Compare::Equal, 3)));
    ASSERT_TRUE(store.insertRecord(0, testsupport::question(0, "q0", 1)));
    ASSERT_TRUE(store.insertRecord(1, testsupport::question(0, "q00", 1)));
    // Seven records, one removed and two inserted, leave eight.
    const std::int64_t count = store.recordCount();
    ASSERT_EQ(count, 8);
    const std::vector<std::pair<Compare, bool (*)(std::int64_t, std::int64_t)>> ops = {
        {Compare::Equal, [](std::int64_t p, std::int64_t n) { return p == n; }},
        {Compare::NotEqual, [](std::int64_t p, std::int64_t n) { return p != n; }},
        {Compare::Less, [](std::int64_t p, std::int64_t n) { return p < n; }},
        {Compare::LessOrEqual, [](std::int64_t p, std::int64_t n) { return p <= n; }},
        {Compare::Greater, [](std::int64_t p, std::int64_t n) { return p > n; }},
        {Compare::GreaterOrEqual, [](std::int64_t p, std::int64_t n) { return p >= n; }},
    };
    // Each operator is tried against numbers below, inside and beyond positions 1..8.
    for (const auto& [op, holds] : ops) {
        for (const std::int64_t n : {-1, 0, 1, 2, 5, 8, 9}) {
            SCOPED_TRACE("operator " + std::to_string(static_cast<int>(op)) + ", number " +
                         std::to_string(n));
            std::int64_t expected = 0;
            std::int64_t first = 0;
            // Counting down leaves `first` at the lowest matching position, where findNext from
            // the first record must stop. For example, Greater with n 5 gives positions 6, 7 and
            // 8: expected 3, first 6.
            for (std::int64_t position = count; position >= 1; --position)
                if (holds(position, n)) {
                    ++expected;
                    first = position;
                }
            const auto condition = Condition::recordNumber(op, n);
            // Makes "t" current again, since the previous pass left "copy" as the current table.
            ASSERT_TRUE(store.selectTable("t"));
            EXPECT_EQ(store.countWhere(condition), expected);
            EXPECT_EQ(store.countEach({condition}), std::vector<std::int64_t>{expected});
            store.goFirst();
            EXPECT_EQ(store.findNext(condition), first > 0);
            // With no match, findNext returns false and leaves the position one past the last
            // record: 9 here.
            EXPECT_EQ(store.recordNumber(), first > 0 ? first : count + 1);
            ASSERT_TRUE(store.copyRecords("copy", condition));
            ASSERT_TRUE(store.openTable("copy"));
            EXPECT_EQ(store.recordCount(), expected);
        }
    }
}

// Unlike conditions, no tolerance applies: 2.9999999999 truncates to 2. Values beyond the 16-bit
// range clamp to its limits, and NaN gives 0.
TEST(ValueTest, ToInt16TruncatesTowardZeroAndClamps) {
    EXPECT_EQ(toInt16(3.9), 3);
    EXPECT_EQ(toInt16(-3.9), -3);
    EXPECT_EQ(toInt16(2.9999999999), 2);
    EXPECT_EQ(toInt16(1e9), 32767);
    EXPECT_EQ(toInt16(-1e9), -32768);
    EXPECT_EQ(toInt16(std::nan("")), 0);
}

}  // namespace
}  // namespace store
