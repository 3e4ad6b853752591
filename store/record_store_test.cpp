/*
 * Tests RecordStore through its public calls: each test builds tables with the testsupport helpers
 * in a fresh temporary directory, opens them and checks positions, counts, reads and writes,
 * deletion, copies and transactions. The expectations rest on the helper banks giving records
 * "q1".."qN" in 内容, with 编号 equal to the record's number and 类号 cycling 1, 2, 3. CopyInOrderTest
 * runs each of its cases twice: once with the source at rest, once with a write of the source
 * pending in an open transaction.
 */
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "store/tables.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::makeBank;
using testsupport::numberedQuestions;
using testsupport::question;
using testsupport::TempDir;
using testsupport::texts;
using Strings = std::vector<std::string>;

// m_dir is declared before m_store, so the directory exists when the store is built and is removed
// only after the store is destroyed.
class RecordStoreTest : public ::testing::Test {
protected:
    TempDir m_dir;
    RecordStore m_store{m_dir.path()};
};

// Positions belong to the open table, not to the store: switching tables with openTable or
// selectTable must not reset or share them.
TEST_F(RecordStoreTest, OpeningMakesCurrentAndEachTableKeepsItsPosition) {
    ASSERT_TRUE(makeBank(m_store, "a", numberedQuestions(5)));
    ASSERT_TRUE(makeBank(m_store, "b", numberedQuestions(5)));
    ASSERT_TRUE(m_store.openTable("a"));
    EXPECT_EQ(m_store.recordNumber(), 1);
    ASSERT_TRUE(m_store.goTo(4));
    ASSERT_TRUE(m_store.openTable("b"));
    EXPECT_EQ(m_store.currentTableName(), "b");
    EXPECT_EQ(m_store.recordNumber(), 1);
    m_store.skip(2);
    ASSERT_TRUE(m_store.selectTable("a"));
    EXPECT_EQ(m_store.recordNumber(), 4);
    EXPECT_EQ(m_store.readText("内容"), "q4");
    ASSERT_TRUE(m_store.selectTable("b"));
    EXPECT_EQ(m_store.readText("内容"), "q3");

    // After closeAllTables there is no current table, so selecting a closed name fails and
    // counting gives 0.
    m_store.closeAllTables();
    EXPECT_EQ(m_store.currentTableName(), "");
    EXPECT_FALSE(m_store.selectTable("a"));
    EXPECT_EQ(m_store.recordCount(), 0);
}

// Walks both edges: skip past either end stops just outside the records, and a read there gives
// the field kind's empty value.
TEST_F(RecordStoreTest, PositionsBeforeFirstAndAfterLast) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(3)));
    ASSERT_TRUE(m_store.openTable("bank"));
    EXPECT_FALSE(m_store.atBeginning());
    m_store.skip(-1);
    EXPECT_TRUE(m_store.atBeginning());
    EXPECT_EQ(m_store.recordNumber(), 0);
    EXPECT_EQ(m_store.readText("内容"), "");
    m_store.skip();
    EXPECT_EQ(m_store.readText("内容"), "q1");

    m_store.goLast();
    EXPECT_FALSE(m_store.atEnd());
    m_store.skip();
    EXPECT_TRUE(m_store.atEnd());
    // After the last of 3 records the number is count + 1, that is 4.
    EXPECT_EQ(m_store.recordNumber(), 4);
    m_store.skip(5);  // further past the end stays just after it
    m_store.skip(-1);
    EXPECT_EQ(m_store.readText("内容"), "q3");

    // goTo refuses 0 and 9 but still moves: before the first record for 0 and after the last for 9
    // on a table of 3.
    EXPECT_FALSE(m_store.goTo(0));
    EXPECT_TRUE(m_store.atBeginning());
    EXPECT_FALSE(m_store.goTo(9));
    EXPECT_TRUE(m_store.atEnd());
    EXPECT_TRUE(m_store.goTo(2));
    EXPECT_EQ(m_store.readNumber("编号"), 2);
}

