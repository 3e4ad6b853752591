/*
 * Tests readScheme, writeCount, isEditableCell and schemeHint against tables built in a temporary
 * directory. The fixture creates fl and 出题方案 through testsupport helpers and runs the code on
 * m_store. It then compares against schemeOnDisk, which reads through a separate store, so a check
 * sees what was written rather than m_store's state. Most store tests also check that
 * currentTableName() is empty afterwards.
 */
#include "config/logic/scheme.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "config/logic/texts.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace config {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

// The labels of groups 0, 3 and 5, which counts[0], counts[3] and counts[5] refer to in the checks
// below.
const std::string kCars(tables::licenceClassGroups()[0]);
const std::string kMotorcycles(tables::licenceClassGroups()[3]);
const std::string kRestoration(tables::licenceClassGroups()[5]);

using Dump = testsupport::SchemeDump;

class SchemeTest : public ::testing::Test {
protected:
    // An ASSERT inside a helper ends only the helper, not the test that called it.
    void makeCategories(const std::vector<testsupport::Category>& categories) {
        ASSERT_TRUE(testsupport::makeCategories(m_store, categories));
    }

    void makeScheme(const std::vector<testsupport::SchemeRow>& records) {
        ASSERT_TRUE(testsupport::makeScheme(m_store, records));
    }

    // Every scheme record as a store opened afresh on the directory reads it,
    // as the next exam draw would.
    Dump schemeOnDisk() const { return testsupport::schemeOnDisk(m_dir.path()); }

    // Declared before m_store, so the directory exists when the store is built from its path.
    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
};

TEST_F(SchemeTest, GridHoldsCategoriesInStoredOrderWithTheFirstMatchingCount) {
    // The category numbered 2 is stored first, so row order follows storage, not the numbers.
    makeCategories({{"法规", 2}, {"信号", 1}});
    // Traced: row (法规, 2) gets 20 from (2, cars), and 5 from 2.00000001, which numbersEqual takes
    // as 2. Row (信号, 1) gets 10, not 99. The "C1" record matches no group label and fills no cell.
    makeScheme({{1, kCars, 10},
                {2, kCars, 20},
                {1, kCars, 99},  // a later duplicate: the draw uses the first
                {2.00000001, kRestoration, 5},
                {2, "C1", 7}});  // not a group label
    const SchemeGrid grid = readScheme(m_store);

    ASSERT_EQ(grid.status, SchemeStatus::Ok);
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0].category, "法规");
    EXPECT_EQ(grid.rows[0].number, 2);
    EXPECT_EQ(grid.rows[1].category, "信号");
    EXPECT_EQ(grid.rows[0].counts[0], 20);
    EXPECT_EQ(grid.rows[0].counts[5], 5);
    EXPECT_EQ(grid.rows[1].counts[0], 10);
    for (int g = 1; g < 5; ++g)
        EXPECT_EQ(grid.rows[0].counts[g], std::nullopt) << g;
    EXPECT_EQ(grid.rows[1].counts[5], std::nullopt);
    EXPECT_EQ(m_store.currentTableName(), "");
}

// An empty fl is not an error: the status stays Ok.
TEST_F(SchemeTest, EmptyCategoryTableGivesNoRows) {
    makeCategories({});
    makeScheme({{1, kCars, 10}});
    const SchemeGrid grid = readScheme(m_store);
    EXPECT_EQ(grid.status, SchemeStatus::Ok);
    EXPECT_TRUE(grid.rows.empty());
}

TEST_F(SchemeTest, MissingTablesAreReportedWhenReadingAndWriting) {
    makeCategories({{"法规", 1}});
    makeScheme({{1, kCars, 10}});
    const SchemeRow row{"法规", 1};

    // With only 出题方案 gone, reading fails at its second step and writing passes the category check;
    // once fl is removed too, both fail at their first step.
    ASSERT_TRUE(testsupport::removeTable(m_store, tables::kExamScheme));
    EXPECT_EQ(readScheme(m_store).status, SchemeStatus::SchemeUnavailable);
    EXPECT_TRUE(readScheme(m_store).rows.empty());
    EXPECT_EQ(writeCount(m_store, row, 0, 3), EditResult::SchemeUnavailable);

    ASSERT_TRUE(testsupport::removeTable(m_store, tables::kCategories));
    EXPECT_EQ(readScheme(m_store).status, SchemeStatus::CategoriesUnavailable);
    EXPECT_EQ(writeCount(m_store, row, 0, 3), EditResult::CategoriesUnavailable);
    EXPECT_EQ(m_store.currentTableName(), "");
}

