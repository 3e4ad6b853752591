// Turns a Condition into an SQL expression with bound parameters, private to
// the store. Field names become quoted identifiers checked against the
// table's fields; values are only ever bound, never spliced into the text.
#pragma once

#include <string>
#include <vector>

#include "store/value.h"

namespace store::detail {

struct CompiledCondition {
    std::string sql;            // an expression over the columns of "records"
    std::vector<Value> params;  // bound in order to its "?" placeholders
};

CompiledCondition compileCondition(const Condition& condition, const std::vector<FieldDef>& fields);

}  // namespace store::detail
