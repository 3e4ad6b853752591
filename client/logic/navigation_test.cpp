/*
 * Tests the navigation routines on a three-question choice table and a two-question true/false
 * table, each built in a temporary directory. The fixture runs in Sequential mode with
 * questionSeconds at 7, so a test can tell whether a move reset the question time. The tests trace
 * the record, slider, cell, hint and flags after each move, the mode gates, and how cellNumber
 * parses cell text.
 */
#include "client/logic/navigation.h"

#include <gtest/gtest.h>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

class ClientNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        // Judging by the hints expected, the third field is the answer given and the fourth is the
        // correct answer. q2 has no answer, so moving onto it clears the hint.
        ASSERT_TRUE(testsupport::makeBank(m_store, "paper",
                                          {{store::tables::kChoice, "q1", "B", "B"},
                                           {store::tables::kChoice, "q2", "", "C"},
                                           {store::tables::kChoice, "q3", "A", "D"}}));
        ASSERT_TRUE(m_store.openTable("paper"));
        m_state.sessionMode = SessionMode::Sequential;
        m_state.questionSeconds = 7;
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
};

TEST_F(ClientNavigation, nextMovesOnAndResetsTheQuestionTime) {
    ASSERT_TRUE(m_store.goTo(2));
    // From 2, slider 2 + 1 = 3 and cellOf(3) is {0, 2}. q3's answer A is not empty, so its correct
    // answer D is hinted.
    const auto result = nextQuestion(m_store, m_state, 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_store.recordNumber(), 3);
    EXPECT_EQ(result->sliderPosition, 3);
    EXPECT_EQ(result->cell, (GridCell{0, 2}));
    EXPECT_EQ(result->hint, HintUpdate::set("正确答案：D"));
    EXPECT_TRUE(result->restartQuestionClock);
    EXPECT_TRUE(result->showQuestion);
    EXPECT_FALSE(result->playClick);
    EXPECT_EQ(m_state.questionSeconds, 0);
}

TEST_F(ClientNavigation, nextOnTheLastQuestionStaysThereWithTimeReset) {
    ASSERT_TRUE(m_store.goTo(3));
    // Steps off the end and back: slider 3 - 1 + 1 = 3, and the clock restarts all the same.
    const auto result = nextQuestion(m_store, m_state, 3);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_store.recordNumber(), 3);
    EXPECT_EQ(result->sliderPosition, 3);
    EXPECT_TRUE(result->restartQuestionClock);
    EXPECT_TRUE(result->showQuestion);
    EXPECT_EQ(m_state.questionSeconds, 0);
}

TEST_F(ClientNavigation, nextClearsTheHintInTheExamAndOnUnanswered) {
    // Record 1 to q2, which is unanswered, clears the hint. In Exam, the next step to q3 clears it
    // too, even though q3 is answered.
    const auto toUnanswered = nextQuestion(m_store, m_state, 1);
    ASSERT_TRUE(toUnanswered);
    EXPECT_EQ(toUnanswered->hint, HintUpdate::clear());
    m_state.sessionMode = SessionMode::Exam;
    const auto inExam = nextQuestion(m_store, m_state, 2);
    ASSERT_TRUE(inExam);
    EXPECT_EQ(inExam->hint, HintUpdate::clear());
}

// The hint stays when the answer matches no verdict (the D hotkey on a
// true/false question): it must show the mark, as every other hint does.
TEST(ClientNavigationTrueFalse, hintShowsTheMarkNotTheStoredLetter) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    constexpr int kTrueFalse = store::tables::kTrueFalse;
    ASSERT_TRUE(testsupport::makeBank(
        store, "paper", {{kTrueFalse, "q1", "D", "B"}, {kTrueFalse, "q2", "D", "A"}}));
    ASSERT_TRUE(store.openTable("paper"));
    RunState state;
    state.sessionMode = SessionMode::Sequential;

    // Next from 1 reaches q2, whose correct A shows as √. Previous back to q1, whose correct B
    // shows as ×, even though both stored answers are D.
    const auto next = nextQuestion(store, state, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->hint, HintUpdate::set("正确答案：√"));
    const auto previous = previousQuestion(store, state, 2);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->hint, HintUpdate::set("正确答案：×"));
}

