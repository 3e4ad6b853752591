// Writing a whole table file: a new table, a copy record by record, a copy
// of a plain table's file as it stands, or of a sealed table's pages.
//
// A plain table's file is built in a temporary file beside its target and
// takes the target's place once whole (points::kReplace); a sealed table's
// plain image is built and sealed in memory and never reaches the disk, not
// even in a temporary file. Either way the old target stays whole when
// anything fails.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/layout.h"
#include "store/status.h"
#include "store/table.h"

namespace store {
class SqliteTable;
}

namespace store::detail {

class StoreContext;
struct SealKey;

struct TableContent {
    std::vector<FieldDef> fields;
    // Sealed under this key; plain when null.
    std::shared_ptr<const SealKey> key;
    // The layout record, written when the version is past the first.
    std::string layoutKind;
    int layoutVersion = kFirstLayoutVersion;
    // The byte fields keep pictures apart (store/pictures.h): the file gets
    // its tables of pictures. With a home, it shares that table's pictures
    // and the records arrive by reference (rows.pictureReferences); without
    // one it keeps every picture its records reference.
    bool picturesApart = false;
    std::string pictureHome;
    // The records: those `rows` asks of `rowsFrom` (of any backend), or a
    // whole copy of `wholeCopyOf`, whose fields and key must be the ones
    // above; none when both are null.
    Table* rowsFrom = nullptr;
    RowQuery rows;
    SqliteTable* wholeCopyOf = nullptr;
};

// Creates or replaces the table file at `target` with `content`.
Status writeTableFile(StoreContext& context, const std::filesystem::path& target,
                      const TableContent& content);

}  // namespace store::detail
