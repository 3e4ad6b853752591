// What showQuestion puts on screen, computed from the current question record
// alone: the windows only copy the results into their controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/logic/modes.h"
#include "store/record_store.h"

namespace client {

struct RunState;
struct RecordedQuestion;

// 题型 0 is a true/false question (answered "A" = √ or "B" = ×); every other
// value is a choice question (answered "A".."D"). Answer entry uses the same
// split, so a button always stores the letter its caption shows.
enum class QuestionKind { TrueFalse, Choice };
QuestionKind questionKind(double typeField);

// The fields of the current record that the presentation needs.
struct QuestionRecord {
    std::int64_t recordNumber = 0;
    double type = 0;
    std::string text;
    std::string answer;
    std::string correctAnswer;
    store::Bytes picture;
};

// Reads the current record of the current table (empty values off the records).
QuestionRecord readQuestion(store::RecordStore& store);
// The same, except that during an exam and its review the type and both
// answers are what the client recorded (exam_record.h), not what the file
// says now.
QuestionRecord readQuestion(store::RecordStore& store, const RunState& state);

// The recorded question `number` of the running exam or its review; nullptr
// in any other mode or outside the paper.
const RecordedQuestion* recordedQuestion(const RunState& state, std::int64_t number);

// The given and correct answer of the current record and its kind, as
// readQuestion(store, state) has them.
struct AnswerPair {
    std::string answer;
    std::string correctAnswer;
    QuestionKind kind = QuestionKind::Choice;
};
AnswerPair currentAnswers(store::RecordStore& store, const RunState& state);

// setQuestionType: visibility of 按钮1/按钮4, captions of 按钮2/按钮3, 标签28.
struct TypeSetup {
    bool buttons1And4Visible = true;
    std::string_view caption2;
    std::string_view caption3;
    std::string_view instruction;

    bool operator==(const TypeSetup&) const = default;
};
TypeSetup setQuestionType(QuestionKind kind);

// What to do with the hint label 标签11.
struct HintUpdate {
    enum class Action { Leave, Clear, Set };
    Action action = Action::Leave;
    std::string text;  // for Set

    static HintUpdate leave() { return {}; }
    static HintUpdate clear() { return {Action::Clear, {}}; }
    static HintUpdate set(std::string text) { return {Action::Set, std::move(text)}; }
    bool operator==(const HintUpdate&) const = default;
};

// "正确答案：" followed by `answer` as stored.
std::string hintText(std::string_view answer);
// The hint that names the correct answer `correctAnswer` as the candidate
// answers it: √ or × on a true/false question (its letter only when it is
// neither "A" nor "B"), the letter on a choice question. The bank keeps the
// letter; the exam client never shows it for true/false.
std::string correctAnswerHint(QuestionKind kind, std::string_view correctAnswer);

enum class CellColour { White, Yellow, Blue, Red };
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};
// The background of a cell; White is the grid's default and has no fixed value.
std::optional<Rgb> colourValue(CellColour colour);

// A new background and text for the shown question's grid cell.
struct CellUpdate {
    CellColour colour = CellColour::White;
    std::string text;

    bool operator==(const CellUpdate&) const = default;
};

// A cell text taken apart for drawing: the question number it begins with
// and the answer mark after the gap ("" when there is none).
struct CellLabel {
    std::string number;
    std::string mark;

    bool operator==(const CellLabel&) const = default;
};
CellLabel splitCellLabel(std::string_view cellText);

struct QuestionView {
    std::string questionText;  // 编辑框3
    TypeSetup type;
    std::string answerLine;  // 编辑框2
    HintUpdate hint;
    std::optional<CellUpdate> cell;  // nullopt: the cell stays as it is
};

// The text 编辑框3 shows: a true/false question's 内容 up to its first "A"
// (its option part is not shown), a choice question's whole 内容.
std::string questionText(QuestionKind kind, std::string_view content);

// The mark an answer shows in its cell and answer line: √/× for a true/false
// "A"/"B", the letter itself on a choice question, "" for anything else.
std::string answerMark(QuestionKind kind, std::string_view answer);

// Everything showQuestion derives from `question`. `sliderPosition` numbers
// the cell label; the verdict stays hidden while unanswered and in the exam.
QuestionView presentQuestion(const QuestionRecord& question, SessionMode sessionMode,
                             int sliderPosition);

// Targeted practice that has run out of questions: the window shows
// text::kAllPassed and returns to idle instead of showing a question.
bool targetedPracticeFinished(const RunState& state);

// First-time-correct counts over the whole current table. Right: 答案 equals
// 正确答案; wrong: 答案 not empty and different. Unanswered records count in
// neither.
struct RateCounts {
    std::int64_t right = 0;
    std::int64_t wrong = 0;
};
RateCounts countRate(store::RecordStore& store);
// The counts after one record's answer changed from `before` to `after`,
// without counting the table again.
RateCounts adjustRate(RateCounts counts, std::string_view before, std::string_view after,
                      std::string_view correct);
// "0%" without answers, else the rounded percentage of right answers (halves
// up) and "%".
std::string rateText(RateCounts counts);

// The answer grid has 25 cells per row; question n (from 1) sits at row
// (n - 1) / 25, column (n - 1) % 25.
inline constexpr int kGridColumns = 25;
struct GridCell {
    int row = 0;
    int column = 0;

    bool operator==(const GridCell&) const = default;
};
// A number below 1 gives cell (0, 0).
GridCell cellOf(int questionNumber);
// Rows needed for `count` questions (an empty table needs none).
int gridRowCount(std::int64_t count);

}  // namespace client
