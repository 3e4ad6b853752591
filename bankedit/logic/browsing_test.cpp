// The editor's reading side: bank choice, categories, the question grid,
// showing and storing a record, stepping, Go and the text search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "bankedit/logic/question_list.h"
#include "bankedit/logic/record_editing.h"
#include "bankedit/logic/test_bank.h"

namespace bankedit {
namespace {

using test::kBank;
using testsupport::TempDir;

// Each test gets a fresh directory holding kBank built from test::bankQuestions() and the numbered
// category table, with the bank already opened at record 1. Every later check starts from this
// state of ten records.
class BrowsingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT_TRUE inside SetUp stops the test before its body runs, so no check ever works on
        // a bank that was only half built.
        ASSERT_TRUE(testsupport::makeBank(m_store, kBank, test::bankQuestions()));
        ASSERT_TRUE(testsupport::makeNumberedCategories(m_store, test::kCategoryNames));
        ASSERT_TRUE(openBankAt(m_store, kBank, 1));
    }
    std::string shownText() {
        const auto fields = readRecord(m_store);
        return fields ? fields->text : "<none>";
    }
    // m_dir is declared before m_store because C++ builds members in declaration order. The
    // store's constructor needs the directory's path to exist.
    TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
};

// Choices 0, 1 and 2 each name their own bank. Every other index, such as 3 and -1, falls back to
// "jiaxiao".
TEST(BankChoiceTest, RadioButtonsPickTheBanksAndAnythingElseTheCarBank) {
    EXPECT_EQ(bankForChoice(0), "jiaxiao");
    EXPECT_EQ(bankForChoice(1), "jiaxiao-M");
    EXPECT_EQ(bankForChoice(2), "jiaxiao-H");
    EXPECT_EQ(bankForChoice(3), "jiaxiao");
    EXPECT_EQ(bankForChoice(-1), "jiaxiao");
}

// serialText is the text as the grid's 编号 cell holds it; start is the record number startRecordFor
// must derive from it.
struct StartCase {
    const char* serialText;
    std::int32_t start;
};

class StartRecordTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartRecordTest, GridSerialGivesTheRecordToOpenAt) {
    EXPECT_EQ(startRecordFor(GetParam().serialText), GetParam().start);
}

// Traced cases: "12.7" truncates to 12, and "0.99999999" truncates to 0, which is raised to 1.
// "-3", "", "编号", "3abc" and "nan" all give 1, so trailing text makes the whole value unusable.
// "1e12" is beyond int32 and is clamped to its maximum rather than wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRecordTest,
    ::testing::Values(StartCase{"编号", 1}, StartCase{"0", 1}, StartCase{"", 1},
                      StartCase{"12.7", 12}, StartCase{"7", 7}, StartCase{"-3", 1},
                      StartCase{"0.99999999", 1}, StartCase{"3abc", 1}, StartCase{"nan", 1},
                      StartCase{"1e12", std::numeric_limits<std::int32_t>::max()}));

// Whole values print with no fraction, and -0.0 prints as "0" with no sign. The last check is a
// round trip: 12.7 becomes the text "12.7", which startRecordFor turns into 12.
TEST(NumberTextTest, IntegersWithoutFractionOthersAsTheyNeed) {
    EXPECT_EQ(numberText(12), "12");
    EXPECT_EQ(numberText(0), "0");
    EXPECT_EQ(numberText(-0.0), "0");
    EXPECT_EQ(numberText(-3), "-3");
    EXPECT_EQ(numberText(12.7), "12.7");
    EXPECT_EQ(numberText(0.1), "0.1");
    EXPECT_EQ(startRecordFor(numberText(12.7)), 12);
}

// The combo item is the truncated category minus one, only when that category lies in 1..count. So
// 3 of 3 gives 2, and 1.9 truncates to 1 and gives 0. Zero, negative, too large, or a box with no
// items all give -1.
TEST(CategoryItemTest, ItemIsTheCategoryLessOneWhenTheBoxHasIt) {
    EXPECT_EQ(categoryItemFor(3, 3), 2);
    EXPECT_EQ(categoryItemFor(1.9, 3), 0);
    EXPECT_EQ(categoryItemFor(0, 3), -1);  // a new empty record: nothing selected
    EXPECT_EQ(categoryItemFor(4, 3), -1);
    EXPECT_EQ(categoryItemFor(-2, 3), -1);
    EXPECT_EQ(categoryItemFor(1, 0), -1);
}

