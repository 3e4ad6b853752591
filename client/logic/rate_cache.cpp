/*
 * Caches the open table's rate counts against the store's version: counts() recounts only when the
 * version moved, and recordAnswer() patches the kept counts for the one answered record instead.
 */
#include "client/logic/rate_cache.h"

#include <string>

#include "store/tables.h"

namespace client {

RateCounts RateCache::counts(store::RecordStore& store) {
    if (m_version != store.version()) {
        m_counts = countRate(store);
        m_version = store.version();
    }
    return m_counts;
}

std::optional<AnswerOutcome> RateCache::recordAnswer(store::RecordStore& store, RunState& state,
                                                     AnswerButton button) {
    const std::string before = store.readText(store::tables::field::kAnswer);
    const std::string correct = store.readText(store::tables::field::kCorrectAnswer);
    // Checked before the write, which moves the version; stale counts are not patched but left for
    // the next counts() to recount.
    const bool countsCurrent = m_version == store.version();
    std::optional<AnswerOutcome> outcome = client::recordAnswer(store, state, button);
    if (outcome && countsCurrent && outcome->written) {
        m_counts = adjustRate(m_counts, before, outcome->letter, correct);
        m_version = store.version();
    }
    return outcome;
}

}  // namespace client