// An empty table stands at both ends at once, so nothing can be written and no search can succeed.
TEST_F(RecordStoreTest, EmptyTableIsAtBothEnds) {
    ASSERT_TRUE(m_store.createTable("empty", tables::bankLayout()));
    ASSERT_TRUE(m_store.openTable("empty"));
    EXPECT_TRUE(m_store.atBeginning());
    EXPECT_TRUE(m_store.atEnd());
    EXPECT_EQ(m_store.recordCount(), 0);
    EXPECT_FALSE(m_store.writeFields({{"答案", "A"}}));
    EXPECT_FALSE(m_store.findNext(Condition::fieldEquals("类号", 1)));
}

TEST_F(RecordStoreTest, CountWhere) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(10)));
    ASSERT_TRUE(m_store.openTable("bank"));
    EXPECT_EQ(m_store.countWhere(), m_store.recordCount());
    // With 类号 cycling 1, 2, 3 over 10 records, 类号 1 holds records 1, 4, 7 and 10 (4), adding 类号
    // 2's 2, 5 and 8 gives 7, the negation leaves 6, and numbers 8 to 10 give 3.
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals("类号", 1)), 4);
    EXPECT_EQ(
        m_store.countWhere(Condition::fieldEquals("类号", 1) || Condition::fieldEquals("类号", 2)),
        7);
    EXPECT_EQ(m_store.countWhere(!Condition::fieldEquals("类号", 1)), 6);
    EXPECT_EQ(m_store.countWhere(Condition::recordNumber(Compare::GreaterOrEqual, 8)), 3);
    // countEach returns one count per condition, in the order given; 类号 9 matches nothing and
    // gives 0 rather than being dropped.
    EXPECT_EQ(
        m_store.countEach({Condition::fieldEquals("类号", 1), Condition::fieldEquals("类号", 9),
                           Condition::recordNumber(Compare::LessOrEqual, 2)}),
        (std::vector<std::int64_t>{4, 0, 2}));
}

// The search is inclusive of the current record, so calling findNext twice without moving finds
// the same record.
TEST_F(RecordStoreTest, FindNextSearchesFromTheCurrentRecordOnAndEndsAfterTheLast) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(9)));
    ASSERT_TRUE(m_store.openTable("bank"));
    const auto category2 = Condition::fieldEquals("类号", 2);
    ASSERT_TRUE(m_store.findNext(category2));
    EXPECT_EQ(m_store.recordNumber(), 2);
    ASSERT_TRUE(m_store.findNext(category2));  // inclusive: stays
    EXPECT_EQ(m_store.recordNumber(), 2);
    m_store.skip();
    ASSERT_TRUE(m_store.findNext(category2));
    // From record 3 the next 类号 2 is record 5, since 类号 runs 1, 2, 3, 1, 2, ...
    EXPECT_EQ(m_store.recordNumber(), 5);
    ASSERT_TRUE(m_store.goTo(9));
    // Record 9 has 类号 3 and nothing follows, so the search fails and leaves the position after the
    // last record.
    EXPECT_FALSE(m_store.findNext(category2));
    EXPECT_TRUE(m_store.atEnd());
    EXPECT_FALSE(m_store.writeFields({{"编号", 8888}}));  // the draw's extra picks take nothing
}

TEST_F(RecordStoreTest, WritesAreAllOrNothingAndChecked) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(3)));
    ASSERT_TRUE(m_store.openTable("bank"));
    ASSERT_TRUE(m_store.goTo(2));
    EXPECT_TRUE(m_store.writeFields({{"答案", "C"}, {"程度", 1}}));
    EXPECT_EQ(m_store.readText("答案"), "C");
    EXPECT_EQ(m_store.readInt16("程度"), 1);

    // A missing field or a value of the wrong kind leaves the record as it was.
    EXPECT_FALSE(m_store.writeFields({{"答案", "D"}, {"没有", "x"}}));
    // The text "1" is refused for the number field 程度 even though it looks numeric; kinds must
    // match exactly, and the valid 答案 change in the same call is not written either.
    EXPECT_FALSE(m_store.writeFields({{"答案", "D"}, {"程度", "1"}}));
    EXPECT_EQ(m_store.readText("答案"), "C");

    EXPECT_TRUE(m_store.readField("没有").isNull());
    // Reading a field as another kind gives that kind's empty value: 0 for a text field, "" for a
    // number field.
    EXPECT_EQ(m_store.readNumber("答案"), 0);  // asked as the wrong kind
    EXPECT_EQ(m_store.readText("程度"), "");

    // From record 2, skipping 5 lands after the last record, so the write is refused; record 1
    // shows it was never touched.
    m_store.skip(5);
    EXPECT_FALSE(m_store.writeFields({{"答案", "B"}}));
    ASSERT_TRUE(m_store.goTo(1));
    EXPECT_EQ(m_store.readText("答案"), "");
}

