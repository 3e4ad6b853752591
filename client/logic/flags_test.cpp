/*
 * Tests the exam flags: the wrap-around search of ExamFlags::nextAfter, driven by a table of named
 * cases, and the toggleFlag and nextFlaggedQuestion handlers acting on the current record of a
 * five-question exam paper. Before each handler test, the FlagKeys fixture builds the paper in a
 * temporary directory, opens it, ties the exam record to it, sets Exam mode and moves to record 3.
 * The handler tests check that flags act only in the running exam, leave the paper's counts
 * unchanged, and are emptied once scoring begins.
 */
#include "client/logic/flags.h"

#include <gtest/gtest.h>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/scoring.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;

// One nextAfter case: the numbers flagged in order, the question the candidate is on, and the
// expected answer, which is nullopt when nothing is flagged.
struct NextCase {
    const char* name;
    std::vector<std::int64_t> flagged;
    std::int64_t current;
    std::optional<std::int64_t> next;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const NextCase& c, std::ostream* out) {
    *out << c.name;
}

// Example: with {2, 5, 9} flagged and 9 current, no flag lies after 9, so the search wraps to 2. A
// lone flag on the current question returns that question.
const NextCase kNextCases[] = {
    {"NoneFlagged", {}, 3, std::nullopt},           {"TheNextAfterTheCurrent", {2, 5, 9}, 3, 5},
    {"TheCurrentItselfIsSkipped", {2, 5, 9}, 5, 9}, {"AfterTheLastBackToTheFirst", {2, 5, 9}, 9, 2},
    {"OnlyTheCurrentComesBackToItself", {4}, 4, 4}, {"FromBeforeTheFirst", {4, 7}, 0, 4},
};

class NextFlag : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextFlag, GoesRoundThePaper) {
    ExamFlags flags;
    // Each listed number is flagged for the first time, so toggle is expected to report true for
    // every one.
    for (std::int64_t number : GetParam().flagged)
        EXPECT_TRUE(flags.toggle(number));
    EXPECT_EQ(flags.nextAfter(GetParam().current), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Flags, NextFlag, ::testing::ValuesIn(kNextCases), testsupport::ByName());

// A paper of five in the running exam, on its third question.
class FlagKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kExamPaper),
                                          testsupport::numberedQuestions(5)));
        ASSERT_TRUE(m_store.openTable(tables::kExamPaper));
        m_state.examRecord = ExamRecord::ofPaper(m_store);
        m_state.sessionMode = SessionMode::Exam;
        // Record 3 is the question every handler test starts from.
        ASSERT_TRUE(m_store.goTo(3));
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
};

TEST_F(FlagKeys, TheFlagKeyFlagsAndUnflagsTheCurrentQuestion) {
    // {0, 2} is the grid cell of question 3, the same cell cellOf gives in the navigation tests.
    // The second press reports that cell with false and leaves no flag behind.
    EXPECT_EQ(toggleFlag(m_store, m_state), (FlagChange{{0, 2}, true}));
    EXPECT_TRUE(m_state.flags.isFlagged(3));
    EXPECT_EQ(toggleFlag(m_store, m_state), (FlagChange{{0, 2}, false}));
    EXPECT_TRUE(m_state.flags.empty());
}

TEST_F(FlagKeys, TheNextFlagKeyMovesLikeAClickOnTheCell) {
    // With nothing flagged, the key returns no result and the store stays on record 3.
    EXPECT_EQ(nextFlaggedQuestion(m_store, m_state), std::nullopt);
    EXPECT_EQ(m_store.recordNumber(), 3);
    m_state.flags.toggle(1);
    const auto moved = nextFlaggedQuestion(m_store, m_state);
    ASSERT_TRUE(moved);
    // With 1 flagged and 3 current, the search passes 4 and 5, wraps to 1, and returns what a
    // click on cell {0, 0} would.
    EXPECT_EQ(moved->sliderPosition, 1);
    EXPECT_EQ(moved->cell, (GridCell{0, 0}));
    EXPECT_TRUE(moved->showQuestion);
    EXPECT_EQ(m_store.recordNumber(), 1);
}

TEST_F(FlagKeys, OnlyTheRunningExamTakesFlags) {
    // Every mode except Exam is tried; a flag set directly is still not followed, and record 3
    // stays current throughout.
    for (SessionMode mode : {SessionMode::Idle, SessionMode::Sequential, SessionMode::Random,
                             SessionMode::Targeted, SessionMode::TimeUp, SessionMode::Review}) {
        m_state.sessionMode = mode;
        EXPECT_EQ(toggleFlag(m_store, m_state), std::nullopt);
        m_state.flags.toggle(1);
        EXPECT_EQ(nextFlaggedQuestion(m_store, m_state), std::nullopt);
        // Clearing keeps one mode's flag from carrying into the next iteration.
        m_state.flags.clear();
    }
    EXPECT_EQ(m_store.recordNumber(), 3);
}

TEST_F(FlagKeys, FlagsChangeNothingInTheScoreAndEndWithTheExam) {
    // The counts taken before flagging must equal those after, since a flag is not an answer.
    const PaperCounts before = countPaper(m_state.examRecord);
    ASSERT_TRUE(toggleFlag(m_store, m_state));
    EXPECT_EQ(countPaper(m_state.examRecord), before);
    // Starting to score must clear the flag set just above.
    ASSERT_TRUE(beginScoring(m_state));
    EXPECT_TRUE(m_state.flags.empty());
}

}  // namespace
}  // namespace client
