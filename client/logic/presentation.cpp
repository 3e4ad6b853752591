/*
 * Turns the current question record into what the question screen shows, and keeps the
 * first-time-correct rate. readQuestion takes the record's fields; during an exam, its time-up and
 * its review it overlays type and answers from the exam record. presentQuestion then derives the
 * question text, button setup, answer line, hint and cell from those values and the session mode.
 * countRate counts a whole table once through the store, adjustRate keeps those counts current one
 * answer at a time with the same tests, and rateText formats them. cellOf and gridRowCount place
 * questions in the 25-column grid.
 */
#include "client/logic/presentation.h"

#include <algorithm>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "store/tables.h"

namespace client {

namespace field = store::tables::field;
using store::Compare;
using store::Condition;

namespace {
// The letters a true/false answer stores for √ and ×. questionText also cuts the question text at
// the first kRight.
constexpr std::string_view kRight = "A";
constexpr std::string_view kWrong = "B";

std::string concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string result(a);
    result += b;
    result += c;
    return result;
}
}  // namespace

QuestionKind questionKind(double typeField) {
    // Only 题型 equal to kTrueFalse after the 16-bit conversion is true/false; any other value, 2
    // included, counts as a choice.
    return store::toInt16(typeField) == store::tables::kTrueFalse ? QuestionKind::TrueFalse
                                                                  : QuestionKind::Choice;
}

QuestionRecord readQuestion(store::RecordStore& store) {
    QuestionRecord question;
    question.recordNumber = store.recordNumber();
    question.type = store.readNumber(field::kQuestionType);
    question.text = store.readText(field::kText);
    question.answer = store.readText(field::kAnswer);
    question.correctAnswer = store.readText(field::kCorrectAnswer);
    question.picture = store.readBytes(field::kPicture);
    return question;
}

const RecordedQuestion* recordedQuestion(const RunState& state, std::int64_t number) {
    // Only these three modes use the recorded answers; practice modes read the file as it is.
    const bool examShown = state.sessionMode == SessionMode::Exam ||
                           state.sessionMode == SessionMode::TimeUp ||
                           state.sessionMode == SessionMode::Review;
    return examShown ? state.examRecord.question(number) : nullptr;
}

QuestionRecord readQuestion(store::RecordStore& store, const RunState& state) {
    QuestionRecord question = readQuestion(store);
    if (const RecordedQuestion* recorded = recordedQuestion(state, question.recordNumber)) {
        // Text and picture still come from the file; only the type and both answers are replaced.
        question.type = recorded->type;
        question.answer = recorded->answer;
        question.correctAnswer = recorded->correctAnswer;
    }
    return question;
}

AnswerPair currentAnswers(store::RecordStore& store, const RunState& state) {
    if (const RecordedQuestion* recorded = recordedQuestion(state, store.recordNumber()))
        return {recorded->answer, recorded->correctAnswer, questionKind(recorded->type)};
    return {store.readText(field::kAnswer), store.readText(field::kCorrectAnswer),
            questionKind(store.readNumber(field::kQuestionType))};
}

TypeSetup setQuestionType(QuestionKind kind) {
    if (kind == QuestionKind::TrueFalse)
        return {false, text::kMarkRight, text::kMarkWrong, text::kTrueFalseInstruction};
    return {true, text::kButtonB, text::kButtonC, text::kChoiceInstruction};
}

std::string hintText(std::string_view answer) {
    return concat(text::kHintPrefix, answer);
}

std::string correctAnswerHint(QuestionKind kind, std::string_view correctAnswer) {
    const std::string mark = answerMark(kind, correctAnswer);
    // answerMark gives "" for a true/false letter other than A or B, and then the stored letter
    // itself is hinted, so "C" becomes 正确答案：C.
    return hintText(mark.empty() ? correctAnswer : std::string_view(mark));
}

std::optional<Rgb> colourValue(CellColour colour) {
    switch (colour) {
        case CellColour::White:
            return std::nullopt;
        case CellColour::Yellow:
            return Rgb{255, 255, 0};
        case CellColour::Blue:
            return Rgb{0, 0, 255};
        case CellColour::Red:
            return Rgb{255, 0, 0};
    }
    // Reached only for a value outside the enumerators, which then gets the grid's default
    // background.
    return std::nullopt;
}

std::string questionText(QuestionKind kind, std::string_view content) {
    if (kind == QuestionKind::Choice)
        return std::string(content);
    // Without an option part there is nothing to cut off: we show the whole text.
    return std::string(content.substr(0, content.find(kRight)));
}

std::string answerMark(QuestionKind kind, std::string_view answer) {
    if (kind == QuestionKind::Choice)
        return std::string(answer);
    if (answer == kRight)
        return std::string(text::kMarkRight);
    if (answer == kWrong)
        return std::string(text::kMarkWrong);
    return {};
}

