// Turns a Condition into an SQL expression with bound parameters, private to
// the store. Field names become quoted identifiers checked against the
// table's fields; values are only ever bound, never spliced into the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/value.h"

namespace store::detail {

struct CompiledCondition {
    std::string sql;            // an expression over the columns of "records"
    std::vector<Value> params;  // bound in order to its "?" placeholders
};

// With `picturesApart`, byte fields hold picture references
// (store/pictures.h), so bytes compare by their reference: equal bytes have
// equal references. `records` names the table the record numbers are
// counted in, for a query whose records come from an attached database.
CompiledCondition compileCondition(const Condition& condition, const std::vector<FieldDef>& fields,
                                   bool picturesApart = false,
                                   std::string_view records = "records");

}  // namespace store::detail
