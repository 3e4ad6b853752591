/*
 * Tests the answer helpers alone, and recordAnswer against a bank of two questions. The fixture
 * makes a table with a true/false question whose answer is "A" and a choice question whose answer
 * is "C". It opens the table on the first record in sequential practice and sets 3 seconds against
 * a familiar time of 10, so a right answer there is known.
 */
#include "client/logic/answers.h"

#include <gtest/gtest.h>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace field = store::tables::field;

TEST(ClientAnswers, letterTable) {
    struct Case {
        AnswerButton button;
        const char* choice;
        const char* trueFalse;
    };
    for (const Case& c : {Case{AnswerButton::A, "A", "A"}, Case{AnswerButton::B, "B", "A"},
                          Case{AnswerButton::C, "C", "B"}, Case{AnswerButton::D, "D", "D"}}) {
        EXPECT_EQ(answerLetter(c.button, QuestionKind::Choice), c.choice);
        EXPECT_EQ(answerLetter(c.button, QuestionKind::TrueFalse), c.trueFalse);
    }
}

TEST(ClientAnswers, knownOnlyWhenRightAndFasterThanFamiliar) {
    struct Case {
        bool right;
        std::int16_t seconds, familiar;
        int known;
    };
    // Edge cases: a familiar time of 0 or -1 never marks an answer known, and 5 of 5 seconds
    // misses by being equal.
    for (const Case& c : {Case{true, 0, 0, 0}, Case{true, 5, 5, 0}, Case{true, 4, 5, 1},
                          Case{false, 0, 10, 0}, Case{true, 0, -1, 0}})
        EXPECT_EQ(knownLevel(c.right, c.seconds, c.familiar), c.known)
            << c.right << " " << c.seconds << "/" << c.familiar;
}

TEST(ClientAnswers, examPlaysOneSoundForEveryAnswer) {
    EXPECT_EQ(answerSound(true, SessionMode::Exam), "yn.wav");
    EXPECT_EQ(answerSound(false, SessionMode::Exam), "yn.wav");
    EXPECT_EQ(answerSound(true, SessionMode::Review), "yes.wav");
    EXPECT_EQ(answerSound(false, SessionMode::Sequential), "no.wav");
}

class ClientRecordAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeBank(
            m_store, "paper",
            {{store::tables::kTrueFalse, "t", "", "A"}, {store::tables::kChoice, "c", "", "C"}}));
        ASSERT_TRUE(m_store.openTable("paper"));
        m_state.sessionMode = SessionMode::Sequential;
        m_state.parameters.familiarSeconds = 10;
        m_state.questionSeconds = 3;
    }
    std::string answer() { return m_store.readText(field::kAnswer); }
    int known() { return m_store.readInt16(field::kKnown); }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
};

TEST_F(ClientRecordAnswer, writesLetterAndKnownAndALaterAnswerReplacesIt) {
    // Button B on the true/false question stores "A", which matches, and 3 < 10 gives known 1.
    // autoNext is unset, so there is no advance.
    auto outcome = recordAnswer(m_store, m_state, AnswerButton::B);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->letter, "A");
    EXPECT_TRUE(outcome->right);
    EXPECT_TRUE(outcome->written);
    EXPECT_EQ(outcome->sound, "yes.wav");
    EXPECT_FALSE(outcome->autoAdvance);
    EXPECT_EQ(answer(), "A");
    EXPECT_EQ(known(), 1);

    // Button C stores "B", which is wrong, and it replaces both the letter and the 程度 of the first
    // answer.
    outcome = recordAnswer(m_store, m_state, AnswerButton::C);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->right);
    EXPECT_EQ(outcome->sound, "no.wav");
    EXPECT_EQ(answer(), "B");
    EXPECT_EQ(known(), 0);
}

TEST_F(ClientRecordAnswer, choiceQuestionInExamAdvancesWhenAsked) {
    // Record 2 is the choice question; in the exam the sound is the neutral one whatever the
    // judgement.
    ASSERT_TRUE(m_store.goTo(2));
    m_state.sessionMode = SessionMode::Exam;
    m_state.parameters.autoNext = "是";
    const auto outcome = recordAnswer(m_store, m_state, AnswerButton::C);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->right);
    EXPECT_EQ(outcome->sound, "yn.wav");
    EXPECT_TRUE(outcome->autoAdvance);
    EXPECT_EQ(answer(), "C");
    ASSERT_TRUE(m_store.goTo(1));
    EXPECT_EQ(answer(), "") << "only the current record is written";
}

TEST_F(ClientRecordAnswer, ignoredOutsideASession) {
    // A mode value outside the named ones is refused just like Idle and TimeUp.
    for (SessionMode closed : {SessionMode::Idle, SessionMode::TimeUp, SessionMode{5}}) {
        m_state.sessionMode = closed;
        EXPECT_FALSE(recordAnswer(m_store, m_state, AnswerButton::A)) << static_cast<int>(closed);
    }
    EXPECT_EQ(answer(), "");
}

TEST_F(ClientRecordAnswer, offTheRecordsReportsNothingWritten) {
    // Skipping past the last record leaves no current record to write, yet an outcome still comes
    // back, with written false.
    m_store.goLast();
    m_store.skip(1);
    const auto outcome = recordAnswer(m_store, m_state, AnswerButton::A);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->written);
}

}  // namespace
}  // namespace client
