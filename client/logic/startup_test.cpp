/*
 * Builds the class scheme and working copy from small scheme and bank tables and checks the order,
 * numbering, category tolerance and each failure's result and message. The fixture creates the
 * tables fresh in a temporary directory; helpers remove a table or block it with a directory to
 * break one step.
 */
#include "client/logic/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;
using testsupport::numberColumn;
using testsupport::textColumn;

constexpr const char* kCars = "C1 C2 C3 C4";

class ClientStartup : public ::testing::Test {
protected:
    // Bank questions q1..q6 get categories 1, 2, 3, 1, 2, 3 from (i − 1) % 3 + 1.
    void SetUp() override {
        // Scheme rows for cars: category 1 twice, category 2, category 3 with
        // no questions to draw; a motorcycle row that must not leak in.
        ASSERT_TRUE(testsupport::makeScheme(
            m_store, {{2, kCars, 5}, {3, kCars, 0}, {1, kCars, 2}, {3, "M", 4}, {1, kCars, 1}}));

        std::vector<testsupport::Question> bank;
        for (int i = 1; i <= 6; ++i)
            bank.push_back({tables::kChoice, "q" + std::to_string(i), "", "A", (i - 1) % 3 + 1});
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kCarBank), bank));

        m_state.candidateClass = kCars;
        m_state.bankFile = tables::kCarBank;
    }

public:
    // Deletes the table's file, so opening it fails.
    void removeTable(std::string_view name) { std::filesystem::remove(m_store.tablePath(name)); }
    // A directory where the table's file should be: nothing can be written there.
    void blockTable(std::string_view name) {
        removeTable(name);
        std::filesystem::create_directory(m_store.tablePath(name));
    }

protected:
    testsupport::TempDir m_dir;
    // Built after m_dir, whose path it needs.
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
};

TEST_F(ClientStartup, buildsClassSchemeAndNumberedWorkingCopyInSchemeOrder) {
    ASSERT_EQ(buildWorkingCopy(m_store, m_state), StartupResult::Ok);
    EXPECT_EQ(m_store.currentTableName(), "");

    ASSERT_TRUE(m_store.openTable(tables::kClassScheme));
    // The category-3 row with count 0 and the M row drop out, leaving 2, 1, 1 in scheme order.
    EXPECT_EQ(numberColumn(m_store, field::kSchemeCategory), (std::vector<int>{2, 1, 1}));

    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    // Category 2 gives q2 and q5, then each category-1 row gives q1 and q4 again.
    EXPECT_EQ(textColumn(m_store, field::kText),
              (std::vector<std::string>{"q2", "q5", "q1", "q4", "q1", "q4"}));
    EXPECT_EQ(numberColumn(m_store, field::kSerial), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The working copy keeps the bank's field layout.
    EXPECT_EQ(m_store.fields(), tables::bankLayout());
}

TEST_F(ClientStartup, classWithoutSchemeRowsGivesEmptyTablesAndSucceeds) {
    m_state.candidateClass = "A2 B2";
    ASSERT_EQ(buildWorkingCopy(m_store, m_state), StartupResult::Ok);
    ASSERT_TRUE(m_store.openTable(tables::kClassScheme));
    EXPECT_EQ(m_store.recordCount(), 0);
    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    EXPECT_EQ(m_store.recordCount(), 0);
}

TEST_F(ClientStartup, rebuildingReplacesTheEarlierCopy) {
    ASSERT_EQ(buildWorkingCopy(m_store, m_state), StartupResult::Ok);
    m_state.candidateClass = "M";
    ASSERT_EQ(buildWorkingCopy(m_store, m_state), StartupResult::Ok);
    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    // The only M row, category 3, gives q3 and q6. None of the cars' questions remain, so the copy
    // was replaced rather than added to.
    EXPECT_EQ(textColumn(m_store, field::kText), (std::vector<std::string>{"q3", "q6"}));
}

// The categories are read once and matched here, not by a condition per
// scheme row: they must match as a condition would, within the tolerance.
TEST_F(ClientStartup, aQuestionBelongsToACategoryWithinTheNumberTolerance) {
    // The scheme now asks for category 2 and then 0. q1's 2.00000001 counts as 2, q2's 1.9 does
    // not, and q3 is set to 0.
    ASSERT_TRUE(testsupport::makeScheme(m_store, {{2, kCars, 1}, {0, kCars, 1}}));
    ASSERT_TRUE(m_store.openTable(tables::kCarBank));
    const std::pair<std::int64_t, double> categories[] = {{1, 2.00000001}, {2, 1.9}, {3, 0}};
    for (const auto& [number, category] : categories) {
        ASSERT_TRUE(m_store.goTo(number));
        ASSERT_TRUE(m_store.writeFields({{std::string(field::kCategory), category}}));
    }
    m_store.closeAllTables();

    ASSERT_EQ(buildWorkingCopy(m_store, m_state), StartupResult::Ok);
    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    EXPECT_EQ(textColumn(m_store, field::kText), (std::vector<std::string>{"q1", "q5", "q3"}));
}

TEST_F(ClientStartup, eachFailureNamesItsStepAndMessage) {
    struct Case {
        const char* name;
        void (ClientStartup::*breakIt)(std::string_view);
        std::string_view table;
        StartupResult result;
        std::string_view message;
    };
    const Case cases[] = {
        {"scheme missing", &ClientStartup::removeTable, tables::kExamScheme,
         StartupResult::SchemeFailed, "打开出题方案库出错!"},
        {"bank missing", &ClientStartup::removeTable, tables::kCarBank, StartupResult::BankFailed,
         "打开数据库文件失败！"},
        {"working copy unwritable", &ClientStartup::blockTable, tables::kWorkingCopy,
         StartupResult::WorkingCopyFailed, "打开数据库临时文件失败！"},
        {"class scheme unwritable", &ClientStartup::blockTable, tables::kClassScheme,
         StartupResult::ClassSchemeFailed, "打开出题数据库失败！"},
    };
    for (const Case& c : cases) {
        // Rebuilds the scheme and bank, since the previous case removed or blocked one of them.
        SetUp();  // fresh tables for each broken one
        (this->*c.breakIt)(c.table);
        const StartupResult result = buildWorkingCopy(m_store, m_state);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(startupMessage(result), c.message) << c.name;
        // Only a scheme failure closes the window instead of ending the client.
        EXPECT_EQ(endsAtOnce(result), c.result != StartupResult::SchemeFailed) << c.name;
        EXPECT_EQ(m_store.currentTableName(), "") << c.name;
        // Removes the blocking directory or leftovers, so the next case starts from nothing at
        // that path.
        std::filesystem::remove_all(m_store.tablePath(c.table));
    }
    EXPECT_EQ(startupMessage(StartupResult::Ok), std::nullopt);
}

}  // namespace
}  // namespace client
