// Turns a Condition into an SQL expression with bound parameters, private to
// the store. Field names become quoted identifiers checked against the
// table's fields; values are only ever bound, never spliced into the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/value.h"

namespace store::detail {

struct CompiledCondition {
    std::string sql;            // an expression over the columns of "records"
    std::vector<Value> params;  // bound in order to its "?" placeholders
};

// What a condition is compiled for, besides the fields.
struct ConditionContext {
    // Byte fields hold picture references (store/pictures.h), so bytes
    // compare by their reference: equal bytes have equal references.
    bool picturesApart = false;
    // The ids of the records in stored order, when known: a record number
    // then becomes a comparison of the id, instead of a numbering of every
    // record each time the condition is tested.
    const std::vector<std::int64_t>* ids = nullptr;
};

CompiledCondition compileCondition(const Condition& condition, const std::vector<FieldDef>& fields,
                                   const ConditionContext& context = {});

}  // namespace store::detail
