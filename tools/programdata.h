// Builds the data side of a program directory from the readable sources in
// data/: the shipped tables and the cue sounds. The help page is packed
// apart (helppage.h), since it holds pictures of the programs' windows,
// which are taken on a program directory made here.
#pragma once

#include <QString>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tools {

// A table the programs ship with and the JSON file it is made from
// ("<sourceFolder>/<name>.json" under the data directory).
struct ShippedTable {
    std::string_view name;
    std::string_view sourceFolder;  // "tables" or "banks"
    bool sealed = false;            // sealed with store::tables::kAccessPassword
    bool bank = false;              // questions: 编号, 答案, 程度 and 图片 are made here
};

// Every shipped table, in the order they are written.
const std::vector<ShippedTable>& shippedTables();

// Where the sounds and the help page go, relative to the program directory.
// The help page is "<kHelpFolder>/<kHelpDocumentName>" (helppage.h).
inline constexpr char kSoundFolder[] = "wav";
inline constexpr char kHelpFolder[] = "help";

struct ProgramDataResult {
    bool ok = false;
    QString error;                 // what went wrong, naming the file and record
    std::vector<QString> written;  // files written, relative to the program directory
    std::vector<QString> kept;     // existing tables and sounds left alone (no `force`)
};

// Reads and checks every source under `dataDir` first; a source that does not
// parse, a record missing a field, a field the table does not have, a value
// of the wrong JSON type or an unknown picture id fails the whole run before
// anything is written. Then writes into `programDir` (created if missing):
// each table that does not exist there yet, or every table when `force` is
// set (an existing table holds a school's own data, so it is kept otherwise);
// "wav/<cue>.wav" likewise (a school may record its own). Each file appears
// complete or not at all:
// a table is built under a temporary name and copied into place by the store.
// Needs a QGuiApplication (it draws the bank pictures).
ProgramDataResult makeProgramData(const QString& dataDir, const QString& programDir, bool force);

// QString file names to std::filesystem, in the file system's encoding.
std::filesystem::path toPath(const QString& name);

}  // namespace tools
