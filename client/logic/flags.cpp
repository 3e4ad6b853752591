/*
 * Keeps the exam's flagged question numbers in an ordered set and lets the flag keys act on them
 * only in Exam mode. toggleFlag flips the current record's number, within the paper, and returns
 * its grid cell. nextFlaggedQuestion finds the next flagged number, wrapping around, and moves
 * there as a cell click does.
 */
#include "client/logic/flags.h"

#include "client/logic/modes.h"
#include "client/logic/run_state.h"

namespace client {

bool ExamFlags::toggle(std::int64_t number) {
    // erase reports how many were removed. A removal means the question was flagged, so the toggle
    // unflags it and returns false.
    if (m_flagged.erase(number) > 0)
        return false;
    m_flagged.insert(number);
    return true;
}

std::optional<std::int64_t> ExamFlags::nextAfter(std::int64_t current) const {
    if (m_flagged.empty())
        return std::nullopt;
    // Example with {3, 7}: after 5 gives 7, after 7 wraps to 3, after 3 gives 7. With only {4}, 4
    // gives 4 itself.
    const auto next = m_flagged.upper_bound(current);
    return next != m_flagged.end() ? *next : *m_flagged.begin();
}

bool flagsAllowed(SessionMode sessionMode) {
    return sessionMode == SessionMode::Exam;
}

std::optional<FlagChange> toggleFlag(store::RecordStore& store, RunState& state) {
    const std::int64_t number = store.recordNumber();
    // The record number is checked against the client's exam record, not the table, so a position
    // outside the paper flags nothing.
    if (!flagsAllowed(state.sessionMode) || number < 1 || number > state.examRecord.size())
        return std::nullopt;
    return FlagChange{cellOf(static_cast<int>(number)), state.flags.toggle(number)};
}

std::optional<NavigationResult> nextFlaggedQuestion(store::RecordStore& store,
                                                    const RunState& state) {
    if (!flagsAllowed(state.sessionMode))
        return std::nullopt;
    const std::optional<std::int64_t> next = state.flags.nextAfter(store.recordNumber());
    if (!next)
        return std::nullopt;
    // Goes through goToQuestionNumber, so moving to a flag shares every check and effect of a cell
    // click.
    return goToQuestionNumber(store, state, static_cast<int>(*next));
}

}  // namespace client
