/*
 * Implements the hand-in and scoring steps. handInStep() picks the action from the session mode.
 * scoreAfterConfirmation() and beginScoring() use the paperScored flag so a paper is scored only
 * once. countPaper() tallies the recorded exam, and the message and review functions turn those
 * tallies into texts and grid cells.
 */
#include "client/logic/scoring.h"

#include <string>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "store/tables.h"

namespace client {

HandInStep handInStep(SessionMode sessionMode) {
    switch (sessionMode) {
        case SessionMode::Sequential:
        case SessionMode::Random:
        case SessionMode::Targeted:
        case SessionMode::Review:
        case SessionMode::Reserved:
            return HandInStep::AskQuit;
        case SessionMode::Exam:
            return HandInStep::Confirm;
        case SessionMode::TimeUp:
            return HandInStep::Score;
        // Any other mode, Idle included, ignores the hand-in.
        default:
            return HandInStep::Ignore;
    }
}

bool scoreAfterConfirmation(ConfirmChoice choice, const RunState& state) {
    // The close box means no consent. A paper the time ran out on is scored
    // by the time-up hand-in, whatever the window said, so neither case needs
    // the close box to count as hand-in.
    if (state.paperScored)
        return false;
    if (state.sessionMode == SessionMode::TimeUp)
        return true;
    return choice == ConfirmChoice::HandIn && state.sessionMode == SessionMode::Exam;
}

bool beginScoring(RunState& state) {
    if (state.paperScored)
        return false;
    // Set before any counting, so a later hand-in sees it and does nothing.
    state.paperScored = true;
    state.flags.clear();
    return true;
}

PaperCounts countPaper(const ExamRecord& exam) {
    PaperCounts paper;
    // total comes from the record size, saturated to int, not from right plus wrong.
    paper.total = sessionCount(exam.size());
    for (const RecordedQuestion& question : exam.questions()) {
        if (question.answer == question.correctAnswer)
            ++paper.right;
        else
            ++paper.wrong;
        // Blank overlaps the other counts: answers "A", "", "B" against correct answers "A", "C",
        // "C" give right 1, wrong 2, blank 1. A blank whose correct answer is also empty counts as
        // right.
        if (question.answer.empty())
            ++paper.blank;
    }
    return paper;
}

bool passed(const PaperCounts& counts, std::int16_t passMark) {
    return counts.right >= passMark;
}

std::string resultMessage(const PaperCounts& counts, std::int16_t passMark) {
    std::string message(passed(counts, passMark) ? text::kPassedPrefix : text::kFailedPrefix);
    message += std::to_string(counts.right);
    message += text::kScoreSuffix;
    return message;
}

std::string reportMessage(const PaperCounts& counts) {
    std::string message(text::kReportTotal);
    message += std::to_string(counts.total);
    message += text::kReportRight;
    message += std::to_string(counts.right);
    message += text::kReportWrong;
    message += std::to_string(counts.wrong);
    message += text::kReportBlank;
    message += std::to_string(counts.blank);
    message += text::kReportQuestion;
    return message;
}

SessionMode modeAfterReport(bool reviewChosen) {
    return reviewChosen ? SessionMode::Review : SessionMode::Idle;
}

std::vector<ReviewCell> prepareReview(const ExamRecord& exam) {
    std::vector<ReviewCell> cells;
    int number = 0;
    for (const RecordedQuestion& question : exam.questions()) {
        ReviewCell cell;
        // Cells are numbered from 1 in paper order, and cellOf gives the grid cell for that
        // number.
        cell.cell = cellOf(++number);
        if (!question.answer.empty()) {
            const bool right = question.answer == question.correctAnswer;
            cell.colour = right ? CellColour::Blue : CellColour::Red;
            const std::string mark = answerMark(questionKind(question.type), question.answer);
            // When answerMark gives nothing, text stays empty and the cell keeps its text.
            if (!mark.empty())
                cell.text = std::to_string(number) + std::string(text::kCellLabelGap) + mark;
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

}  // namespace client