// The banks of the build before hold each picture in its record; choosing
// one converts it, and every field reads as it did.
TEST_F(BrowsingTest, ChoosingAnOlderBankKeepsItsPicturesApartWithEveryFieldAsBefore) {
    // makeBank leaves the bank in the kBankPicturesInRecords layout, so there is something to
    // convert.
    ASSERT_TRUE(m_store.openTable(kBank));
    ASSERT_EQ(m_store.layoutVersion(), store::tables::kBankPicturesInRecords);
    const auto before = test::snapshot(m_store);

    // bringBankUpToDate leaves no table current, so the bank must be reopened before its layout or
    // rows can be read.
    ASSERT_TRUE(bringBankUpToDate(m_store, kBank));
    EXPECT_EQ(m_store.currentTableName(), "");
    ASSERT_TRUE(m_store.openTable(kBank));
    EXPECT_EQ(m_store.layoutVersion(), store::tables::kBankPicturesApart);
    EXPECT_EQ(test::snapshot(m_store), before);
    // Done again, nothing changes.
    ASSERT_TRUE(bringBankUpToDate(m_store, kBank));
    ASSERT_TRUE(m_store.openTable(kBank));
    EXPECT_EQ(test::snapshot(m_store), before);

    // An unknown bank name makes the conversion report failure instead of creating anything.
    EXPECT_FALSE(bringBankUpToDate(m_store, "no-such-bank"));
}

// readCategories gives the fl table's rows in stored order and closes the table afterwards. A
// missing fl file yields an empty list, not an error.
TEST_F(BrowsingTest, CategoriesComeFromFlInOrderAndTablesAreClosedAfter) {
    EXPECT_EQ(readCategories(m_store), test::kCategoryNames);
    EXPECT_EQ(m_store.currentTableName(), "");
    std::filesystem::remove(m_store.tablePath("fl"));
    EXPECT_TRUE(readCategories(m_store).empty());
}

TEST_F(BrowsingTest, QuestionListShowsTheWholeBankOrOneCategoryInStoredOrder) {
    // Record 2 gets the fractional serial 12.7 so the list has to show it through numberText as
    // "12.7".
    ASSERT_TRUE(m_store.goTo(2));
    ASSERT_TRUE(m_store.writeFields({{"编号", 12.7}}));
    const auto all = listQuestions(m_store, kBank, 0);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[1].serial, "12.7");
    EXPECT_EQ(all[9].text, "q10");

    // With categories assigned as (n-1)%3+1, category 2 holds q2, q5 and q8, so its second row is
    // q5.
    const auto second = listQuestions(m_store, kBank, 2);
    ASSERT_EQ(second.size(), 3u);
    // Fields are compared one by one because QuestionRow is only built here to hold the expected
    // values.
    const QuestionRow expected{"2", "5", "1", "q5", "A"};
    EXPECT_EQ(second[1].category, expected.category);
    EXPECT_EQ(second[1].serial, expected.serial);
    EXPECT_EQ(second[1].type, expected.type);
    EXPECT_EQ(second[1].text, expected.text);
    EXPECT_EQ(second[1].correctAnswer, expected.correctAnswer);
    EXPECT_EQ(m_store.currentTableName(), kBank);  // left open for the grid

    // Category 7 matches no record. "jiaxiao-H" was never created in this fixture, so both lists
    // come back empty rather than failing.
    EXPECT_TRUE(listQuestions(m_store, kBank, 7).empty());
    EXPECT_TRUE(listQuestions(m_store, "jiaxiao-H", 0).empty());
}

