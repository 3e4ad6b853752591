// An edit that fails at any step, or whose process is killed at any step,
// leaves the bank as it was before (or, killed after its commit, as it is
// after): every record exactly once, in order, and the file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "bankedit/logic/record_editing.h"
#include "bankedit/logic/test_bank.h"
#include "store/fault_env.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace bankedit {
namespace {

using test::kBank;
using testsupport::integrityOf;
using testsupport::TempDir;
using Snapshot = std::vector<std::vector<store::Value>>;
namespace tables = store::tables;

// A layout of 编号 under which the range delete 3..5 must also send records
// behind others: q2 (编号 9) stands in front of q9 (编号 2).
const std::vector<double> kSerials = {1, 9, 3, 4, 5, 6, 7, 8, 2, 10};

// at is the record the editor stands on when the edit starts; edit is the operation under failure.
struct CrashCase {
    const char* name;
    std::int64_t at;
    Edit (*edit)(store::RecordStore&);
};

// Adapts deleteRange to the one-argument Edit signature the cases need.
Edit range3To5(store::RecordStore& s) {
    return deleteRange(s, 3, 5);
}

const CrashCase kCases[] = {
    {"InsertMovingTheRecordsBehind", 6, insertEmptyRecord},
    {"InsertMovingTheRecordsInFront", 3, insertEmptyRecord},
    {"PasteMovingTheRecordsBehind", 8, pasteClipboard},
    {"PasteMovingTheRecordsInFront", 2, pasteClipboard},
    {"RangeDeleteSendingRecordsBack", 4, range3To5},
    {"Delete", 7, deleteCurrentRecord},
    {"Append", 7, appendEmptyRecord},
};

class CrashTest : public ::testing::TestWithParam<CrashCase> {
protected:
    // Three runs in order: first the pristine bank is built with kSerials and serial 4 on the
    // clipboard, and m_before is taken. Then the edit runs unfaulted on a copy to give m_after.
    // Last, a counted run finds how many fault points the edit passes.
    void SetUp() override {
        // The pristine bank and clipboard every attempt starts from.
        store::RecordStore store(m_pristine.path());
        ASSERT_TRUE(testsupport::makeBank(store, kBank, test::bankQuestions()));
        ASSERT_TRUE(openBankAt(store, kBank, 1));
        test::setSerials(store, kSerials);
        ASSERT_TRUE(store.goTo(4));
        ASSERT_TRUE(copyToClipboard(store, 4));
        m_before = test::snapshot(store);
        // The pristine tables are closed before reset() copies their files into the working
        // directory.
        store.closeAllTables();

        reset();
        store::RecordStore done(m_work.path());
        ASSERT_TRUE(openBankAt(done, kBank, static_cast<std::int32_t>(GetParam().at)));
        ASSERT_EQ(GetParam().edit(done), Edit::Done);
        m_after = test::snapshot(done);
        // The edit must change the bank, or the before and after outcomes could not be told apart.
        ASSERT_FALSE(m_after == m_before);
        done.closeAllTables();

        reset();
        store::FaultEnv counting;
        bool opened = false;
        // pointsReached runs the body under the counting environment and returns how many fault
        // points it passed.
        m_points = testsupport::pointsReached(counting, [&] {
            store::RecordStore counted(m_work.path(), {.env = &counting});
            opened = openBankAt(counted, kBank, static_cast<std::int32_t>(GetParam().at));
            if (opened)
                GetParam().edit(counted);
        });
        ASSERT_TRUE(opened);
        // More than three points are required so that the loops below fail or kill the edit at
        // more than its opening steps.
        ASSERT_GT(m_points, 3);
    }

    // Each of the three files is removed from the working directory and copied back only if the
    // pristine directory has it. A file absent there, such as a journal, is left absent.
    void reset() {
        for (const char* file : {"jiaxiao.db", "jiaxiao.db-journal", "tmp1.db"}) {
            std::filesystem::remove(m_work.path() / file);
            if (std::filesystem::exists(m_pristine.path() / file))
                std::filesystem::copy_file(m_pristine.path() / file, m_work.path() / file);
        }
    }

    std::filesystem::path bankFile() const { return m_work.path() / "jiaxiao.db"; }

    TempDir m_pristine;
    TempDir m_work;
    Snapshot m_before;
    Snapshot m_after;
    int m_points = 0;
};

TEST_P(CrashTest, AStepThatFailsLeavesTheBankAsItWasAndTheEditorWorking) {
    int failures = 0;
    for (int k = 1; k <= m_points; ++k) {
        SCOPED_TRACE("failing point " + std::to_string(k) + " of " + std::to_string(m_points));
        reset();
        store::FaultEnv faults;
        store::RecordStore store(m_work.path(), {.env = &faults});
        int seen = 0;
        // The hook counts fault points and returns false only at the k-th, so exactly one step
        // fails in each run.
        faults.setHook([&seen, k](std::string_view) { return ++seen != k; });
        ASSERT_TRUE(openBankAt(store, kBank, static_cast<std::int32_t>(GetParam().at)));
        const Edit result = GetParam().edit(store);
        // The hook is cleared so the retry below runs with no faults.
        faults.setHook(nullptr);
        // A failure at some points can still end in Done; the bank must then match the unfaulted
        // result.
        if (result == Edit::Done) {
            EXPECT_TRUE(test::snapshot(store) == m_after);
            continue;
        }
        ++failures;
        EXPECT_EQ(result, Edit::Failed);
        EXPECT_TRUE(test::snapshot(store) == m_before);
        // After a failure the editor stays on the record it started from, and the same edit must
        // then succeed.
        EXPECT_EQ(store.recordNumber(), GetParam().at);
        EXPECT_EQ(GetParam().edit(store), Edit::Done);
        EXPECT_TRUE(test::snapshot(store) == m_after);
        EXPECT_EQ(integrityOf(bankFile()), "ok");
    }
    // At least one point must actually make the edit fail, or no rollback was checked.
    EXPECT_GT(failures, 0);
}

TEST_P(CrashTest, AProcessKilledAtAnyStepLeavesEveryRecordOnceInOrder) {
    int killedInsideACommit = 0;
    std::set<std::string> outcomes;
    for (int k = 1; k <= m_points; ++k) {
        SCOPED_TRACE("killed at point " + std::to_string(k) + " of " + std::to_string(m_points));
        reset();
        store::FaultEnv faults;
        ASSERT_TRUE(testsupport::killedAtPoint(faults, k, [&] {
            store::RecordStore store(m_work.path(), {.env = &faults});
            if (openBankAt(store, kBank, static_cast<std::int32_t>(GetParam().at)))
                GetParam().edit(store);
        }));
        std::error_code ignored;
        if (std::filesystem::file_size(bankFile().string() + "-journal", ignored) > 0)
            ++killedInsideACommit;

        // Whatever point the kill hit, the file must pass the integrity check and reopen with
        // either the full before or the full after contents.
        EXPECT_EQ(integrityOf(bankFile()), "ok");
        store::RecordStore store(m_work.path());
        ASSERT_TRUE(openBankAt(store, kBank, 1));
        const auto found = test::snapshot(store);
        const bool before = found == m_before;
        const bool after = found == m_after;
        EXPECT_TRUE(before || after);
        outcomes.insert(before ? "before" : after ? "after" : "other");
    }
    // The kills must have landed half-way through writing the bank's file,
    // or this test proves nothing.
    EXPECT_GT(killedInsideACommit, 0);
    // At least one kill must leave the bank as it was before the edit.
    EXPECT_TRUE(outcomes.count("before"));
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashTest, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace bankedit
