// Inserting in the middle, removing with reordering, numbering and column
// reads: the operations the bank editor builds on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::makeBank;
using testsupport::numberedQuestions;
using testsupport::question;
using testsupport::TempDir;
using testsupport::texts;
using Strings = std::vector<std::string>;

Strings numbered(int from, int to) {
    Strings result;
    for (int i = from; i <= to; ++i)
        result.push_back("q" + std::to_string(i));
    return result;
}

Strings concat(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ReorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(10)));
        ASSERT_TRUE(m_store.openTable("bank"));
    }
    TempDir m_dir;
    FaultEnv m_faults;
    RecordStore m_store{m_dir.path(), {.env = &m_faults}};
};

// After record `after` of ten, in front of it, at and past the end: the
// short head moves for small `after`, the short tail for large ones.
class InsertPlaceTest : public ReorderTest, public ::testing::WithParamInterface<int> {};

TEST_P(InsertPlaceTest, LandsAfterTheRecordAndKeepsEveryOtherInOrder) {
    const int after = GetParam();
    ASSERT_TRUE(m_store.goTo(3));
    ASSERT_TRUE(m_store.insertRecord(after, question(0, "new", 1)));
    const int at = std::min(after, 10);
    EXPECT_EQ(texts(m_store), concat(concat(numbered(1, at), {"new"}), numbered(at + 1, 10)));

    ASSERT_TRUE(m_store.goTo(at + 1));
    EXPECT_EQ(m_store.readText("正确答案"), "A");
    EXPECT_EQ(m_store.readNumber("类号"), 1);
    m_store.closeAllTables();
    ASSERT_TRUE(m_store.openTable("bank"));  // the order is the file's, not a cache
    EXPECT_EQ(m_store.recordCount(), 11);
    ASSERT_TRUE(m_store.appendRecord(question(0, "last", 1)));
    m_store.goLast();
    EXPECT_EQ(m_store.readText("内容"), "last");
}

INSTANTIATE_TEST_SUITE_P(Places, InsertPlaceTest, ::testing::Values(0, 1, 4, 5, 6, 9, 10, 25));

TEST_F(ReorderTest, ThePositionFollowsItsRecordWhicheverSideMoves) {
    ASSERT_TRUE(m_store.goTo(2));
    ASSERT_TRUE(m_store.insertRecord(1, question(0, "front", 1)));  // the head moves
    EXPECT_EQ(m_store.readText("内容"), "q2");
    EXPECT_EQ(m_store.recordNumber(), 3);
    ASSERT_TRUE(m_store.goTo(10));
    ASSERT_TRUE(m_store.insertRecord(8, question(0, "back", 1)));  // the tail moves
    EXPECT_EQ(m_store.readText("内容"), "q9");
    EXPECT_EQ(m_store.recordNumber(), 11);
}

// Another store standing on a record that moved must lose it, never find a
// different record under its old id; ids given out in front are remembered
// even when the records holding them are removed again.
TEST_F(ReorderTest, MovedAndRemovedIdsAreNeverGivenAgain) {
    RecordStore other(m_dir.path());
    ASSERT_TRUE(other.openTable("bank"));
    ASSERT_TRUE(m_store.insertRecord(1, question(0, "a", 1)));  // q1 moves in front
    ASSERT_TRUE(m_store.removeWhere(Condition::recordNumber(Compare::Equal, 1)));  // q1 goes
    ASSERT_TRUE(other.goTo(1));  // stands on "a", the lowest id now
    ASSERT_EQ(other.readText("内容"), "a");
    ASSERT_TRUE(m_store.removeWhere(Condition::fieldEquals("内容", "a")));
    ASSERT_TRUE(m_store.insertRecord(0, question(0, "b", 1)));
    ASSERT_TRUE(m_store.insertRecord(0, question(0, "c", 1)));
    EXPECT_FALSE(other.onRecord());
    EXPECT_EQ(other.readText("内容"), "");
    EXPECT_EQ(texts(m_store), concat({"c", "b"}, numbered(2, 10)));

    ASSERT_TRUE(other.goTo(10));  // q10, the highest id
    ASSERT_TRUE(m_store.removeWhere(Condition::fieldEquals("内容", "q10")));
    ASSERT_TRUE(m_store.insertRecord(10, question(0, "d", 1)));
    ASSERT_TRUE(m_store.insertRecord(9, question(0, "e", 1)));  // the tail, q9 and d, moves up
    EXPECT_FALSE(other.onRecord());
    EXPECT_EQ(other.readText("内容"), "");
    EXPECT_EQ(texts(m_store), concat(concat({"c", "b"}, numbered(2, 8)), {"e", "q9", "d"}));
}

// Both marks are 32-bit: when one side would run out of ids the other side
// moves, and when both would the insert fails rather than wrap around.
TEST_F(ReorderTest, IdsNeverRunPastWhatTheFileCanRemember) {
    auto setMarks = [&](std::int64_t highestRemoved, std::int64_t lowestGiven) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_store.tablePath("bank").c_str(), &db), SQLITE_OK);
        const std::string sql = "PRAGMA user_version = " + std::to_string(highestRemoved) +
                                "; PRAGMA application_id = " + std::to_string(lowestGiven);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    constexpr std::int64_t kMax = 2147483647;
    constexpr std::int64_t kMin = -2147483648LL;
    setMarks(kMax - 2, kMin + 2);
    EXPECT_FALSE(m_store.insertRecord(8, question(0, "new", 1)));
    EXPECT_EQ(texts(m_store), numbered(1, 10));
    setMarks(kMax - 2, kMin + 20);  // the tail is shorter, but only the head fits
    ASSERT_TRUE(m_store.insertRecord(8, question(0, "new", 1)));
    EXPECT_EQ(texts(m_store), concat(concat(numbered(1, 8), {"new"}), numbered(9, 10)));
}

