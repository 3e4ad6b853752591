// Moving between the questions of the session table: 上一题, 后一题, a click in
// the answer grid and the slider. Each routine moves the store's current table
// and tells the window what to set; the window then calls showQuestion when
// the result asks for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/logic/presentation.h"
#include "store/record_store.h"

namespace client {

struct RunState;

struct NavigationResult {
    // The slider position and the grid cell to make current.
    int sliderPosition = 1;
    GridCell cell;
    HintUpdate hint;
    // Play text::kSoundClick.
    bool playClick = false;
    // Start 时钟3 (1000 ms); questionSeconds has already been set to 0.
    bool restartQuestionClock = false;
    // Call showQuestion; false when the question on screen stays as it is.
    bool showQuestion = true;
};

// 后一题, the hotkeys 下一题/不会做 and the move after an answer. On the last
// question the last question is shown again, with its time reset.
// nullopt, with nothing moved, unless a practice, exam or review runs.
std::optional<NavigationResult> nextQuestion(store::RecordStore& store, RunState& state,
                                             int sliderPosition);

// 上一题 and its hotkey. Plays the click sound even on the first question,
// where it stays put without redisplay and (our choice) leaves the hint as
// it is. Never touches questionSeconds or 时钟3.
std::optional<NavigationResult> previousQuestion(store::RecordStore& store, const RunState& state,
                                                 int sliderPosition);

// The question number a grid cell's text begins with (leading spaces
// skipped); 0 when it begins with no number.
int cellNumber(std::string_view cellText);

// A click on a grid cell whose text is `cellText`. A cell without a question
// number (beyond the last question) goes to the first question: our choice.
// nullopt while idle.
std::optional<NavigationResult> onGridCellClicked(store::RecordStore& store, const RunState& state,
                                                  std::string_view cellText);

// The slider was moved to `position`. nullopt while idle.
std::optional<NavigationResult> onSliderMoved(store::RecordStore& store, const RunState& state,
                                              int position);

// Goes to question `number` as a click on its cell does. nullopt, with
// nothing moved, while idle or for a number outside the session table.
std::optional<NavigationResult> goToQuestionNumber(store::RecordStore& store, const RunState& state,
                                                   int number);

}  // namespace client