TEST_F(RecordStoreTest, WriteFieldsOnAllRecordsClearsAnswersAtOnce) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(4)));
    ASSERT_TRUE(m_store.openTable("bank"));
    for (m_store.goFirst(); !m_store.atEnd(); m_store.skip())
        ASSERT_TRUE(m_store.writeFields({{"答案", "B"}}));
    ASSERT_TRUE(m_store.goTo(2));
    // The all-records write ignores the position: every 答案 is cleared, and the position stays on
    // record 2.
    ASSERT_TRUE(m_store.writeFields(true, {{"答案", ""}}));
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals("答案", "")), 4);
    EXPECT_EQ(m_store.recordNumber(), 2);
}

TEST_F(RecordStoreTest, WriteRecordLeavesOmittedValuesAndAppendFillsTheRestEmpty) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(2)));
    ASSERT_TRUE(m_store.openTable("bank"));
    ASSERT_TRUE(m_store.goTo(2));
    // writeRecord assigns by position in stored order; by the reads below, the second and fourth
    // values land in 内容 and 正确答案, and the nullopt slots keep 类号 at 2.
    ASSERT_TRUE(m_store.writeRecord({std::nullopt, Value("新内容"), std::nullopt, Value("D")}));
    EXPECT_EQ(m_store.readText("内容"), "新内容");
    EXPECT_EQ(m_store.readText("正确答案"), "D");
    EXPECT_EQ(m_store.readNumber("类号"), 2);
    // Nine values exceed the bank's fields, so nothing is written.
    EXPECT_FALSE(m_store.writeRecord(std::vector<std::optional<Value>>(9, Value(1))));

    ASSERT_TRUE(m_store.appendRecord({3, "第三题"}));
    EXPECT_EQ(m_store.recordNumber(), 2);  // appending does not move
    m_store.goLast();
    EXPECT_EQ(m_store.recordNumber(), 3);
    EXPECT_EQ(m_store.readText("内容"), "第三题");
    EXPECT_EQ(m_store.readText("正确答案"), "");
    EXPECT_TRUE(m_store.readBytes("图片").empty());
    // The 3 went into the first field, not 类号, so 类号 is left empty and reads 0.
    EXPECT_EQ(m_store.readNumber("类号"), 0);
    // A text value for the number first field is refused, and the count stays at 3.
    EXPECT_FALSE(m_store.appendRecord({"not a number"}));
    EXPECT_EQ(m_store.recordCount(), 3);
}

TEST_F(RecordStoreTest, TextFullOfQuotesAndSqlIsPlainText) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(1)));
    ASSERT_TRUE(m_store.openTable("bank"));
    // Quotes, semicolons, backslash and the LIKE wildcards % and _ must be stored and compared as
    // literal text.
    const std::string nasty = "x'); DROP TABLE records; --\" 'a' ; \"\" % _ \\";
    ASSERT_TRUE(m_store.appendRecord(question(2, nasty, 7)));
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals("内容", nasty)), 1);
    ASSERT_TRUE(m_store.findNext(Condition::fieldEquals("内容", nasty)));
    EXPECT_EQ(m_store.readText("内容"), nasty);
    // If "%" were treated as a pattern it would match every record; equality must find none.
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals("内容", "%")), 0);
    EXPECT_EQ(m_store.recordCount(), 2);
}

