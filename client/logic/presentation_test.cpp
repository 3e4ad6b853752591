/*
 * Tests the presentation rules without any window. A table of cases feeds presentQuestion a record
 * with type, answer and correct answer in a given mode, then compares the answer line, the hint
 * action and the cell update. The other tests check the smaller helpers one at a time: the
 * true/false text cut, hint marks, button setup, rate rounding, grid placement and cell label
 * splitting. The rate test builds a real table so that countRate can be checked against counts
 * kept answer by answer through adjustRate.
 */
#include "client/logic/presentation.h"

#include <gtest/gtest.h>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

using Hint = HintUpdate;
constexpr int kTrueFalse = store::tables::kTrueFalse;
constexpr int kChoice = store::tables::kChoice;

// One case: its inputs, then the expected answer line, hint action and cell, with nullopt when the
// cell must stay as it is.
struct PresentationCase {
    const char* name;
    int type;
    const char* answer;
    const char* correct;
    SessionMode mode;
    const char* answerLine;
    Hint hint;
    std::optional<CellUpdate> cell;
};

class ClientPresentationCases : public ::testing::TestWithParam<PresentationCase> {};

TEST_P(ClientPresentationCases, answerLineHintAndCell) {
    const PresentationCase& c = GetParam();
    QuestionRecord question;
    question.type = c.type;
    question.answer = c.answer;
    question.correctAnswer = c.correct;
    // Slider position 7 gives every expected cell text its leading "7".
    const QuestionView view = presentQuestion(question, c.mode, 7);
    EXPECT_EQ(view.answerLine, c.answerLine);
    EXPECT_EQ(view.hint, c.hint);
    EXPECT_EQ(view.cell, c.cell);
}

// Review and Targeted show the verdict like the other practice modes; only Exam hides it. The "D"
// true/false cases have no mark: outside an exam nothing is touched, and in an exam the cell still
// turns yellow with an empty mark.
const PresentationCase kPresentationCases[] = {
    {"trueFalseRightA", kTrueFalse, "A", "A", SessionMode::Sequential, "您选择的答案：√  正确",
     Hint::set("正确答案：√"), CellUpdate{CellColour::Blue, "7      √"}},
    {"trueFalseRightB", kTrueFalse, "B", "B", SessionMode::Random, "您选择的答案：×  正确",
     Hint::set("正确答案：×"), CellUpdate{CellColour::Blue, "7      ×"}},
    {"trueFalseWrongA", kTrueFalse, "A", "B", SessionMode::Sequential, "您选择的答案：√  错误",
     Hint::set("正确答案：×"), CellUpdate{CellColour::Red, "7      √"}},
    {"trueFalseWrongB", kTrueFalse, "B", "A", SessionMode::Review, "您选择的答案：×  错误",
     Hint::set("正确答案：√"), CellUpdate{CellColour::Red, "7      ×"}},
    {"choiceRight", kChoice, "C", "C", SessionMode::Targeted, "您选择的答案：C  正确",
     Hint::set("正确答案：C"), CellUpdate{CellColour::Blue, "7      C"}},
    {"choiceWrong", kChoice, "B", "D", SessionMode::Review, "您选择的答案：B  错误",
     Hint::set("正确答案：D"), CellUpdate{CellColour::Red, "7      B"}},
    // Any 题型 but 0 is a choice question.
    {"typeTwoIsChoice", 2, "B", "D", SessionMode::Sequential, "您选择的答案：B  错误",
     Hint::set("正确答案：D"), CellUpdate{CellColour::Red, "7      B"}},
    {"examHidesWrongChoice", kChoice, "B", "D", SessionMode::Exam, "您选择的答案：　B",
     Hint::clear(), CellUpdate{CellColour::Yellow, "7      B"}},
    {"examHidesRightTrueFalse", kTrueFalse, "A", "A", SessionMode::Exam, "您选择的答案：　√",
     Hint::clear(), CellUpdate{CellColour::Yellow, "7      √"}},
    {"unansweredChoice", kChoice, "", "A", SessionMode::Sequential, "您选择的答案：　",
     Hint::clear(), std::nullopt},
    {"unansweredTrueFalse", kTrueFalse, "", "A", SessionMode::Review, "", Hint::clear(),
     std::nullopt},
    {"oddTrueFalseAnswerLeavesCellAndHint", kTrueFalse, "D", "A", SessionMode::Sequential, "",
     Hint::leave(), std::nullopt},
    {"oddTrueFalseAnswerInExamStillAnswered", kTrueFalse, "D", "A", SessionMode::Exam, "",
     Hint::clear(), CellUpdate{CellColour::Yellow, "7      "}},
};

