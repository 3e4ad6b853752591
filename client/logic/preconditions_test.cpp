// The session-table routines that expect the working copy current stop the
// program, before they write anything, when another table or none is current.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "client/logic/exam_draw.h"
#include "client/logic/practice.h"
#include "client/logic/run_state.h"
#include "platform/fake_platform.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;

// One guarded routine: its name labels the test, the source file name must appear in the death
// message, and the call adapter gives every routine the same signature.
struct GuardedRoutine {
    const char* name;
    const char* file;  // holding the check
    std::function<DrawResult(store::RecordStore&, const RunState&, platform::Random&)> run;
};

// gtest calls this to print a parameter, so failure messages show the routine's name.
void PrintTo(const GuardedRoutine& routine, std::ostream* out) {
    *out << routine.name;
}

// drawExamPaper needs the RunState; the other two ignore it.
const GuardedRoutine kRoutines[] = {
    {"shuffleWorkingCopy", "exam_draw.cpp",
     [](store::RecordStore& store, const RunState&, platform::Random& random) {
         return shuffleWorkingCopy(store, random);
     }},
    {"drawExamPaper", "exam_draw.cpp",
     [](store::RecordStore& store, const RunState& state, platform::Random& random) {
         return drawExamPaper(store, state, random);
     }},
    {"makeTargetedSet", "practice.cpp",
     [](store::RecordStore& store, const RunState&, platform::Random&) {
         return makeTargetedSet(store);
     }},
};

class ClientPreconditionsDeathTest : public ::testing::TestWithParam<GuardedRoutine> {
protected:
    void SetUp() override {
        // Category 1 is excluded for C1: run on the bank, the filter would
        // purge the bank's own questions.
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kCarBank),
                                          {{tables::kChoice, "q1", "", "A", 1},
                                           {tables::kChoice, "q2", "", "A", 2},
                                           {tables::kChoice, "q3", "", "A", 1}}));
        // The scheme is built by hand with the class and category rows the fixture comment
        // describes, and all tables are closed so that no table is current at the start of the
        // test.
        ASSERT_TRUE(m_store.createTable(tables::kExamScheme, tables::examSchemeLayout()));
        ASSERT_TRUE(m_store.openTable(tables::kExamScheme));
        ASSERT_TRUE(m_store.appendRecord({1, "C1", 0}));
        ASSERT_TRUE(m_store.appendRecord({2, "C1", 1}));
        m_store.closeAllTables();
        m_state.candidateClass = "C1";
        m_state.bankFile = std::string(tables::kCarBank);
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
    platform::FakeRandom m_random;
};

TEST_P(ClientPreconditionsDeathTest, AnotherTableOrNoneCurrentStopsBeforeAnyWrite) {
    const GuardedRoutine& routine = GetParam();
    // This is a regex: the file name, a line number, then the failed condition. A check moved to
    // another file or written differently no longer matches.
    const std::string report = std::string(routine.file) +
                               ":[0-9]+: .*precondition failed: working == tables::kWorkingCopy";

    ASSERT_TRUE(m_store.openTable(tables::kCarBank));
    // EXPECT_DEATH runs the call in a child process, so the checks that follow see only what
    // reached the disk.
    EXPECT_DEATH(routine.run(m_store, m_state, m_random), report) << "the bank current";
    m_store.closeAllTables();
    EXPECT_DEATH(routine.run(m_store, m_state, m_random), report) << "no table current";

    ASSERT_TRUE(m_store.openTable(tables::kCarBank));
    // After both deaths the bank still holds its three questions and no session table exists, so
    // nothing was written before the check stopped the program.
    EXPECT_EQ(m_store.recordCount(), 3);
    for (std::string_view session : {tables::kShuffled, tables::kExamPaper, tables::kTargeted})
        EXPECT_EQ(m_store.probeTable(session), store::RecordStore::FileKind::Missing) << session;
}

// The instances are named after each routine's name.
INSTANTIATE_TEST_SUITE_P(Client, ClientPreconditionsDeathTest, ::testing::ValuesIn(kRoutines),
                         testsupport::ByName());

}  // namespace
}  // namespace client