TEST_F(RecordStoreTest, MarkAndPurge) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(6)));
    ASSERT_TRUE(m_store.openTable("bank"));

    // A condition that matches nothing leaves purge with no work, and all 6 records remain.
    m_store.markDeleted(Condition::fieldEquals("类号", 99));
    ASSERT_TRUE(m_store.purge());
    EXPECT_EQ(m_store.recordCount(), 6);

    // Without a condition only the current record goes; the rest renumber.
    ASSERT_TRUE(m_store.goTo(3));
    m_store.markDeleted();
    EXPECT_EQ(m_store.recordCount(), 6);  // marked records stay until purged
    ASSERT_TRUE(m_store.purge());
    EXPECT_EQ(texts(m_store), (Strings{"q1", "q2", "q4", "q5", "q6"}));

    // After q3 went, the order is q1 q2 q4 q5 q6, so record 4 is q5.
    ASSERT_TRUE(m_store.goTo(4));                            // q5
    m_store.markDeleted(Condition::fieldEquals("类号", 1));  // q1, q4
    ASSERT_TRUE(m_store.purge());
    // Removing q1 and q4 leaves q2 q5 q6; the position follows q5 to its new number 2.
    EXPECT_EQ(m_store.recordNumber(), 2);
    EXPECT_EQ(m_store.readText("内容"), "q5");
    ASSERT_TRUE(m_store.goTo(1));
    m_store.markDeleted();
    ASSERT_TRUE(m_store.purge());
    // q2 was the current record and is gone; the position moves to its follower q5, now record 1.
    EXPECT_EQ(m_store.readText("内容"), "q5");  // the position moved on to the next record

    // Ids of removed records are not handed out again.
    m_store.goLast();
    m_store.markDeleted();
    ASSERT_TRUE(m_store.purge());
    ASSERT_TRUE(m_store.appendRecord(question(9, "new", 1)));
    EXPECT_EQ(texts(m_store), (Strings{"q5", "new"}));
}

TEST_F(RecordStoreTest, CopiesReplaceTheTargetKeepValuesAndDoNotOpenIt) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(6)));
    ASSERT_TRUE(makeBank(m_store, "target", numberedQuestions(1)));
    ASSERT_TRUE(m_store.openTable("bank"));
    ASSERT_TRUE(m_store.goTo(2));
    // Record 2 has 类号 2, so these values belong to the first record the filtered copy takes.
    ASSERT_TRUE(m_store.writeFields({{"图片", Bytes{1, 2, 3}}, {"答案", "B"}}));

    // The target's earlier single record is replaced, not appended to, and the target stays
    // unopened.
    ASSERT_TRUE(m_store.copyRecords("target", Condition::fieldEquals("类号", 2)));
    EXPECT_FALSE(m_store.isOpen("target"));
    EXPECT_EQ(m_store.currentTableName(), "bank");
    ASSERT_TRUE(m_store.openTable("target"));
    EXPECT_EQ(texts(m_store), (Strings{"q2", "q5"}));
    m_store.goFirst();
    EXPECT_EQ(m_store.readBytes("图片"), (Bytes{1, 2, 3}));
    EXPECT_EQ(m_store.readText("答案"), "B");
    EXPECT_EQ(m_store.readNumber("编号"), 2);
    EXPECT_EQ(m_store.fields(), tables::bankLayout());

    ASSERT_TRUE(m_store.selectTable("bank"));
    // copyStructure replaces the target again: the same fields, no records.
    ASSERT_TRUE(m_store.copyStructure("target"));
    ASSERT_TRUE(m_store.openTable("target"));
    EXPECT_EQ(m_store.recordCount(), 0);
    EXPECT_EQ(m_store.fields(), tables::bankLayout());
}

TEST_F(RecordStoreTest, AppendFromTestsTheSourceAndKeepsValues) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(6)));
    ASSERT_TRUE(makeBank(m_store, "work", numberedQuestions(1)));
    ASSERT_TRUE(m_store.openTable("work"));
    ASSERT_TRUE(m_store.appendFrom("bank", Condition::fieldEquals("类号", 3)));
    ASSERT_TRUE(m_store.appendFrom("bank", Condition::recordNumber(Compare::Equal, 1)));
    // work starts with q1; 类号 3 adds q3 and q6, and bank's record 1 adds q1.
    EXPECT_EQ(texts(m_store), (Strings{"q1", "q3", "q6", "q1"}));
    ASSERT_TRUE(m_store.goTo(3));
    EXPECT_EQ(m_store.readNumber("编号"), 6);
    EXPECT_FALSE(m_store.appendFrom("missing"));

    // A table appended to itself doubles once, not forever.
    ASSERT_TRUE(m_store.appendFrom("work"));
    EXPECT_EQ(m_store.recordCount(), 8);
}

