/*
 * Checks the client's exam scoring against papers built in a temporary store. countPaper and
 * prepareReview read an ExamRecord taken from the paper table rather than the store's cursor,
 * passed and resultMessage judge a PaperCounts against a pass mark, and handInStep,
 * scoreAfterConfirmation and beginScoring decide when a paper may be scored. The tamper case shows
 * that, during an exam and its review, recordAnswer, readQuestion and currentAnswers go by the
 * RunState's record even after the file on disk changes.
 */
#include "client/logic/scoring.h"

#include <gtest/gtest.h>

#include "client/logic/answers.h"
#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
using testsupport::Question;

constexpr int kTf = tables::kTrueFalse;
constexpr int kChoice = tables::kChoice;

class ClientScoring : public ::testing::Test {
protected:
    void makePaper(const std::vector<Question>& questions) {
        // The questions are written as the exam-paper table, which must then be opened so that
        // each case can move the cursor over it.
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kExamPaper), questions));
        ASSERT_TRUE(m_store.openTable(tables::kExamPaper));
    }

    // Declared before m_store so that the directory exists when the store is built from its path;
    // members are built in declaration order.
    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
};

TEST_F(ClientScoring, SevenOfTenFailsAtNinety) {
    // The seven questions answered as their correct answer give the 7 right in {10, 7, 3, 1}, read
    // as total, right, wrong and unanswered.
    std::vector<Question> paper(7, Question{kChoice, "", "A", "A"});
    paper.push_back({kChoice, "", "B", "A"});
    paper.push_back({kTf, "", "A", "B"});
    // A blank answer against C counts both as wrong and as the one unanswered question.
    paper.push_back({kChoice, "", "", "C"});
    makePaper(paper);
    m_store.goLast();

    const PaperCounts counts = countPaper(ExamRecord::ofPaper(m_store));
    EXPECT_EQ(counts, (PaperCounts{10, 7, 3, 1}));
    // Taking and counting the paper leaves the cursor on the last record.
    EXPECT_EQ(m_store.recordNumber(), 10);
    // The score is the right count, here 7 against a mark of 90, as the message's "7 分" shows.
    EXPECT_FALSE(passed(counts, 90));
    EXPECT_EQ(resultMessage(counts, 90), "本次考试未通过，请继续努力！\r\n你的得分为 7 分");
    EXPECT_EQ(reportMessage(counts),
              "共有10道考题,考试结果如下：\r\n正确答题：7道\r\n错误答题：3道\r\n"
              "其中未答题数：1道\r\n要查阅试卷吗?(是/否)");
}

TEST_F(ClientScoring, ScoreEqualToThePassMarkPasses) {
    const PaperCounts counts{10, 9, 1, 0};
    // A score equal to the mark passes, so the comparison is at least and not greater than. With
    // no questions, a mark of 0 passes and a mark of 1 fails.
    EXPECT_TRUE(passed(counts, 9));
    EXPECT_EQ(resultMessage(counts, 9), "恭喜你，你通过了此次考试！\r\n你的得分为 9 分");
    EXPECT_TRUE(passed(PaperCounts{}, 0));
    EXPECT_FALSE(passed(PaperCounts{}, 1));
}

TEST_F(ClientScoring, UnansweredWithoutCorrectAnswerIsRightAndBlank) {
    makePaper({{kChoice, "", "", ""}, {kChoice, "", "", "A"}});
    // The first blank answer matches its blank correct answer, so it counts as right and also as
    // unanswered. The second is wrong and unanswered, giving {2, 1, 1, 2}.
    EXPECT_EQ(countPaper(ExamRecord::ofPaper(m_store)), (PaperCounts{2, 1, 1, 2}));
}

