/*
 * Moves the store's current record for previous and next, grid clicks and the slider, and reports
 * in a NavigationResult what the window should set. Previous and next step with skip and undo the
 * step if it runs off either end; they derive the hint from the answers of the record reached.
 * Grid and slider moves go through goToQuestion, which jumps to a record number and derives the
 * slider position and grid cell from that number. Each public routine first checks its mode gate
 * and, when the gate is closed, returns nullopt without touching the store.
 */
#include "client/logic/navigation.h"

#include <charconv>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"

namespace client {

namespace {

// The hint for the record just reached, before showQuestion refines it. Off
// the records the answer reads empty, so the hint is cleared.
HintUpdate hintAfterMove(store::RecordStore& store, const RunState& state) {
    // The exam never hints the correct answer.
    if (state.sessionMode == SessionMode::Exam)
        return HintUpdate::clear();
    // currentAnswers reads the record the store stands on now, so the move must come before this
    // call.
    const AnswerPair answers = currentAnswers(store, state);
    if (answers.answer.empty())
        return HintUpdate::clear();
    // The hint is formatted by question kind; the true/false test expects a mark rather than the
    // stored letter.
    return HintUpdate::set(correctAnswerHint(answers.kind, answers.correctAnswer));
}

NavigationResult goToQuestion(store::RecordStore& store, int number) {
    // Every caller names a record: the grid's number is checked against the
    // count, and the slider's range is the count.
    static_cast<void>(store.goTo(number));
    NavigationResult result;
    // The slider and cell follow the requested number, not a record read back from the store.
    result.sliderPosition = number;
    result.cell = cellOf(number);
    return result;
}

}  // namespace

std::optional<NavigationResult> nextQuestion(store::RecordStore& store, RunState& state,
                                             int sliderPosition) {
    if (!answersAllowed(state.sessionMode))
        return std::nullopt;
    // Step first, then test atEnd: stepping past the last record lands at the end, and the step
    // back returns to it.
    store.skip(1);
    NavigationResult result;
    // Computed before any step back, so on the last question it reads at the end, where the answer
    // is empty and the hint is cleared.
    result.hint = hintAfterMove(store, state);
    result.restartQuestionClock = true;
    if (store.atEnd()) {
        store.skip(-1);
        // Lowering the position cancels the +1 below, so the slider stays put: 3 stays 3 on a
        // three-question table.
        --sliderPosition;
    }
    // Reset in both cases, including when the candidate stays on the last question.
    state.questionSeconds = 0;
    result.sliderPosition = sliderPosition + 1;
    result.cell = cellOf(result.sliderPosition);
    return result;
}

std::optional<NavigationResult> previousQuestion(store::RecordStore& store, const RunState& state,
                                                 int sliderPosition) {
    if (!answersAllowed(state.sessionMode))
        return std::nullopt;
    store.skip(-1);
    NavigationResult result;
    result.playClick = true;
    // Stepping back from record 1 reaches the beginning. The step forward restores record 1, the
    // slider stays, the hint keeps its default, and redisplay is skipped, while playClick is
    // already set.
    if (store.atBeginning()) {
        store.skip(1);
        result.sliderPosition = sliderPosition;
        result.cell = cellOf(sliderPosition);
        result.showQuestion = false;
        return result;
    }
    result.hint = hintAfterMove(store, state);
    result.sliderPosition = sliderPosition - 1;
    result.cell = cellOf(result.sliderPosition);
    return result;
}

int cellNumber(std::string_view cellText) {
    const std::size_t start = cellText.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return 0;
    int number = 0;
    const char* first = cellText.data() + start;
    // from_chars reads digits up to the first non-digit, so "12      √" gives 12. A leading
    // non-digit or a value too large for int sets an error.
    const auto [end, error] = std::from_chars(first, cellText.data() + cellText.size(), number);
    // from_chars accepts a minus sign, so "-4" parses as -4 and must be rejected here.
    if (error != std::errc{} || number < 0)
        return 0;
    return number;
}

std::optional<NavigationResult> onGridCellClicked(store::RecordStore& store, const RunState& state,
                                                  std::string_view cellText) {
    if (!gridNavigationAllowed(state.sessionMode))
        return std::nullopt;
    const int number = cellNumber(cellText);
    // Number 0 or one beyond the table's count sends the click to question 1.
    if (number == 0 || number > store.recordCount())
        return goToQuestion(store, 1);
    return goToQuestion(store, number);
}

std::optional<NavigationResult> onSliderMoved(store::RecordStore& store, const RunState& state,
                                              int position) {
    if (!gridNavigationAllowed(state.sessionMode))
        return std::nullopt;
    return goToQuestion(store, position);
}

std::optional<NavigationResult> goToQuestionNumber(store::RecordStore& store, const RunState& state,
                                                   int number) {
    // Unlike a click, this entry checks its own bounds and returns nullopt instead of falling back
    // to question 1.
    if (!gridNavigationAllowed(state.sessionMode) || number < 1 || number > store.recordCount())
        return std::nullopt;
    return goToQuestion(store, number);
}

}  // namespace client