TEST_F(ReorderTest, InsertFromCopiesAnotherTablesRecordsInTheirOrder) {
    ASSERT_TRUE(makeBank(m_store, "clip", numberedQuestions(3)));
    ASSERT_TRUE(m_store.openTable("bank"));
    ASSERT_TRUE(m_store.insertFrom(2, "clip", Condition::field("编号", Compare::Greater, 1)));
    EXPECT_EQ(texts(m_store), concat(concat(numbered(1, 2), {"q2", "q3"}), numbered(3, 10)));
    ASSERT_TRUE(m_store.insertFrom(9, "clip"));
    EXPECT_EQ(m_store.recordCount(), 15);
    EXPECT_FALSE(m_store.insertFrom(1, "missing"));
    EXPECT_FALSE(m_store.insertFrom(1, "bank"));
    EXPECT_EQ(m_store.recordCount(), 15);
}

struct RemoveCase {
    const char* name;
    std::vector<double> serials;  // 编号 of q1..q10
    double first, last;           // remove first <= 编号 <= last, send 编号 >= first back
    Strings expected;
};

class RemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveTest, GivesWhatCuttingOutAndAppendingBackGives) {
    const auto& c = GetParam();
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(10)));
    ASSERT_TRUE(store.openTable("bank"));
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(store.goTo(i));
        ASSERT_TRUE(store.writeFields({{"编号", c.serials[static_cast<std::size_t>(i - 1)]}}));
    }
    const auto from = Condition::field("编号", Compare::GreaterOrEqual, c.first);
    ASSERT_TRUE(
        store.removeWhere(from && Condition::field("编号", Compare::LessOrEqual, c.last), from));
    EXPECT_EQ(texts(store), c.expected);
}

const RemoveCase kRemoveCases[] = {
    {"InOrder", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3, 5, concat(numbered(1, 2), numbered(6, 10))},
    {"ReversedRangeKeepsTheOrder", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5, 3, numbered(1, 10)},
    {"HighNumbersInFrontGoBehind",
     {9, 2, 3, 4, 5, 6, 7, 8, 1, 10},
     3,
     5,
     {"q2", "q9", "q1", "q6", "q7", "q8", "q10"}},
    {"ReversedRangeStillSendsHighNumbersBack",
     {1, 8, 3, 4, 5, 6, 7, 2, 9, 10},
     6,
     2,
     {"q1", "q3", "q4", "q5", "q8", "q2", "q6", "q7", "q9", "q10"}},
    {"Tolerance",
     {1, 2, 2.99999999, 4, 5.00000001, 6, 7, 8, 9, 10},
     3,
     5,
     concat(numbered(1, 2), numbered(6, 10))},
    {"Everything", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 10, {}},
    {"Nothing", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 20, 30, numbered(1, 10)},
};

INSTANTIATE_TEST_SUITE_P(Cases, RemoveTest, ::testing::ValuesIn(kRemoveCases),
                         testsupport::ByName());

TEST_F(ReorderTest, RemovingTheCurrentRecordHandsThePositionOn) {
    ASSERT_TRUE(m_store.goTo(4));
    ASSERT_TRUE(m_store.removeWhere(Condition::recordNumber(Compare::Equal, 4)));
    EXPECT_EQ(m_store.readText("内容"), "q5");
    m_store.goLast();
    ASSERT_TRUE(m_store.removeWhere(Condition::recordNumber(Compare::Equal, 9)));
    EXPECT_TRUE(m_store.atEnd());
    EXPECT_FALSE(m_store.onRecord());
}

TEST_F(ReorderTest, NumberRecordsWritesPositionsOverAnyValue) {
    ASSERT_TRUE(m_store.goTo(3));
    ASSERT_TRUE(m_store.writeFields({{"编号", 12.7}}));
    ASSERT_TRUE(m_store.removeWhere(Condition::recordNumber(Compare::Equal, 1)));
    ASSERT_TRUE(m_store.numberRecords("编号"));
    std::vector<double> serials;
    for (const auto& row : m_store.readRows({"编号"}))
        serials.push_back(row[0].number());
    EXPECT_EQ(serials, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(m_store.numberRecords("内容"));
    EXPECT_FALSE(m_store.numberRecords("没有"));
}

TEST_F(ReorderTest, ReadRowsGivesTheAskedFieldsOfTheMatchingRecords) {
    const auto rows = m_store.readRows({"内容", "没有", "类号"}, Condition::fieldEquals("类号", 2));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][0].text(), "q5");
    EXPECT_TRUE(rows[1][1].isNull());
    EXPECT_EQ(rows[1][2].number(), 2);
}

// A step that fails half-way leaves the table as it was, the position on
// its record, and the next operation working.
TEST_F(ReorderTest, AFailedStepLeavesTheTableAsItWas) {
    for (std::string_view failing :
         {points::kMove, points::kInsert, points::kRemove, points::kCommit, points::kFileWrite}) {
        SCOPED_TRACE(failing);
        m_faults.failAt(failing);
        ASSERT_TRUE(m_store.goTo(2));
        EXPECT_FALSE(m_store.insertRecord(5, question(0, "new", 1)) &&
                     m_store.removeWhere(Condition::fieldEquals("内容", "q9"),
                                         Condition::fieldEquals("内容", "q1")));
        m_faults.setHook(nullptr);
        EXPECT_EQ(m_store.readText("内容"), "q2");
        ASSERT_TRUE(m_store.removeWhere(Condition::fieldEquals("内容", "new")));
        EXPECT_EQ(texts(m_store), numbered(1, 10));
    }
}

}  // namespace
}  // namespace store