TEST_F(ClientScoring, ReviewColoursAndMarksEachCell) {
    std::vector<Question> paper = {
        {kTf, "", "", "A"},       // unanswered: white, text kept
        {kTf, "", "A", "A"},      // right √
        {kTf, "", "B", "A"},      // wrong ×
        {kTf, "", "D", "A"},      // a letter without a mark: colour only
        {kChoice, "", "B", "C"},  // wrong choice: the letter
        {kChoice, "", "C", "C"},
    };
    // Twenty unanswered fillers push the last question to index 26. Its place {1, 1} means rows of
    // 25 cells.
    for (int i = 0; i < 20; ++i)
        paper.push_back({kChoice, "", "", "A"});
    paper.push_back({kChoice, "", "D", "D"});  // question 27: row 1, column 1
    makePaper(paper);
    m_store.goLast();

    const std::vector<ReviewCell> cells = prepareReview(ExamRecord::ofPaper(m_store));
    ASSERT_EQ(cells.size(), 27u);
    EXPECT_EQ(cells[0], (ReviewCell{{0, 0}, CellColour::White, std::nullopt}));
    // Text is the question number, six spaces and then a mark. A true-false question shows √ or ×,
    // and a choice shows the candidate's letter in blue when it is right and red when it is wrong.
    EXPECT_EQ(cells[1], (ReviewCell{{0, 1}, CellColour::Blue, "2      √"}));
    EXPECT_EQ(cells[2], (ReviewCell{{0, 2}, CellColour::Red, "3      ×"}));
    EXPECT_EQ(cells[3], (ReviewCell{{0, 3}, CellColour::Red, std::nullopt}));
    EXPECT_EQ(cells[4], (ReviewCell{{0, 4}, CellColour::Red, "5      B"}));
    EXPECT_EQ(cells[5], (ReviewCell{{0, 5}, CellColour::Blue, "6      C"}));
    EXPECT_EQ(cells[26], (ReviewCell{{1, 1}, CellColour::Blue, "27      D"}));
    // Preparing the review leaves the cursor where goLast put it.
    EXPECT_EQ(m_store.recordNumber(), 27);
}

TEST_F(ClientScoring, CountsAreNotSixteenBit) {
    // 100000 questions go beyond both the signed and unsigned 16-bit ranges, so any 16-bit counter
    // would wrap. Question 8 is blank and the last is wrong, giving 2 wrong and 1 unanswered.
    std::vector<RecordedQuestion> questions(100000, RecordedQuestion{kChoice, "A", "A"});
    questions[7].answer = "";
    questions[99999].answer = "B";
    EXPECT_EQ(countPaper(ExamRecord(std::move(questions))), (PaperCounts{100000, 99998, 2, 1}));
}

// What a candidate with a terminal could do to the paper file while the
// exam runs: every answer made right, the correct answers rewritten.
void tamperWithPaper(const std::filesystem::path& dir) {
    // A second store on the same directory has its own cursor and writes the file behind m_store's
    // back.
    store::RecordStore other(dir);
    ASSERT_TRUE(other.openTable(tables::kExamPaper));
    ASSERT_TRUE(other.writeFields(true, {{std::string(tables::field::kAnswer), "C"},
                                         {std::string(tables::field::kCorrectAnswer), "C"}}));
}

TEST_F(ClientScoring, ExamIsScoredFromWhatTheClientRecordedNotFromTheFile) {
    makePaper({{kChoice, "", "", "A"}, {kChoice, "", "", "B"}, {kTf, "", "", "A"}});
    // The record is taken before any answer, while the correct answers are still A, B and A.
    RunState state{.sessionMode = SessionMode::Exam, .examRecord = ExamRecord::ofPaper(m_store)};
    ASSERT_TRUE(m_store.goTo(2));
    ASSERT_TRUE(recordAnswer(m_store, state, AnswerButton::B));
    tamperWithPaper(m_dir.path());

    // The file says C everywhere; the client still judges and shows by its record.
    ASSERT_TRUE(m_store.goTo(1));
    // The file now says C, yet A is judged right against the recorded correct answer A.
    const auto outcome = recordAnswer(m_store, state, AnswerButton::A);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->right);
    ASSERT_TRUE(m_store.goTo(3));
    // Question 3 was never answered in the record, so it reads blank with its recorded correct
    // answer.
    EXPECT_EQ(readQuestion(m_store, state).answer, "");
    EXPECT_EQ(readQuestion(m_store, state).correctAnswer, "A");
    EXPECT_EQ(currentAnswers(m_store, state).correctAnswer, "A");
    EXPECT_EQ(readQuestion(m_store).answer, "C");  // the file itself was changed

    // Q1 and q2 are right by the record and q3 is blank, which also makes it wrong.
    EXPECT_EQ(countPaper(state.examRecord), (PaperCounts{3, 2, 1, 1}));
    const auto cells = prepareReview(state.examRecord);
    EXPECT_EQ(cells[0].colour, CellColour::Blue);
    EXPECT_EQ(cells[2].colour, CellColour::White);

    // Outside the exam and its review the file is what counts.
    state.sessionMode = SessionMode::Sequential;
    EXPECT_EQ(readQuestion(m_store, state).answer, "C");
}

