// Flags: during the exam the candidate marks questions to come back to, and
// jumps to the next one marked. Flags belong to the running exam alone: they
// change nothing in its scoring and are gone once it is handed in.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "client/logic/navigation.h"
#include "client/logic/presentation.h"
#include "store/record_store.h"

namespace client {

struct RunState;

// The flagged questions of one exam, by their number in the paper.
class ExamFlags {
public:
    // Flags question `number`, or unflags it if it was; whether it is flagged now.
    bool toggle(std::int64_t number);
    bool isFlagged(std::int64_t number) const { return m_flagged.contains(number); }
    // The first flagged question after `current`, from the first again after
    // the last (`current` itself comes last); nullopt when none is flagged.
    std::optional<std::int64_t> nextAfter(std::int64_t current) const;
    bool empty() const { return m_flagged.empty(); }
    void clear() { m_flagged.clear(); }

private:
    std::set<std::int64_t> m_flagged;
};

// Flagging works while the exam runs, not in its review nor once the time is up.
bool flagsAllowed(SessionMode sessionMode);

// The flag key: flags or unflags the current question of the paper.
struct FlagChange {
    GridCell cell;
    bool flagged = false;

    bool operator==(const FlagChange&) const = default;
};
// nullopt, with nothing changed, outside the running exam or off the paper.
std::optional<FlagChange> toggleFlag(store::RecordStore& store, RunState& state);

// The next-flag key: moves to the next flagged question as a click on its
// cell does. nullopt, with nothing moved, outside the running exam or with
// no question flagged.
std::optional<NavigationResult> nextFlaggedQuestion(store::RecordStore& store,
                                                    const RunState& state);

}  // namespace client