TEST_F(RecordStoreTest, SortIntoIsStableOnEqualKeys) {
    ASSERT_TRUE(m_store.createTable("paper", tables::bankLayout()));
    ASSERT_TRUE(m_store.openTable("paper"));
    // Stable sort on 题型: the 0s at positions 2, 4, 6 and 7 come first in stored order, then the 1s
    // at 1, 3, 5 and 8.
    const int types[] = {1, 0, 1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(
            m_store.appendRecord(question(i + 1, "p" + std::to_string(i + 1), 1, types[i])));
    ASSERT_TRUE(m_store.sortInto("sorted", "题型"));
    ASSERT_TRUE(m_store.openTable("sorted"));
    EXPECT_EQ(texts(m_store), (Strings{"p2", "p4", "p6", "p7", "p1", "p3", "p5", "p8"}));
    ASSERT_TRUE(m_store.selectTable("paper"));
    // A missing key field makes sortInto fail.
    EXPECT_FALSE(m_store.sortInto("sorted", "没有"));
}

TEST_F(RecordStoreTest, TransactionsCommitOrRollBackEverything) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(4)));
    ASSERT_TRUE(m_store.openTable("bank"));
    {
        // The guard begins a transaction; leaving the block without commit rolls back through its
        // destructor.
        Transaction transaction(m_store);
        ASSERT_TRUE(m_store.appendRecord(question(5, "q5", 1)));
        ASSERT_TRUE(m_store.goTo(1));
        m_store.markDeleted();
        ASSERT_TRUE(m_store.purge());
        // Inside the transaction one append and one purge balance: 4 + 1 - 1 = 4.
        EXPECT_EQ(m_store.recordCount(), 4);
    }  // not committed
    // The rollback brought back both the removed q1 and the order without q5.
    EXPECT_EQ(texts(m_store), (Strings{"q1", "q2", "q3", "q4"}));
    {
        // A second store on the same directory stands in for another process reading the files.
        RecordStore other(m_dir.path());  // another reader sees nothing until commit
        Transaction transaction(m_store);
        ASSERT_TRUE(m_store.appendRecord(question(5, "q5", 1)));
        m_store.closeAllTables();  // pending work survives closing
        ASSERT_TRUE(other.openTable("bank"));
        EXPECT_EQ(other.recordCount(), 4);
        // Committing writes the appended record even though its table was closed; the other store
        // notices the change at its next call.
        ASSERT_TRUE(transaction.commit());
        EXPECT_EQ(other.recordCount(), 5);
    }
    ASSERT_TRUE(m_store.openTable("bank"));
    EXPECT_EQ(m_store.recordCount(), 5);
}

// copyRecords replaces the file of "work" while it is open; selecting it must read the new three
// records instead of the five it had.
TEST_F(RecordStoreTest, ReplacingAnOpenTableIsNoticedAtItsNextUse) {
    ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(3)));
    ASSERT_TRUE(makeBank(m_store, "work", numberedQuestions(5)));
    ASSERT_TRUE(m_store.openTable("work"));
    ASSERT_TRUE(m_store.openTable("bank"));
    ASSERT_TRUE(m_store.copyRecords("work"));
    ASSERT_TRUE(m_store.selectTable("work"));
    EXPECT_EQ(m_store.recordCount(), 3);
    EXPECT_EQ(texts(m_store), (Strings{"q1", "q2", "q3"}));
}