TEST_F(ClientNavigation, previousOnTheFirstQuestionOnlyClicks) {
    const auto result = previousQuestion(m_store, m_state, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_store.recordNumber(), 1);
    EXPECT_EQ(result->sliderPosition, 1);
    EXPECT_TRUE(result->playClick);
    EXPECT_FALSE(result->showQuestion);
    // The early return for the first question never sets the hint, so it keeps its default.
    EXPECT_EQ(result->hint, HintUpdate::leave());
    EXPECT_FALSE(result->restartQuestionClock);
}

TEST_F(ClientNavigation, previousMovesBackWithoutTouchingTheQuestionTime) {
    ASSERT_TRUE(m_store.goTo(2));
    const auto result = previousQuestion(m_store, m_state, 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(m_store.recordNumber(), 1);
    EXPECT_EQ(result->sliderPosition, 1);
    EXPECT_EQ(result->cell, (GridCell{0, 0}));
    EXPECT_EQ(result->hint, HintUpdate::set("正确答案：B"));
    EXPECT_TRUE(result->playClick);
    EXPECT_TRUE(result->showQuestion);
    EXPECT_FALSE(result->restartQuestionClock);
    // Still the 7 set in SetUp.
    EXPECT_EQ(m_state.questionSeconds, 7);
}

TEST_F(ClientNavigation, gateByMode) {
    ASSERT_TRUE(m_store.goTo(2));
    m_state.sessionMode = SessionMode::Idle;
    // Idle closes all four routines; the record and seconds are unchanged.
    EXPECT_FALSE(nextQuestion(m_store, m_state, 2));
    EXPECT_FALSE(previousQuestion(m_store, m_state, 2));
    EXPECT_FALSE(onGridCellClicked(m_store, m_state, "3"));
    EXPECT_FALSE(onSliderMoved(m_store, m_state, 3));
    EXPECT_EQ(m_store.recordNumber(), 2);
    EXPECT_EQ(m_state.questionSeconds, 7);

    // Time up: answers and buttons are closed, the grid and slider still move.
    m_state.sessionMode = SessionMode::TimeUp;
    EXPECT_FALSE(nextQuestion(m_store, m_state, 2));
    // TimeUp closes next, while the slider still moves the record to 3.
    EXPECT_TRUE(onSliderMoved(m_store, m_state, 3));
    EXPECT_EQ(m_store.recordNumber(), 3);
}

TEST_F(ClientNavigation, gridClickGoesToTheCellsQuestion) {
    struct Case {
        const char* cellText;
        int record;
    };
    for (const Case& c :
         {Case{"3      A", 3}, Case{"2", 2}, Case{"", 1}, Case{"√", 1}, Case{"99", 1}}) {
        ASSERT_TRUE(m_store.goTo(2));
        const auto result = onGridCellClicked(m_store, m_state, c.cellText);
        ASSERT_TRUE(result) << c.cellText;
        EXPECT_EQ(m_store.recordNumber(), c.record) << c.cellText;
        EXPECT_EQ(result->sliderPosition, c.record) << c.cellText;
        EXPECT_EQ(result->cell, cellOf(c.record)) << c.cellText;
        EXPECT_TRUE(result->showQuestion);
    }
}

TEST(ClientNavigationCells, numberAtTheStartOfTheCellText) {
    EXPECT_EQ(cellNumber("12      √"), 12);
    EXPECT_EQ(cellNumber(" 7"), 7);
    EXPECT_EQ(cellNumber("26"), 26);
    EXPECT_EQ(cellNumber(""), 0);
    EXPECT_EQ(cellNumber("      "), 0);
    // "×3" begins with a non-digit, so no number is read.
    EXPECT_EQ(cellNumber("×3"), 0);
    EXPECT_EQ(cellNumber("-4"), 0);
    // The twenty-digit value overflows int, so from_chars fails and 0 is returned.
    EXPECT_EQ(cellNumber("99999999999999999999"), 0);
}

}  // namespace
}  // namespace client
