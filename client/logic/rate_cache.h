// The first-time-correct rate (标签10) of the session table, kept between
// questions: counting the whole table is the dearest part of showing a
// question, so the counts are counted again only when the table changed
// other than by an answer taken through this cache.
#pragma once

#include <cstdint>
#include <optional>

#include "client/logic/answers.h"
#include "client/logic/presentation.h"
#include "store/record_store.h"

namespace client {

struct RunState;

class RateCache {
public:
    // The counts of the current table, as countRate() gives them; counted
    // afresh when the table's version moved since they were last taken.
    RateCounts counts(store::RecordStore& store);

    // recordAnswer() for the current record. When the kept counts were those
    // of the table before the answer and the answer was written, they follow
    // the one record's change instead of being counted again.
    std::optional<AnswerOutcome> recordAnswer(store::RecordStore& store, RunState& state,
                                              AnswerButton button);

private:
    std::uint64_t m_version = 0;  // of the table the counts are of; 0 for none
    RateCounts m_counts;
};

}  // namespace client