// The grid's rows read a page at a time give what the whole list gives,
// whatever the order the rows are asked for in and wherever the pages end.
TEST_F(BrowsingTest, QuestionListReadByPagesGivesTheWholeListsRows) {
    // A category of 1.00000001 and a serial of 12.7 on record 4 make the paged reader and the
    // whole-list reader agree on values that are not whole.
    ASSERT_TRUE(m_store.goTo(4));
    ASSERT_TRUE(m_store.writeFields({{"类号", 1.00000001}, {"编号", 12.7}}));
    // Flattens a row into a vector so each comparison covers every cell and prints all of them on
    // a mismatch.
    const auto cells = [](const QuestionRow& row) {
        return std::vector<std::string>{row.category, row.serial, row.type, row.text,
                                        row.correctAnswer};
    };
    // Page sizes 1, 3 and 4 split ten rows at different boundaries, and 256 holds the whole bank
    // in one page. Category 4 is carried by no record, so it checks the empty list.
    for (const std::int64_t pageSize : {1, 3, 4, 256}) {
        for (const int category : {0, 1, 2, 4}) {
            SCOPED_TRACE("page size " + std::to_string(pageSize) + ", category " +
                         std::to_string(category));
            const auto whole = listQuestions(m_store, kBank, category);
            // QuestionList reads rows a page at a time through the store. open() fixes the bank
            // and category, and size() and row(i) are then read from it.
            QuestionList list(m_store, pageSize);
            list.open(kBank, category);
            EXPECT_EQ(m_store.currentTableName(), kBank);
            // size() must count the whole selection before any row is read, because the grid sizes
            // itself from it.
            ASSERT_EQ(list.size(), static_cast<std::int64_t>(whole.size()));
            // Backwards, then forwards: pages are read, dropped and read again.
            for (std::int64_t i = list.size() - 1; i >= 0; --i)
                EXPECT_EQ(cells(list.row(i)), cells(whole[static_cast<std::size_t>(i)])) << i;
            for (std::int64_t i = 0; i < list.size(); ++i)
                EXPECT_EQ(cells(list.row(i)), cells(whole[static_cast<std::size_t>(i)])) << i;
            // Asking for the row just past the end gives a row with empty text instead of failing.
            EXPECT_TRUE(list.row(list.size()).text.empty());
        }
    }
    QuestionList list(m_store);
    list.open(kBank, 0);
    // Reopening on a missing bank after a real one drops the earlier rows, so size() falls to 0
    // and no stale rows remain.
    list.open("jiaxiao-H", 0);
    EXPECT_EQ(list.size(), 0);
}

TEST_F(BrowsingTest, OpeningGoesToTheStartRecordWithinTheBank) {
    // Each pair is a start record and where openBankAt must land. Zero and negative starts go to
    // 1, and 99 is clamped to the last record, 10.
    const std::pair<std::int32_t, std::int64_t> cases[] = {{5, 5}, {0, 1}, {-4, 1}, {99, 10}};
    for (const auto& [start, number] : cases) {
        ASSERT_TRUE(openBankAt(m_store, kBank, start));
        EXPECT_EQ(m_store.recordNumber(), number) << start;
        EXPECT_TRUE(readRecord(m_store).has_value());
    }
    // A missing bank cannot be opened. Once created empty it opens, but nothing can be read, and
    // saving neither succeeds nor appends a record.
    EXPECT_FALSE(openBankAt(m_store, "jiaxiao-M", 1));
    ASSERT_TRUE(m_store.createTable("jiaxiao-M", store::tables::bankLayout()));
    ASSERT_TRUE(openBankAt(m_store, "jiaxiao-M", 3));
    EXPECT_FALSE(readRecord(m_store).has_value());
    EXPECT_FALSE(saveRecord(m_store, RecordFields{.text = "x"}));
    EXPECT_EQ(m_store.recordCount(), 0);
}

