// Insert, append, delete, range delete, copy and paste: what they leave in
// the bank, where the editor then stands, and that they give exactly what
// the long way through the scratch tables gives.
#include <gtest/gtest.h>

#include <fstream>

#include "bankedit/logic/record_editing.h"
#include "bankedit/logic/test_bank.h"
#include "store/fault_env.h"
#include "store/fault_points.h"

namespace bankedit {
namespace {

using store::Compare;
using store::Condition;
using test::kBank;
using test::oneToN;
using test::serials;
using test::texts;
using testsupport::TempDir;
using Strings = std::vector<std::string>;
namespace tables = store::tables;

// The operations the long way: records behind the insertion point cut out
// into jiaxiao_ins and appended back, a range cut out into tmp, numbering
// record by record. The editor must leave every bank exactly as these do.
namespace longway {

// Selects records whose 编号 is at least a, so records are chosen by serial, not by position.
Condition serialFrom(double a) {
    return Condition::field("编号", Compare::GreaterOrEqual, a);
}

// Writes 1..n from the first record, skipping after each one except the last, so it ends on the
// last record. An empty table gets no writes.
void renumber(store::RecordStore& s) {
    s.goFirst();
    const auto n = s.recordCount();
    for (std::int64_t i = 1; i <= n; ++i) {
        ASSERT_TRUE(s.writeFields({{"编号", static_cast<double>(i)}}));
        if (i < n)
            s.skip();
    }
}

// Cuts everything behind record r into kInsertTail, purges it from the bank, appends the clipboard
// or one new record, appends the tail back, renumbers and goes to r + 1. For example, at 5 of 10,
// records 6..10 move out, the new record becomes 6, and the old ones return as 7..11.
void insertAfterCurrent(store::RecordStore& s, bool paste) {
    const auto r = s.recordNumber();
    const auto behind = Condition::recordNumber(Compare::Greater, r);
    ASSERT_TRUE(s.copyRecords(tables::kInsertTail, behind));
    s.markDeleted(behind);
    ASSERT_TRUE(s.purge());
    if (paste) {
        ASSERT_TRUE(s.appendFrom(tables::kClipboard));
    } else {
        ASSERT_TRUE(s.appendRecord({static_cast<double>(r + 1)}));
    }
    ASSERT_TRUE(s.appendFrom(tables::kInsertTail));
    renumber(s);
    ASSERT_TRUE(s.goTo(r + 1));
}

void deleteCurrent(store::RecordStore& s) {
    const auto r = s.recordNumber();
    s.markDeleted();
    ASSERT_TRUE(s.purge());
    renumber(s);
    // An emptied bank has no record 1: the table stands at its end, as the
    // editor's does.
    static_cast<void>(s.goTo(r == 1 ? 1 : r - 1));
}

// Works on 编号, not positions. Every record with serial >= a moves to kDeleteTail, those there with
// serial <= b are purged, and the rest are appended back. With kHandEdited and 3..5, serials
// 9,4,4,6,7,8,3,12.7 move out; 4, 4 and 3 are dropped; and q3, q6, q7, q8, q10 follow q1, q2.
void deleteRange(store::RecordStore& s, double a, double b) {
    const std::string bank = s.currentTableName();
    ASSERT_TRUE(s.copyRecords(tables::kDeleteTail, serialFrom(a)));
    s.markDeleted(serialFrom(a));
    ASSERT_TRUE(s.purge());
    ASSERT_TRUE(s.openTable(tables::kDeleteTail));
    s.markDeleted(Condition::field("编号", Compare::LessOrEqual, b));
    ASSERT_TRUE(s.purge());
    // selectTable makes the bank current again while kDeleteTail stays open for appendFrom, and it
    // is closed only afterwards.
    ASSERT_TRUE(s.selectTable(bank));
    ASSERT_TRUE(s.appendFrom(tables::kDeleteTail));
    s.closeTable(tables::kDeleteTail);
    renumber(s);
    static_cast<void>(s.goTo(1));  // as above, when the range took every record
}

}  // namespace longway

enum class Op { Insert, Paste, Delete, Range };

// The serials makeBank leaves: 1..10 in record order.
const std::vector<double> kInOrder = oneToN(10);
// As a user may leave them by typing into 编号 and saving: duplicates, a
// fraction, numbers out of order.
const std::vector<double> kHandEdited = {1, 2, 9, 4, 4, 6, 7, 8, 3, 12.7};

// serials points at one of the two layouts; first and last are read only for Op::Range.
struct LongWayCase {
    const char* name;
    Op op;
    const std::vector<double>* serials;
    std::int64_t at;             // the record the editor stands on
    double first = 0, last = 0;  // range delete
};

class SameAsTheLongWayTest : public ::testing::TestWithParam<LongWayCase> {
protected:
    // Both stores go through the same steps: serials set, the record(s) with 编号 4 copied to the
    // clipboard, then standing on `at`.
    void prepare(store::RecordStore& s) {
        ASSERT_TRUE(testsupport::makeBank(s, kBank, test::bankQuestions()));
        ASSERT_TRUE(openBankAt(s, kBank, 1));
        test::setSerials(s, *GetParam().serials);
        ASSERT_TRUE(copyToClipboard(s, 4));
        ASSERT_TRUE(s.goTo(GetParam().at));
    }
};

TEST_P(SameAsTheLongWayTest, LeavesTheBankAndThePositionAsTheLongWayDoes) {
    const auto& c = GetParam();
    // Separate directories keep the two stores' tables and clipboards from sharing files.
    TempDir fastDir, longDir;
    store::RecordStore fast(fastDir.path()), slow(longDir.path());
    prepare(fast);
    prepare(slow);
    switch (c.op) {
        case Op::Insert:
            EXPECT_EQ(insertEmptyRecord(fast), Edit::Done);
            longway::insertAfterCurrent(slow, false);
            break;
        case Op::Paste:
            EXPECT_EQ(pasteClipboard(fast), Edit::Done);
            longway::insertAfterCurrent(slow, true);
            break;
        case Op::Delete:
            EXPECT_EQ(deleteCurrentRecord(fast), Edit::Done);
            longway::deleteCurrent(slow);
            break;
        case Op::Range:
            EXPECT_EQ(deleteRange(fast, c.first, c.last), Edit::Done);
            longway::deleteRange(slow, c.first, c.last);
            break;
    }
    // Texts are compared first so a mismatch prints readably. The full snapshot, the 1..N
    // numbering and the position must match too.
    EXPECT_EQ(texts(fast), texts(slow));
    EXPECT_TRUE(test::snapshot(fast) == test::snapshot(slow));
    EXPECT_EQ(serials(fast), oneToN(static_cast<std::size_t>(fast.recordCount())));
    EXPECT_EQ(fast.recordNumber(), slow.recordNumber());
}

// The hand-edited layout has two records with 编号 4, so "PasteTwoRecordsNumberedAlike" pastes both.
// Reversed, fractional and out-of-range bounds exercise deleteRange's serial comparisons.
const LongWayCase kLongWayCases[] = {
    {"InsertOnFirst", Op::Insert, &kInOrder, 1},
    {"InsertOnFifth", Op::Insert, &kInOrder, 5},
    {"InsertOnNinth", Op::Insert, &kInOrder, 9},
    {"InsertOnLast", Op::Insert, &kInOrder, 10},
    {"InsertAmongHandEditedNumbers", Op::Insert, &kHandEdited, 5},
    {"PasteOnFirst", Op::Paste, &kInOrder, 1},
    {"PasteOnFifth", Op::Paste, &kInOrder, 5},
    {"PasteOnLast", Op::Paste, &kInOrder, 10},
    {"PasteTwoRecordsNumberedAlike", Op::Paste, &kHandEdited, 8},
    {"DeleteFirst", Op::Delete, &kInOrder, 1},
    {"DeleteSeventh", Op::Delete, &kInOrder, 7},
    {"DeleteLast", Op::Delete, &kInOrder, 10},
    {"DeleteAmongHandEditedNumbers", Op::Delete, &kHandEdited, 3},
    {"Range3To5", Op::Range, &kInOrder, 4, 3, 5},
    {"RangeReversed", Op::Range, &kInOrder, 4, 5, 3},
    {"RangeAll", Op::Range, &kInOrder, 4, 1, 10},
    {"RangeBelowTheFirst", Op::Range, &kInOrder, 4, 0, 2},
    {"RangePastTheLast", Op::Range, &kInOrder, 4, 9, 20},
    {"RangeOfFractions", Op::Range, &kInOrder, 4, 2.5, 4.5},
    {"RangeHandEdited3To5", Op::Range, &kHandEdited, 4, 3, 5},
    {"RangeHandEditedReversed", Op::Range, &kHandEdited, 4, 5, 3},
    {"RangeHandEdited3To8", Op::Range, &kHandEdited, 4, 3, 8},
    {"RangeHandEditedSingle", Op::Range, &kHandEdited, 4, 4, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, SameAsTheLongWayTest, ::testing::ValuesIn(kLongWayCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// m_faults is declared before m_store because the store is built holding its address, so some
// tests can make a chosen step fail.
class EditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeBank(m_store, kBank, test::bankQuestions()));
        ASSERT_TRUE(openBankAt(m_store, kBank, 1));
    }
    std::string shownText() {
        const auto fields = readRecord(m_store);
        return fields ? fields->text : "<none>";
    }
    TempDir m_dir;
    store::FaultEnv m_faults;
    store::RecordStore m_store{m_dir.path(), {.env = &m_faults}};
};

// The cases the editor's users know, as they see them.
struct EditCase {
    const char* name;
    std::int64_t at;
    Edit (*edit)(store::RecordStore&);
    Strings expected;
    std::int64_t shown;
};

class EditCaseTest : public EditsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCaseTest, LeavesTheBankNumberedAndShowsTheRightRecord) {
    const auto& c = GetParam();
    ASSERT_TRUE(m_store.goTo(c.at));
    EXPECT_EQ(c.edit(m_store), Edit::Done);
    EXPECT_EQ(texts(m_store), c.expected);
    EXPECT_EQ(serials(m_store), oneToN(c.expected.size()));
    EXPECT_EQ(m_store.recordNumber(), c.shown);
    // shown is 1-based, so it is lowered by one to index expected.
    EXPECT_EQ(shownText(), c.expected[static_cast<std::size_t>(c.shown - 1)]);
}

// Copies the record with serial 4, then pastes after record 9, so q4 appears as record 10 and is
// shown.
Edit copyFourthPasteOnNinth(store::RecordStore& s) {
    if (!copyToClipboard(s, 4))
        return Edit::Failed;
    if (!s.goTo(9))
        return Edit::Failed;
    return pasteClipboard(s);
}

Edit range3To5(store::RecordStore& s) {
    return deleteRange(s, 3, 5);
}

// Traced outcomes: insert shows the new record after the current one, and delete shows the record
// before, or record 1 when the first is deleted. A range delete shows record 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditCaseTest,
    ::testing::Values(
        EditCase{"InsertOnFifth",
                 5,
                 insertEmptyRecord,
                 {"q1", "q2", "q3", "q4", "q5", "", "q6", "q7", "q8", "q9", "q10"},
                 6},
        EditCase{"InsertOnLast",
                 10,
                 insertEmptyRecord,
                 {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10", ""},
                 11},
        EditCase{"Append",
                 3,
                 appendEmptyRecord,
                 {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10", ""},
                 11},
        EditCase{"DeleteFirst",
                 1,
                 deleteCurrentRecord,
                 {"q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10"},
                 1},
        EditCase{"DeleteSeventh",
                 7,
                 deleteCurrentRecord,
                 {"q1", "q2", "q3", "q4", "q5", "q6", "q8", "q9", "q10"},
                 6},
        EditCase{"Range3To5", 8, range3To5, {"q1", "q2", "q6", "q7", "q8", "q9", "q10"}, 1},
        EditCase{"CopyFourthPasteOnNinth",
                 4,
                 copyFourthPasteOnNinth,
                 {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q4", "q10"},
                 10}),
    [](const auto& instance) { return std::string(instance.param.name); });

// On record 4 the records in front move, on record 7 those behind.
TEST_F(EditsTest, AnInsertedRecordIsEmptyAndTheMovedOnesKeepEveryField) {
    // The insert at 7 runs on the bank already changed by the insert at 4.
    for (std::int64_t at : {4, 7}) {
        ASSERT_TRUE(m_store.goTo(at));
        ASSERT_EQ(insertEmptyRecord(m_store), Edit::Done);
        const auto empty = readRecord(m_store);
        ASSERT_TRUE(empty);
        // The new record's 编号 is at + 1. Every other field is empty or zero.
        EXPECT_EQ(empty->serial, at + 1);
        EXPECT_EQ(empty->text, "");
        EXPECT_EQ(empty->correctAnswer, "");
        EXPECT_EQ(empty->category, 0);
        EXPECT_EQ(empty->type, 0);
        EXPECT_TRUE(empty->picture.empty());
    }
    // Every surviving question n keeps what bankQuestions gave it: pictureOf(n), the answer 'A' +
    // (n-1)%4 and the category (n-1)%3+1. For example, q6 keeps answer 'B' and category 3.
    for (const auto& row : m_store.readRows({"内容", "图片", "正确答案", "类号"})) {
        if (row[0].text().empty())
            continue;
        // Texts have the form "qN", so the number starts after the first character.
        const int n = std::stoi(row[0].text().substr(1));
        EXPECT_EQ(row[1].bytes(), test::pictureOf(n)) << n;
        EXPECT_EQ(row[2].text(), std::string(1, static_cast<char>('A' + (n - 1) % 4))) << n;
        EXPECT_EQ(row[3].number(), (n - 1) % 3 + 1) << n;
    }
}

// In an empty bank delete reports DeleteFailed, and paste with no clipboard succeeds but adds
// nothing. Insert and append each create record 1 with serial 1, delete empties the bank again,
// and a range delete on it still reports Done.
TEST_F(EditsTest, AnEmptyBankGetsItsFirstRecordFromInsertAppendOrPasteAndLosesItByDelete) {
    ASSERT_TRUE(m_store.createTable("jiaxiao-M", tables::bankLayout()));
    ASSERT_TRUE(openBankAt(m_store, "jiaxiao-M", 1));
    EXPECT_EQ(deleteCurrentRecord(m_store), Edit::DeleteFailed);
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);  // nothing was ever copied
    EXPECT_EQ(m_store.recordCount(), 0);
    for (auto edit : {insertEmptyRecord, appendEmptyRecord}) {
        ASSERT_EQ(edit(m_store), Edit::Done);
        EXPECT_EQ(m_store.recordCount(), 1);
        EXPECT_EQ(readRecord(m_store)->serial, 1);
        ASSERT_EQ(deleteCurrentRecord(m_store), Edit::Done);
        EXPECT_FALSE(readRecord(m_store).has_value());
        EXPECT_EQ(m_store.recordCount(), 0);
    }
    EXPECT_EQ(deleteRange(m_store, 1, 5), Edit::Done);
}

TEST_F(EditsTest, PasteTakesTheClipboardOfAnotherBankAndAnEarlierRun) {
    // The clipboard is filled from a three-question jiaxiao-M bank. A separate store then pastes
    // it into kBank, so the clipboard outlives both the bank it came from and the store that made
    // it.
    ASSERT_TRUE(testsupport::makeBank(m_store, "jiaxiao-M", test::bankQuestions(3)));
    ASSERT_TRUE(openBankAt(m_store, "jiaxiao-M", 1));
    ASSERT_TRUE(copyToClipboard(m_store, 2));
    {
        store::RecordStore later(m_dir.path());
        ASSERT_TRUE(openBankAt(later, kBank, 1));
        // Pasting on record 1 puts q2 at 2 and stands there. The second paste goes after that, to
        // record 3.
        ASSERT_EQ(pasteClipboard(later), Edit::Done);
        ASSERT_EQ(pasteClipboard(later), Edit::Done);
        EXPECT_EQ(later.recordNumber(), 3);
        EXPECT_EQ(texts(later), (Strings{"q1", "q2", "q2", "q2", "q3", "q4", "q5", "q6", "q7", "q8",
                                         "q9", "q10"}));
    }
    // A copy of a number no record has leaves an empty clipboard.
    ASSERT_TRUE(copyToClipboard(m_store, 99));
    ASSERT_TRUE(openBankAt(m_store, kBank, 5));
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);
    // Pasting the empty clipboard leaves the count at the 12 the two pastes made.
    EXPECT_EQ(m_store.recordCount(), 12);
}

TEST_F(EditsTest, PasteWithoutAClipboardOnlyRenumbers) {
    // Serials 1, 2 and 30 on the first records show the renumbering that paste still performs.
    test::setSerials(m_store, {1, 2, 30});
    ASSERT_TRUE(m_store.goTo(5));
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);
    EXPECT_EQ(texts(m_store),
              (Strings{"q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8", "q9", "q10"}));
    EXPECT_EQ(serials(m_store), oneToN(10));
    // Even with nothing pasted, the editor moves to the record after the one it stood on.
    EXPECT_EQ(shownText(), "q6");
    ASSERT_TRUE(m_store.goTo(10));
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);
    EXPECT_EQ(shownText(), "q10");  // no record after the last to stand on
}

