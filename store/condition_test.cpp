#include <gtest/gtest.h>

#include <cmath>

#include "store/record_store.h"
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

TEST_P(ConditionTest, MatchesAsDocumented) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(store.createTable("t", tables::bankLayout()));
    ASSERT_TRUE(store.openTable("t"));
    ASSERT_TRUE(store.appendRecord({2.5, "甲", "A", "A", Bytes{7}, 1, 0, 3.0}));
    EXPECT_EQ(store.countWhere(GetParam().condition), GetParam().matches ? 1 : 0);
}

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