// saveRecord writes only the fields the record window shows; 答案 and 程度 keep whatever they held.
TEST_F(BrowsingTest, SaveWritesTheShownFieldsAndLeavesAnswerAndKnownAlone) {
    ASSERT_TRUE(m_store.goTo(4));
    // These two fields are set beforehand so it can be seen afterwards that saving left them
    // untouched.
    ASSERT_TRUE(m_store.writeFields({{"答案", "B"}, {"程度", 1}}));
    RecordFields fields{.serial = 4,
                        .text = "新的题目",
                        .correctAnswer = "C",
                        .type = 1,
                        .category = static_cast<double>(categoryItemFor(3, 3) + 1),
                        .picture = {1, 2, 3}};
    ASSERT_TRUE(saveRecord(m_store, fields));

    // Reopening reads the stored record, not the fields object that was just saved.
    ASSERT_TRUE(openBankAt(m_store, kBank, 4));
    const auto shown = readRecord(m_store);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "新的题目");
    EXPECT_EQ(shown->correctAnswer, "C");
    EXPECT_EQ(shown->category, 3);
    EXPECT_EQ(shown->picture, (store::Bytes{1, 2, 3}));
    EXPECT_EQ(categoryItemFor(shown->category, 3), 2);
    EXPECT_EQ(m_store.readText("答案"), "B");
    EXPECT_EQ(m_store.readNumber("程度"), 1);

    fields.picture.clear();  // a cleared picture is stored as none
    ASSERT_TRUE(saveRecord(m_store, fields));
    EXPECT_TRUE(readRecord(m_store)->picture.empty());
}

// A second editor on the same bank changes it while the first one shows a
// record; the first then saves what its controls hold.
struct BesideAnotherEditorCase {
    const char* name;
    std::int64_t shownAt;
    // What the other editor does, standing on record `otherAt`.
    std::int64_t otherAt;
    Edit (*otherEdit)(store::RecordStore&);
    // The 编号 box: still as shown, or typed by hand.
    std::optional<double> typed;
    std::int64_t savedAt;  // where the first editor's record is afterwards
    double savedSerial;
    // When true, the bank's serials after the save must be exactly 1..N with no gap or duplicate.
    bool numberedInOrder;
};

// A change to 内容 alone, which moves no record. Success or failure of writeFields maps onto Edit.
Edit editTextOnly(store::RecordStore& other) {
    return other.writeFields({{"内容", "changed elsewhere"}}) ? Edit::Done : Edit::Failed;
}

// Traced cases: record 7, after record 5 is deleted in front of it, becomes record 6 with serial
// 6. Record 6, after an insert behind record 2, becomes 7. A typed 42 is saved as 42 even though
// the record is now 9. Record 4 was given the serial 12.5 by setSerials and moves nowhere, so it
// keeps 12.5.
const BesideAnotherEditorCase kBesideAnotherEditor[] = {
    {"ADeleteInFrontGivesTheRecordItsNewNumber", 7, 5, deleteCurrentRecord, std::nullopt, 6, 6,
     true},
    {"AnInsertInFrontGivesTheRecordItsNewNumber", 6, 2, insertEmptyRecord, std::nullopt, 7, 7,
     true},
    {"ANumberTypedByHandStaysAsTyped", 10, 5, deleteCurrentRecord, 42, 9, 42, false},
    // Nothing moved: a 编号 shown as the user once stored it stays.
    {"AChangeThatMovesNothingKeepsTheNumberShown", 4, 8, editTextOnly, std::nullopt, 4, 12.5,
     false},
};

class BesideAnotherEditorTest : public BrowsingTest,
                                public ::testing::WithParamInterface<BesideAnotherEditorCase> {};