CellLabel splitCellLabel(std::string_view cellText) {
    constexpr std::string_view kDigits = "0123456789";
    constexpr char kSpace = ' ';
    // Each npos is clamped to the size, so substr never starts past the end. For "12      " the
    // number is "12", the rest is all spaces, markEnd is npos and the mark is "". For "7      ×"
    // the result is "7" and "×".
    const std::size_t start = std::min(cellText.find_first_not_of(kSpace), cellText.size());
    const std::size_t numberEnd =
        std::min(cellText.find_first_not_of(kDigits, start), cellText.size());
    const std::string_view rest = cellText.substr(numberEnd);
    const std::size_t markStart = std::min(rest.find_first_not_of(kSpace), rest.size());
    const std::size_t markEnd = rest.find_last_not_of(kSpace);
    const std::string_view mark = markEnd == std::string_view::npos
                                      ? std::string_view()
                                      : rest.substr(markStart, markEnd + 1 - markStart);
    return {std::string(cellText.substr(start, numberEnd - start)), std::string(mark)};
}

QuestionView presentQuestion(const QuestionRecord& question, SessionMode sessionMode,
                             int sliderPosition) {
    const QuestionKind kind = questionKind(question.type);
    QuestionView view;
    view.questionText = questionText(kind, question.text);
    view.type = setQuestionType(kind);

    const std::string mark = answerMark(kind, question.answer);
    // With slider position 7 and mark "√" this is "7", the gap, then "√", which the tests show as
    // "7      √".
    const std::string cellText = concat(std::to_string(sliderPosition), text::kCellLabelGap, mark);

    // An unanswered question or a running exam hides the verdict. The cell turns yellow only once
    // there is an answer.
    if (question.answer.empty() || sessionMode == SessionMode::Exam) {
        // A true/false answer other than A/B (the D hotkey) has no mark: the
        // line stays empty, but the cell still shows the question as answered.
        if (kind == QuestionKind::Choice || !mark.empty())
            view.answerLine = concat(text::kAnswerLineHidden, mark);
        view.hint = HintUpdate::clear();
        if (!question.answer.empty())
            view.cell = CellUpdate{CellColour::Yellow, cellText};
        return view;
    }

    // The verdict compares the stored letters, not the shown marks.
    const bool right = question.answer == question.correctAnswer;
    if (kind == QuestionKind::TrueFalse && mark.empty())
        return view;  // matches no verdict: line empty, cell and hint untouched

    view.answerLine =
        concat(text::kAnswerLineInitial, mark, right ? text::kVerdictRight : text::kVerdictWrong);
    view.cell = CellUpdate{right ? CellColour::Blue : CellColour::Red, cellText};
    // A choice question hints the correct letter. On a true/false question only A or B get this
    // far, so a wrong answer hints the opposite of the given mark and a right one hints its own
    // mark.
    if (kind == QuestionKind::Choice)
        view.hint = HintUpdate::set(hintText(question.correctAnswer));
    else if (right)
        view.hint = HintUpdate::set(hintText(mark));
    else
        view.hint = HintUpdate::set(
            hintText(question.answer == kRight ? text::kMarkWrong : text::kMarkRight));
    return view;
}

bool targetedPracticeFinished(const RunState& state) {
    return state.sessionMode == SessionMode::Targeted && state.sessionQuestionCount == 0;
}

RateCounts countRate(store::RecordStore& store) {
    const std::string answer(field::kAnswer);
    const std::string correct(field::kCorrectAnswer);
    const Condition same = Condition::fields(answer, Compare::Equal, correct);
    // There are two conditions in one pass: answer equals correct answer, and answer non-empty but
    // different. Index 0 is right and index 1 is wrong.
    const auto counts = store.countEach({same, Condition::fieldNotEquals(answer, "") && !same});
    return RateCounts{.right = counts[0], .wrong = counts[1]};
}

RateCounts adjustRate(RateCounts counts, std::string_view before, std::string_view after,
                      std::string_view correct) {
    // The same tests as countRate's conditions, on one record.
    auto tally = [&](std::string_view answer, int sign) {
        if (answer == correct)
            counts.right += sign;
        else if (!answer.empty())
            counts.wrong += sign;
    };
    // The old answer's share is taken off and the new one added, so an unchanged answer leaves the
    // counts as they were.
    tally(before, -1);
    tally(after, +1);
    return counts;
}

std::string rateText(RateCounts counts) {
    const std::int64_t total = counts.right + counts.wrong;
    if (total <= 0)
        return std::string(text::kIdleRate);
    // This is integer rounding with halves up. For 2 of 3 it gives (400+3)/6 = 67; for 1 of 8 it
    // gives (200+8)/16 = 13, since 12.5 rounds up.
    const std::int64_t percent = (counts.right * 200 + total) / (2 * total);
    return concat(std::to_string(percent), text::kPercent);
}

GridCell cellOf(int questionNumber) {
    if (questionNumber < 1)
        return {};
    // For example, question 26 gives (25/25, 25%25) = row 1, column 0.
    return {(questionNumber - 1) / kGridColumns, (questionNumber - 1) % kGridColumns};
}

int gridRowCount(std::int64_t count) {
    if (count <= 0)
        return 0;
    // This is a ceiling division: 25 questions give 1 row and 26 give (26+24)/25 = 2.
    return static_cast<int>((count + kGridColumns - 1) / kGridColumns);
}

}  // namespace client
