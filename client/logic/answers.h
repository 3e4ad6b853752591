// Answer entry: which letter a button stores, whether it is right and known,
// which sound marks it, and the write into the current question record.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/logic/presentation.h"
#include "store/record_store.h"

namespace client {

struct RunState;

// 按钮1..按钮4 and the keypad hotkeys a..d.
enum class AnswerButton { A = 1, B = 2, C = 3, D = 4 };

// The letter a button stores: on a choice question its own letter; on a
// true/false question 按钮2 (√) stores "A" and 按钮3 (×) "B", while the
// hidden 按钮1 and 按钮4, still reachable by hotkey, store "A" and "D".
std::string_view answerLetter(AnswerButton button, QuestionKind kind);

// 程度: 1 only for a right answer given in fewer seconds than the familiar
// time, so a familiar time of 0 never marks a question known.
int knownLevel(bool right, std::int16_t questionSeconds, std::int16_t familiarSeconds);

// The sound of an answer, relative to the program directory: one neutral
// sound for every answer in the exam, right/wrong sounds elsewhere.
std::string_view answerSound(bool right, SessionMode sessionMode);

// What the window does after an answer was taken: stop 时钟3, play `sound`,
// showQuestion and redraw, then, when `autoAdvance`, nextQuestion after
// kAutoAdvanceDelayMs.
struct AnswerOutcome {
    std::string_view letter;
    bool right = false;
    int known = 0;
    std::string_view sound;
    bool autoAdvance = false;
    // False when the record could not be written (the store lost its position
    // or the file is not writable); the window still shows the question, which
    // then shows the answer that is really stored.
    bool written = false;
};
inline constexpr int kAutoAdvanceDelayMs = 300;

// Writes 答案 and 程度 into the current record of the current table for
// `button`. nullopt, with nothing written, when no practice, exam or review
// runs. A later answer replaces an earlier one and its 程度. During an exam
// the answer is judged against the recorded question and kept in
// state.examRecord as well.
std::optional<AnswerOutcome> recordAnswer(store::RecordStore& store, RunState& state,
                                          AnswerButton button);

}  // namespace client
