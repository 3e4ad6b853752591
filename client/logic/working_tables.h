// What the session starts share to build their tables from the bank with as
// few passes over it as they can: the categories of every question read in
// one pass without the rest of the records, and a table written from chosen
// records in a chosen order, each record read once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace client {

// The 类号 of every record of the current table, by record number (index
// number - 1), read in one pass that leaves the other fields (the pictures)
// on disk; nullopt for a record whose 类号 holds no number, which no
// category condition matches. The position is not kept.
std::vector<std::optional<double>> readCategoryColumn(store::RecordStore& store);

// Whether a record of category `category` (as readCategoryColumn gives it)
// belongs to `wanted` as a category condition sees it: a number equal
// within the tolerance.
bool inCategory(const std::optional<double>& category, double wanted);

// Replaces table `target` with the records of the current table numbered
// `numbers`, in that order (a number may come more than once), with the
// current table's fields and layout; with `numberField`, a number field,
// each copy holds its position in the target (1, 2, ...) in it, and each
// field `values` names holds that value. The target is written whole or
// not at all. Leaves the target open and current on its first record, the
// source open. False, with the source current, when there is no current
// table, a number is off the records or a write fails.
bool copyInOrder(store::RecordStore& store, std::string_view target,
                 const std::vector<std::int64_t>& numbers, std::string_view numberField = {},
                 const std::vector<store::RecordStore::Assignment>& values = {});

}  // namespace client