TEST_P(BesideAnotherEditorTest, SaveLeavesOneRecordPerNumber) {
    const auto& c = GetParam();
    // Record 4 gets serial 12.5, so the last case has a shown number that is not its record
    // number.
    test::setSerials(m_store, {1, 2, 3, 12.5});
    ASSERT_TRUE(openBankAt(m_store, kBank, static_cast<std::int32_t>(c.shownAt)));
    auto fields = readRecord(m_store);
    ASSERT_TRUE(fields);
    const double shownSerial = fields->serial;
    const std::string shownQuestion = fields->text;

    // The other editor is a second RecordStore over the same directory with its own position. Its
    // changes reach the bank while m_store still shows the old record.
    store::RecordStore other(m_dir.path());
    ASSERT_TRUE(openBankAt(other, kBank, static_cast<std::int32_t>(c.otherAt)));
    ASSERT_EQ(c.otherEdit(other), Edit::Done);

    // When the box was left as shown, serialMeant works out the number the shown record carries
    // after the other editor's change. A typed value is kept as typed.
    fields->serial = serialMeant(m_store, c.typed.value_or(shownSerial), !c.typed, c.shownAt);
    fields->correctAnswer = "D";
    ASSERT_TRUE(saveRecord(m_store, *fields));

    EXPECT_EQ(fields->serial, c.savedSerial);
    // The result is read back through the other store, so it reflects what reached the file.
    ASSERT_TRUE(openBankAt(other, kBank, static_cast<std::int32_t>(c.savedAt)));
    const auto saved = readRecord(other);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text, shownQuestion);
    EXPECT_EQ(saved->correctAnswer, "D");
    EXPECT_EQ(saved->serial, c.savedSerial);
    if (c.numberedInOrder) {
        EXPECT_EQ(test::serials(other),
                  test::oneToN(static_cast<std::size_t>(other.recordCount())));
    }

    // 复制记录 looks for the number saved, and finds that question alone.
    ASSERT_TRUE(copyToClipboard(m_store, fields->serial));
    // copyToClipboard fills the kClipboard table. Opening that table shows it holds exactly one
    // record, the shown question, so no other record shares the saved number.
    ASSERT_TRUE(other.openTable(store::tables::kClipboard));
    EXPECT_EQ(test::texts(other), std::vector<std::string>{shownQuestion});
}

INSTANTIATE_TEST_SUITE_P(Cases, BesideAnotherEditorTest, ::testing::ValuesIn(kBesideAnotherEditor),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// from is the starting record, step the stepper under check, and result and to the expected
// outcome and landing record.
struct StepCase {
    const char* name;
    std::int64_t from;
    Step (*step)(store::RecordStore&);
    Step result;
    std::int64_t to;
};

class StepTest : public BrowsingTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, StepsMoveOrSayWhyNot) {
    ASSERT_TRUE(m_store.goTo(GetParam().from));
    EXPECT_EQ(GetParam().step(m_store), GetParam().result);
    EXPECT_EQ(m_store.recordNumber(), GetParam().to);
    // bankQuestions gives record n the text "qn", so the text confirms that the record shown is
    // the one the position names.
    EXPECT_EQ(shownText(), "q" + std::to_string(GetParam().to));
}