// The instances are named from each case's name field.
INSTANTIATE_TEST_SUITE_P(, ClientPresentationCases, ::testing::ValuesIn(kPresentationCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ClientPresentation, questionTextCutsTrueFalseOptionsOnly) {
    EXPECT_EQ(questionText(QuestionKind::TrueFalse, "驾驶时要系安全带。A.对 B.错"),
              "驾驶时要系安全带。");
    EXPECT_EQ(questionText(QuestionKind::TrueFalse, "没有选项部分"), "没有选项部分");
    // The cut falls at the first "A" wherever it stands, and choice text is never cut.
    EXPECT_EQ(questionText(QuestionKind::TrueFalse, "A开头"), "");
    EXPECT_EQ(questionText(QuestionKind::Choice, "题目A.甲 B.乙"), "题目A.甲 B.乙");

    QuestionRecord question;
    question.type = 0;
    question.text = "前半A.后半";
    // presentQuestion applies the same cut to a true/false record.
    EXPECT_EQ(presentQuestion(question, SessionMode::Sequential, 1).questionText, "前半");
}

TEST(ClientPresentation, correctAnswerHintShowsTrueFalseAsMarks) {
    EXPECT_EQ(correctAnswerHint(QuestionKind::TrueFalse, "A"), "正确答案：√");
    EXPECT_EQ(correctAnswerHint(QuestionKind::TrueFalse, "B"), "正确答案：×");
    EXPECT_EQ(correctAnswerHint(QuestionKind::Choice, "A"), "正确答案：A");
    // A stored answer that is no true/false answer has no mark to show.
    EXPECT_EQ(correctAnswerHint(QuestionKind::TrueFalse, "C"), "正确答案：C");
}

TEST(ClientPresentation, questionTypeSetsButtonsAndInstruction) {
    EXPECT_EQ(setQuestionType(QuestionKind::TrueFalse),
              (TypeSetup{false, "√", "×", "对错题，请判断对错！"}));
    EXPECT_EQ(setQuestionType(QuestionKind::Choice),
              (TypeSetup{true, "Ｂ", "Ｃ", "选择题，请在备选答案中选择您认为正确的答案！"}));
}

TEST(ClientPresentation, rateTextRoundsHalvesUp) {
    struct Case {
        std::int64_t right, wrong;
        const char* text;
    };
    // 2/3 rounds up to 67, 1/3 rounds down to 33, 1/8 = 12.5 rounds up to 13, and no answers at
    // all gives the idle "0%".
    for (const Case& c : {Case{3, 1, "75%"}, Case{0, 0, "0%"}, Case{2, 1, "67%"}, Case{1, 2, "33%"},
                          Case{1, 7, "13%"}, Case{0, 4, "0%"}, Case{5, 0, "100%"}})
        EXPECT_EQ(rateText({c.right, c.wrong}), c.text) << c.right << "/" << c.wrong;
}

TEST(ClientPresentation, rateCountsIgnoreUnanswered) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    // The third field is the answer and the fourth the correct one. Three records are right, q4 is
    // wrong and two are unanswered, which gives 3, 1 and 75%.
    ASSERT_TRUE(testsupport::makeBank(store, "paper",
                                      {{kChoice, "q1", "A", "A"},
                                       {kChoice, "q2", "B", "B"},
                                       {kTrueFalse, "q3", "A", "A"},
                                       {kChoice, "q4", "C", "D"},
                                       {kChoice, "q5", "", "A"},
                                       {kTrueFalse, "q6", "", "B"}}));
    ASSERT_TRUE(store.openTable("paper"));
    const RateCounts counts = countRate(store);
    EXPECT_EQ(counts.right, 3);
    EXPECT_EQ(counts.wrong, 1);
    EXPECT_EQ(rateText(counts), "75%");

    // Keeping the counts up to date answer by answer agrees with counting
    // again, whatever the answer replaces.
    RateCounts kept = counts;
    // Each record gets five answers in turn, among them a return to "" and a repeated "A" so an
    // unchanged answer is covered. After every write the kept counts are checked against a full
    // recount.
    for (std::int64_t record = 1; record <= 6; ++record) {
        for (const char* answer : {"B", "", "A", "D", "A"}) {
            ASSERT_TRUE(store.goTo(record));
            const std::string before = store.readText("答案");
            const std::string correct = store.readText("正确答案");
            ASSERT_TRUE(store.writeFields({{"答案", answer}}));
            kept = adjustRate(kept, before, answer, correct);
            const RateCounts counted = countRate(store);
            EXPECT_EQ(kept.right, counted.right) << record << " " << answer;
            EXPECT_EQ(kept.wrong, counted.wrong) << record << " " << answer;
        }
    }
}

TEST(ClientPresentation, gridPlacesTwentyFivePerRow) {
    EXPECT_EQ(cellOf(1), (GridCell{0, 0}));
    EXPECT_EQ(cellOf(25), (GridCell{0, 24}));
    EXPECT_EQ(cellOf(26), (GridCell{1, 0}));
    EXPECT_EQ(cellOf(100), (GridCell{3, 24}));
    // A number below 1 falls back to the first cell instead of a negative row.
    EXPECT_EQ(cellOf(0), (GridCell{0, 0}));
    EXPECT_EQ(gridRowCount(0), 0);
    EXPECT_EQ(gridRowCount(25), 1);
    EXPECT_EQ(gridRowCount(26), 2);
}

TEST(ClientPresentation, cellTextsSplitIntoNumberAndMark) {
    // The cells as showQuestion writes them, and as the grid starts them.
    const auto cellOfAnswer = [](double type, const char* answer, int position) {
        QuestionRecord question;
        question.type = type;
        question.answer = answer;
        question.correctAnswer = "A";
        const QuestionView view = presentQuestion(question, SessionMode::Sequential, position);
        return view.cell ? view.cell->text : std::string();
    };
    const struct {
        std::string cellText;
        CellLabel expected;
    } cases[] = {
        {cellOfAnswer(1, "C", 100000), {"100000", "C"}},
        {cellOfAnswer(0, "B", 7), {"7", "×"}},
        {"12", {"12", ""}},
        {"12      ", {"12", ""}},
        {"", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCellLabel(c.cellText), c.expected) << c.cellText;
}

TEST(ClientPresentation, targetedPracticeFinishesOnlyWhenEmpty) {
    RunState state;
    state.sessionMode = SessionMode::Targeted;
    EXPECT_TRUE(targetedPracticeFinished(state));
    state.sessionQuestionCount = 1;
    EXPECT_FALSE(targetedPracticeFinished(state));
    // Resetting the whole state puts the count back to 0 before the mode changes, so only the mode
    // decides the last check.
    state = {};
    state.sessionMode = SessionMode::Sequential;
    EXPECT_FALSE(targetedPracticeFinished(state));
}

}  // namespace
}  // namespace client