TEST_F(SchemeTest, EditWritesOnlyTheCountOfTheMatchingRecord) {
    makeCategories({{"法规", 1}, {"信号", 2}});
    makeScheme({{1, kCars, 10}, {2, kCars, 20}, {2, kMotorcycles, 30}, {2, kMotorcycles, 40}});
    Dump expected = schemeOnDisk();

    // Category 2 with group 3 matches two records, at indexes 2 and 3 of the dump; only the first
    // is written.
    EXPECT_EQ(writeCount(m_store, {"信号", 2}, 3, 7), EditResult::Written);

    // Element 2 of a dump entry is the count.
    std::get<2>(expected[2]) = 7;  // the first of the two (2, M) records
    EXPECT_EQ(schemeOnDisk(), expected);
    EXPECT_EQ(readScheme(m_store).rows[1].counts[3], 7);
    EXPECT_EQ(m_store.currentTableName(), "");
}

TEST_F(SchemeTest, SharedCategoryNameEditsTheRowsOwnCategory) {
    makeCategories({{"常识", 1}, {"常识", 2}});
    makeScheme({{1, kCars, 10}, {2, kCars, 20}});

    // The two 常识 rows differ only in number; each edit lands on its own number's record.
    EXPECT_EQ(writeCount(m_store, {"常识", 2}, 0, 5), EditResult::Written);
    EXPECT_EQ(schemeOnDisk(), (Dump{{1, kCars, 10}, {2, kCars, 5}}));
    EXPECT_EQ(writeCount(m_store, {"常识", 1}, 0, 6), EditResult::Written);
    EXPECT_EQ(schemeOnDisk(), (Dump{{1, kCars, 6}, {2, kCars, 5}}));
}

// One refused edit: a name that becomes the test's suffix, the arguments, and the result expected.
struct RefusedEdit {
    const char* name;
    SchemeRow row;
    int group;
    int count;
    EditResult result;
};

class RefusedEditTest : public SchemeTest, public ::testing::WithParamInterface<RefusedEdit> {};

// Each refusal must leave every stored record as it was and no table open.
TEST_P(RefusedEditTest, ChangesNoRecord) {
    makeCategories({{"法规", 1}, {"信号", 2}});
    makeScheme({{1, kCars, 10}, {1, kMotorcycles, 11}, {2, kCars, 20}});
    const Dump before = schemeOnDisk();

    EXPECT_EQ(writeCount(m_store, GetParam().row, GetParam().group, GetParam().count),
              GetParam().result);
    EXPECT_EQ(schemeOnDisk(), before);
    EXPECT_EQ(m_store.currentTableName(), "");
}

// 信号 2 has no motorcycle record, and none is created; 法规 exists only as number 1; -1 and 32768 lie
// just outside 0..32767; column 6 is one past the last group.
INSTANTIATE_TEST_SUITE_P(
    Scheme, RefusedEditTest,
    ::testing::Values(
        RefusedEdit{"NoSchemeRecordForThePair", {"信号", 2}, 3, 5, EditResult::NoSchemeRecord},
        RefusedEdit{"CategoryGoneFromFl", {"安全", 3}, 0, 5, EditResult::CategoryNotFound},
        RefusedEdit{"NameOfAnotherNumber", {"法规", 2}, 0, 5, EditResult::CategoryNotFound},
        RefusedEdit{"NegativeCount", {"法规", 1}, 0, -1, EditResult::CountOutOfRange},
        RefusedEdit{"CountBeyond16Bits", {"法规", 1}, 0, 32768, EditResult::CountOutOfRange},
        RefusedEdit{"ColumnOutsideTheGroups", {"法规", 1}, 6, 5, EditResult::NoSchemeRecord}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Both ends of 0..32767 are accepted, next to the refused -1 and 32768.
TEST_F(SchemeTest, CountsAtTheEndsOfTheRangeAreWritten) {
    makeCategories({{"法规", 1}});
    makeScheme({{1, kCars, 10}});
    EXPECT_EQ(writeCount(m_store, {"法规", 1}, 0, 0), EditResult::Written);
    EXPECT_EQ(schemeOnDisk(), (Dump{{1, kCars, 0}}));
    EXPECT_EQ(writeCount(m_store, {"法规", 1}, 0, 32767), EditResult::Written);
    EXPECT_EQ(schemeOnDisk(), (Dump{{1, kCars, 32767}}));
}

TEST(SchemeCells, OnlyCountCellsAreEditable) {
    constexpr int rows = 3;
    // The category column plus the six groups; (3, 1) and (1, 7) are one past the last row and the
    // last column.
    constexpr int columns = kGroupCount + 1;
    EXPECT_TRUE(isEditableCell(1, 1, rows, columns));
    EXPECT_TRUE(isEditableCell(2, 6, rows, columns));
    for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {0, 0}, {3, 1}, {1, 7}, {-1, -1}})
        EXPECT_FALSE(isEditableCell(row, column, rows, columns)) << row << "," << column;
    EXPECT_FALSE(isEditableCell(1, 1, 1, columns));  // heading row only
}

TEST(SchemeHint, OnlyTheExamClientMentionsTheRestart) {
    const std::string console = schemeHint(SchemeHost::Console);
    EXPECT_EQ(console, text::kEditHint);
    EXPECT_EQ(schemeHint(SchemeHost::ExamClient), console + std::string(text::kRestartHint));
}

}  // namespace
}  // namespace config