// Stepping off either end leaves the position where it was and reports AtFirst or AtLast instead
// of Moved.
INSTANTIATE_TEST_SUITE_P(Cases, StepTest,
                         ::testing::Values(StepCase{"PreviousOnFirst", 1, stepPrevious,
                                                    Step::AtFirst, 1},
                                           StepCase{"NextOnLast", 10, stepNext, Step::AtLast, 10},
                                           StepCase{"Previous", 5, stepPrevious, Step::Moved, 4},
                                           StepCase{"Next", 5, stepNext, Step::Moved, 6},
                                           StepCase{"First", 7, stepFirst, Step::Moved, 1},
                                           StepCase{"Last", 2, stepLast, Step::Moved, 10}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// In a freshly created empty bank all four steppers report NoRecords, and there is still nothing
// to read.
TEST_F(BrowsingTest, StepsOnAnEmptyBankHaveNothingToShow) {
    ASSERT_TRUE(m_store.createTable("jiaxiao-H", store::tables::bankLayout()));
    ASSERT_TRUE(openBankAt(m_store, "jiaxiao-H", 1));
    for (auto step : {stepFirst, stepLast, stepPrevious, stepNext})
        EXPECT_EQ(step(m_store), Step::NoRecords);
    EXPECT_FALSE(readRecord(m_store).has_value());
}

// Another program removes the record on screen: the steps land on its
// neighbours, and nothing is shown or saved in its place.
TEST_F(BrowsingTest, StepsFromARecordRemovedByAnotherProgram) {
    using Stepper = Step (*)(store::RecordStore&);
    const std::pair<Stepper, const char*> cases[] = {{stepNext, "q6"}, {stepPrevious, "q4"}};
    for (const auto& [step, expected] : cases) {
        ASSERT_TRUE(openBankAt(m_store, kBank, 5));
        // The other store deletes record 5 while m_store still stands on it.
        store::RecordStore other(m_dir.path());
        ASSERT_TRUE(other.openTable(kBank));
        ASSERT_TRUE(other.goTo(5));
        ASSERT_TRUE(other.removeWhere(store::Condition::recordNumber(store::Compare::Equal, 5)));
        // Neither reading nor saving falls onto a neighbouring record; both report that nothing is
        // there.
        EXPECT_FALSE(readRecord(m_store).has_value());
        EXPECT_FALSE(saveRecord(m_store, RecordFields{.text = "lost"}));
        // Next lands on q6 and previous on q4, the removed record's neighbours, and both report
        // Moved.
        EXPECT_EQ(step(m_store), Step::Moved);
        EXPECT_EQ(shownText(), expected);
        // Rebuilds the ten-record bank so the second case starts again from an intact bank.
        ASSERT_TRUE(testsupport::makeBank(m_store, kBank, test::bankQuestions()));
    }
}

TEST_F(BrowsingTest, GoOnlyToRecordsThatExist) {
    ASSERT_TRUE(m_store.goTo(4));
    // Cases run in order and share the position. After 10 is reached, every refused number leaves
    // the store on 10. 3.9 truncates to 3.
    const std::pair<double, std::int64_t> cases[] = {{7, 7},   {3.9, 3}, {10, 10},  {0, 10},
                                                     {11, 10}, {-1, 10}, {NAN, 10}, {1e300, 10}};
    for (const auto& [number, expected] : cases) {
        // Only 1 <= number < 11 is accepted. NaN fails both comparisons, so it is refused like 0,
        // -1, 11 and 1e300.
        EXPECT_EQ(goToRecord(m_store, number), number >= 1 && number < 11) << number;
        EXPECT_EQ(m_store.recordNumber(), expected) << number;
    }
}

// after is the record number the search starts beyond; hit is the record that must be found, or
// nullopt for a miss.
struct FindCase {
    const char* name;
    const char* needle;
    std::int64_t after;
    std::optional<std::int64_t> hit;
};

class FindTest : public BrowsingTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindsTheFirstHitAfterOrStaysPut) {
    ASSERT_TRUE(m_store.goTo(4));
    EXPECT_EQ(findText(m_store, GetParam().needle, GetParam().after), GetParam().hit);
    // On a miss the position must stay on record 4.
    const auto at = GetParam().hit.value_or(4);
    EXPECT_EQ(m_store.recordNumber(), at);
    EXPECT_EQ(shownText(), "q" + std::to_string(at));
}

// Traced cases: "q1" from 0 hits record 1, and continuing after 1 finds "q10" at record 10 because
// it contains "q1". A start beyond the count finds nothing, and -1 searches from the start. An
// empty needle matches the first record after `after`, here record 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(FindCase{"OnlyInTheLast", "q10", 0, 10},
                      FindCase{"ContinuePastTheLastHit", "q10", 10, std::nullopt},
                      FindCase{"FirstOfSeveral", "q1", 0, 1},
                      FindCase{"ContinueAfterAHit", "q1", 1, 10},
                      FindCase{"Miss", "没有", 0, std::nullopt},
                      FindCase{"ContinueFromBeyondTheCount", "q", 12, std::nullopt},
                      FindCase{"NegativeStartSearchesFromTheStart", "q7", -1, 7},
                      FindCase{"EmptyTextMatchesTheNextRecord", "", 2, 3}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A failed search must not move the position. Saving afterwards overwrites record 4 (index 3) in
// place and leaves the count at 10.
TEST_F(BrowsingTest, SaveAfterASearchMissWritesTheRecordShown) {
    ASSERT_TRUE(m_store.goTo(4));
    auto fields = readRecord(m_store);
    ASSERT_FALSE(findText(m_store, "没有", 0));
    fields->text = "改过";
    ASSERT_TRUE(saveRecord(m_store, *fields));
    EXPECT_EQ(test::texts(m_store)[3], "改过");
    EXPECT_EQ(m_store.recordCount(), 10);
}

}  // namespace
}  // namespace bankedit
