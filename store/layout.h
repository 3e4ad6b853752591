// Layouts of tables and their versions.
//
// Tables of one kind (the settings, the users, the question banks and their
// working copies, ...) share a layout: their fields in stored order. When a
// kind gains fields its layout gets the next version; the new fields follow
// the old ones. A table records the kind and version of its layout once it
// has been upgraded past version 1; a table without that record (every
// table written before versions existed, and every table still at version
// 1) is version 1. See RecordStore::upgradeTable and openTable.
//
// A layout may also say how a table keeps its byte fields: from the version
// that says so on, they hold references to pictures kept apart
// (store/pictures.h), and an upgrade to it takes the bytes out of the
// records.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/value.h"

namespace store {

inline constexpr int kFirstLayoutVersion = 1;

struct TableLayout {
    std::string kind;
    int version = kFirstLayoutVersion;
    std::vector<FieldDef> fields;
    // What an upgrade writes into a field it adds, in every record; a field
    // not named here starts with its kind's empty value.
    std::vector<std::pair<std::string, Value>> initialValues;
    // The byte fields' values are kept apart, by reference.
    bool picturesApart = false;
};

// The layouts a program knows: the current one of each kind.
using Layouts = std::vector<TableLayout>;

// The layout of `kind` among `layouts`; null when there is none.
inline const TableLayout* findLayout(const Layouts& layouts, std::string_view kind) {
    for (const auto& layout : layouts)
        if (layout.kind == kind)
            return &layout;
    return nullptr;
}

}  // namespace store
