#include "client/logic/practice.h"

#include <string>

#include "client/logic/modes.h"
#include "client/logic/option_order.h"
#include "client/logic/run_state.h"
#include "client/logic/session_clock.h"
#include "contract/expects.h"
#include "store/tables.h"

namespace client {

namespace tables = store::tables;
namespace field = store::tables::field;
using store::Condition;

namespace {

// The practice set of every practice start, its options in a new order when
// the school wants it: the shuffled and targeted sets are copied from it.
DrawResult filteredWorkingCopy(store::RecordStore& store, const RunState& state,
                               platform::Random& random) {
    DrawResult result = prepareExaminedWorkingCopy(store, state);
    if (result == DrawResult::Ok && !applyOptionOrder(store, state, random))
        result = DrawResult::WorkingCopyFailed;
    return result;
}

// The run state of a practice that starts on the current table.
DrawResult begin(store::RecordStore& store, RunState& state, SessionMode sessionMode,
                 DrawResult result) {
    if (result != DrawResult::Ok) {
        store.closeAllTables();
        return result;
    }
    store.goFirst();
    state.sessionMode = sessionMode;
    startPracticeClock(state);
    state.sessionQuestionCount = sessionCount(store.recordCount());
    return DrawResult::Ok;
}

// 答案 := "" in every record, writing only those that hold anything else: a
// rewritten record is written whole, its picture too, and most questions
// of a pass were never answered.
bool clearAnswers(store::RecordStore& store) {
    const std::string answer(field::kAnswer);
    const Condition cleared = Condition::fieldEquals(answer, std::string());
    for (store.goFirst(); store.findNext(!cleared); store.skip()) {
        if (!store.writeFields({{answer, std::string()}}))
            return false;
    }
    return true;
}

}  // namespace

DrawResult startSequentialPractice(store::RecordStore& store, RunState& state,
                                   platform::Random& random) {
    return begin(store, state, SessionMode::Sequential, filteredWorkingCopy(store, state, random));
}

DrawResult startRandomPractice(store::RecordStore& store, RunState& state,
                               platform::Random& random) {
    DrawResult result = filteredWorkingCopy(store, state, random);
    if (result == DrawResult::Ok)
        result = shuffleWorkingCopy(store, random);
    return begin(store, state, SessionMode::Random, result);
}

bool targetedPracticeContinues(const RunState& state) {
    return state.sessionMode == SessionMode::Targeted;
}

DrawResult makeTargetedSet(store::RecordStore& store) {
    const std::string working = store.currentTableName();
    EXPECTS(working == tables::kWorkingCopy);
    if (!store.copyRecords(tables::kTargeted))
        return DrawResult::TargetedFailed;
    if (!store.openTable(tables::kTargeted))
        return DrawResult::TargetedFailed;
    store.closeTable(working);
    if (!store.selectTable(tables::kTargeted))
        return DrawResult::TargetedFailed;
    store.goFirst();
    return DrawResult::Ok;
}

DrawResult startTargetedPractice(store::RecordStore& store, RunState& state,
                                 platform::Random& random) {
    DrawResult result = filteredWorkingCopy(store, state, random);
    if (result == DrawResult::Ok)
        result = makeTargetedSet(store);
    result = begin(store, state, SessionMode::Targeted, result);
    if (result == DrawResult::Ok)
        state.questionSeconds = 0;
    return result;
}

DrawResult continueTargetedPractice(store::RecordStore& store, RunState& state) {
    // The pass runs on jiaxiao_ydfs; a handler between passes may have closed
    // or switched tables, so the set is looked up by name.
    if (!store.selectTable(tables::kTargeted) && !store.openTable(tables::kTargeted)) {
        store.closeAllTables();
        return DrawResult::TargetedFailed;
    }
    bool done = true;
    {
        // Dropping the known questions and clearing the answers is one change:
        // a pass must never start with old answers or without its purge.
        store::Transaction transaction(store);
        store.markDeleted(Condition::fieldEquals(std::string(field::kKnown), 1));
        done = store.purge() && clearAnswers(store) && transaction.commit();
    }
    if (!done) {
        store.closeAllTables();
        return DrawResult::TargetedFailed;
    }
    store.goFirst();
    state.sessionMode = SessionMode::Targeted;
    state.questionSeconds = 0;
    state.sessionQuestionCount = sessionCount(store.recordCount());
    return DrawResult::Ok;
}

}  // namespace client
