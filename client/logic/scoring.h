// 交卷: what it does in each mode, the scoring of the exam paper, the result
// texts and the review marks of the answer grid.
//
// The window's handIn follows handInStep(): Ignore, ask text::kAskQuit (OK
// ends the session), show HandInConfirmWindow, or score at once. After the
// confirmation window closes it asks scoreAfterConfirmation(). Scoring is
// beginScoring(), countPaper(), resultMessage() (OK), reportMessage() under
// text::kReportTitle (Yes/No), then modeAfterReport().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/logic/exam_record.h"
#include "client/logic/presentation.h"
#include "store/record_store.h"

namespace client {

struct RunState;

enum class HandInStep {
    // Idle: nothing happens.
    Ignore,
    // Practice or review: ask text::kAskQuit; OK ends the session.
    AskQuit,
    // Exam running: show HandInConfirmWindow first.
    Confirm,
    // Time up: score at once, no window.
    Score,
};
HandInStep handInStep(SessionMode sessionMode);

// How HandInConfirmWindow closed: 确认交卷, 继续考试, or by its close box.
enum class ConfirmChoice { HandIn, Continue, Closed };

// Whether to score once the confirmation window has closed. Only a paper the
// candidate confirmed (HandIn) is scored, and only while the exam still runs
// unscored: closing the window continues the exam, as the candidate gave no
// consent. When the time ran out while the window was open, the time-up
// hand-in has scored the paper already (or scores it now, sessionMode TimeUp), so
// this never scores it twice.
bool scoreAfterConfirmation(ConfirmChoice choice, const RunState& state);

// Marks the running exam's paper as being scored and drops its flags (the
// exam is over); false when it was already (a second hand-in crossing the
// first, e.g. the time-up under the result report), and the caller then does
// nothing.
bool beginScoring(RunState& state);

struct PaperCounts {
    int total = 0;
    // 答案 equal to 正确答案 (exact text).
    int right = 0;
    // 答案 different from 正确答案; includes blank answers to questions with a
    // correct answer.
    int wrong = 0;
    // 答案 empty.
    int blank = 0;

    bool operator==(const PaperCounts&) const = default;
};
// Counts the exam as the client recorded it; the paper file is not read.
PaperCounts countPaper(const ExamRecord& exam);

// right >= passMark; every question is worth one point.
bool passed(const PaperCounts& counts, std::int16_t passMark);
// The pass or fail message with the score (OK only, no title).
std::string resultMessage(const PaperCounts& counts, std::int16_t passMark);
// The counts report asking for the review (Yes/No, title text::kReportTitle).
std::string reportMessage(const PaperCounts& counts);

// sessionMode after the report: Review on Yes, Idle on No. Ending a
// practice or review by 交卷 also goes to idle.
SessionMode modeAfterReport(bool reviewChosen);

// One grid cell of the review: its background and, when it changes, its text.
struct ReviewCell {
    GridCell cell;
    CellColour colour = CellColour::White;
    std::optional<std::string> text;

    bool operator==(const ReviewCell&) const = default;
};
// prepareReview: one cell per question of the recorded exam, in paper order.
// Unanswered: white, text unchanged. Answered: blue when right, red when not;
// the text becomes the number, text::kCellLabelGap and the answer mark (√/×
// for a true/false "A"/"B", unchanged for other letters; the letter itself on
// a choice question). The window then puts the paper on its first record,
// makes cell (0, 0) current and the slider 1.
std::vector<ReviewCell> prepareReview(const ExamRecord& exam);

}  // namespace client