TEST_F(EditsTest, AnUnreadableClipboardIsReportedAndChangesNothing) {
    test::setSerials(m_store, {1, 2, 30});
    // The clipboard's file is overwritten with text that is no table, so reading it fails.
    std::ofstream(m_store.tablePath(tables::kClipboard)) << "not a table";
    ASSERT_TRUE(m_store.goTo(5));
    const auto before = test::snapshot(m_store);
    EXPECT_EQ(pasteClipboard(m_store), Edit::ScratchFailed);
    // The hand-set serials are not renumbered either, and the position stays on q5.
    EXPECT_TRUE(test::snapshot(m_store) == before);
    EXPECT_EQ(shownText(), "q5");
}

TEST_F(EditsTest, AFailedCopyKeepsTheOldClipboard) {
    ASSERT_TRUE(copyToClipboard(m_store, 4));
    // failAt makes the kReplace step fail, so the copy of 7 reports failure and the clipboard
    // still holds q4.
    m_faults.failAt(store::points::kReplace);
    EXPECT_FALSE(copyToClipboard(m_store, 7));
    m_faults.setHook(nullptr);
    ASSERT_TRUE(m_store.goTo(1));
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);
    EXPECT_EQ(shownText(), "q4");
}

TEST_F(EditsTest, CopyTakesTheStoredRecordNotTheScreen) {
    ASSERT_TRUE(m_store.goTo(4));
    auto shown = readRecord(m_store);
    shown->text = "typed but not saved";
    // The copy is chosen by serial and read from the stored record, so the unsaved text change is
    // not copied.
    ASSERT_TRUE(copyToClipboard(m_store, shown->serial));
    EXPECT_EQ(shownText(), "q4");  // the position stays
    ASSERT_EQ(pasteClipboard(m_store), Edit::Done);
    EXPECT_EQ(shownText(), "q4");
}

TEST_F(EditsTest, RenumberWritesRecordNumbersAndEndsOnTheLast) {
    test::setSerials(m_store, kHandEdited);
    // Renumbering walks the bank like longway::renumber and leaves the position on the last
    // record.
    ASSERT_TRUE(renumberRecords(m_store));
    EXPECT_EQ(serials(m_store), oneToN(10));
    EXPECT_EQ(m_store.recordNumber(), 10);
}

}  // namespace
}  // namespace bankedit