// copyInOrder, with its source at rest (copied inside SQLite) and with a
// write of the source pending (copied record by record): the same copies.
class CopyInOrderTest : public RecordStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // With the parameter set, a transaction stays open for the whole test and record 6's 答案 gets
    // an uncommitted "D", so the copies must carry the pending value; m_pending's destructor rolls
    // it back at teardown.
    void SetUp() override {
        ASSERT_TRUE(makeBank(m_store, "bank", numberedQuestions(6)));
        ASSERT_TRUE(makeBank(m_store, "order", numberedQuestions(1)));
        ASSERT_TRUE(m_store.openTable("bank"));
        if (GetParam()) {
            m_pending.emplace(m_store);
            ASSERT_TRUE(m_store.goTo(6));
            ASSERT_TRUE(m_store.writeFields({{"答案", "D"}}));
        }
    }
    // Reads through a separate store, so each check sees the target's file as it is on disk.
    Strings column(std::string_view table, std::string_view field) {
        RecordStore reader(m_dir.path());
        return reader.openTable(table) ? testsupport::textColumn(reader, field) : Strings{};
    }
    std::vector<int> serials(std::string_view table) {
        RecordStore reader(m_dir.path());
        return reader.openTable(table) ? testsupport::numberColumn(reader, "编号")
                                       : std::vector<int>{};
    }
    std::optional<Transaction> m_pending;
};

TEST_P(CopyInOrderTest, CopiesTheNumberedRecordsInTheirOrder) {
    ASSERT_TRUE(m_store.copyInOrder("order", {3, 1, 3, 6}));
    EXPECT_EQ(column("order", "内容"), (Strings{"q3", "q1", "q3", "q6"}));
    EXPECT_EQ(serials("order"), (std::vector<int>{3, 1, 3, 6}));
    // Only the pending write gives q6's 答案 "D"; the copy at rest sees the stored empty value.
    EXPECT_EQ(column("order", "答案"), (Strings{"", "", "", GetParam() ? "D" : ""}));

    // With a number field, 编号 becomes the position in the copy (1, 2) instead of the source's 5
    // and 2, and every copied 答案 gets "X".
    ASSERT_TRUE(m_store.copyInOrder("order", {5, 2}, "编号", {{"答案", "X"}}));
    EXPECT_EQ(column("order", "内容"), (Strings{"q5", "q2"}));
    EXPECT_EQ(serials("order"), (std::vector<int>{1, 2}));
    EXPECT_EQ(column("order", "答案"), (Strings{"X", "X"}));

    // No numbers still replaces the target, leaving it with no records.
    ASSERT_TRUE(m_store.copyInOrder("order", {}));
    EXPECT_EQ(column("order", "内容"), Strings{});
}

// Each refused call must report InvalidArgument and leave the target holding its single q1 record.
TEST_P(CopyInOrderTest, RefusesWhatDoesNotFitAndLeavesTheTargetAsItWas) {
    const std::vector<std::pair<const char*, std::function<bool(Status*)>>> refused = {
        {"no record 0",
         [&](Status* why) {
             // Number 1 is valid but 0 is not; the whole copy is refused rather than copying a
             // part.
             return m_store.copyInOrder("order", {1, 0}, {}, {}, why);
         }},
        {"no record 7",
         [&](Status* why) { return m_store.copyInOrder("order", {7}, {}, {}, why); }},
        {"numbered in a text field",
         [&](Status* why) { return m_store.copyInOrder("order", {1}, "内容", {}, why); }},
        {"a value of another kind",
         [&](Status* why) {
             return m_store.copyInOrder("order", {1}, {}, {{"编号", "x"}}, why);
         }},
        {"a picture",
         [&](Status* why) {
             // Assigned values may only go to text or number fields, so a byte field is refused.
             return m_store.copyInOrder("order", {1}, {}, {{"图片", Bytes{1}}}, why);
         }},
    };
    for (const auto& [name, copy] : refused) {
        SCOPED_TRACE(name);
        Status why;
        EXPECT_FALSE(copy(&why));
        EXPECT_EQ(why.code(), Status::Code::InvalidArgument) << why.toString();
        EXPECT_EQ(column("order", "内容"), Strings{"q1"});
    }
}

// Names each instance after its source state, so a failing case shows which way it ran.
INSTANTIATE_TEST_SUITE_P(Sources, CopyInOrderTest, ::testing::Bool(), [](const auto& source) {
    return source.param ? "WithAWritePending" : "AtRest";
});

}  // namespace
}  // namespace store