TEST(ClientHandIn, StepOfEachMode) {
    EXPECT_EQ(handInStep(SessionMode::Idle), HandInStep::Ignore);
    for (SessionMode practice : {SessionMode::Sequential, SessionMode::Random,
                                 SessionMode::Targeted, SessionMode::Review, SessionMode::Reserved})
        EXPECT_EQ(handInStep(practice), HandInStep::AskQuit) << static_cast<int>(practice);
    EXPECT_EQ(handInStep(SessionMode::Exam), HandInStep::Confirm);
    EXPECT_EQ(handInStep(SessionMode::TimeUp), HandInStep::Score);
    // The raw value 5 gets no hand-in step.
    EXPECT_EQ(handInStep(SessionMode{5}), HandInStep::Ignore);
    // Answering yes to the report's question opens the review; no returns to idle.
    EXPECT_EQ(modeAfterReport(true), SessionMode::Review);
    EXPECT_EQ(modeAfterReport(false), SessionMode::Idle);
}

struct ConfirmCase {
    const char* name;
    ConfirmChoice choice;
    // The mode at the moment the confirmation window closes, which a time-up under the window may
    // have changed.
    SessionMode modeAfterWindow;
    bool scoredMeanwhile;
    bool score;
};

class ClientHandInConfirm : public ::testing::TestWithParam<ConfirmCase> {};

// Scoring happens for a confirmed hand-in of an unscored exam, or when the time ran out under the
// window and nothing has scored the paper yet, whatever the choice was. A closed box counts as
// continuing.
TEST_P(ClientHandInConfirm, ScoresOnlyAConfirmedUnscoredPaper) {
    const RunState state{.sessionMode = GetParam().modeAfterWindow,
                         .paperScored = GetParam().scoredMeanwhile};
    EXPECT_EQ(scoreAfterConfirmation(GetParam().choice, state), GetParam().score);
}

INSTANTIATE_TEST_SUITE_P(
    , ClientHandInConfirm,
    ::testing::Values(
        ConfirmCase{"HandIn", ConfirmChoice::HandIn, SessionMode::Exam, false, true},
        ConfirmCase{"Continue", ConfirmChoice::Continue, SessionMode::Exam, false, false},
        ConfirmCase{"CloseBoxContinues", ConfirmChoice::Closed, SessionMode::Exam, false, false},
        ConfirmCase{"TimeUpUnderTheWindowScored", ConfirmChoice::HandIn, SessionMode::Review, true,
                    false},
        ConfirmCase{"TimeUpThenIdle", ConfirmChoice::Closed, SessionMode::Idle, true, false},
        ConfirmCase{"TimeUpNotYetScored", ConfirmChoice::Continue, SessionMode::TimeUp, false,
                    true}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(ClientHandIn, PaperIsScoredOnce) {
    RunState state{.sessionMode = SessionMode::Exam};
    // The first call claims the paper, so a time-up that reaches hand-in while the report is up
    // gets false and cannot score it a second time.
    EXPECT_TRUE(beginScoring(state));
    // The time-up reaching handIn while the result report is up.
    state.sessionMode = SessionMode::TimeUp;
    EXPECT_FALSE(beginScoring(state));
}

}  // namespace
}  // namespace client
