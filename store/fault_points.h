// The named points of the store's writes: part of the contract of every
// backend, so that the same tests can stop or break a writer at each step of
// each write, whichever backend serves the table.
//
// At each point the store asks its Env (store/env.h), whose answer lets the
// step go on or makes it fail. Whatever happens at a point (a failure
// answered, or the process killed there), the table is afterwards as it was
// before the write, or as the write leaves it once it is whole; never in
// between. A failure answered before the commit leaves it as it was, and the
// operation returns false with the Env's status.
//
// What a backend passes, in this order, for one write:
// - between the steps of a multi-step write, each time before the step:
//   kMove (a record moves to a fresh id), kInsert (a record is inserted in
//   the middle), kRemove (records are removed by a condition), kNumber
//   (records are numbered), kUpgrade (a field is added, the table of
//   pictures made, and the new layout version recorded), kPicture (a
//   record's picture is taken out of it into the table of pictures),
//   kCompact (pictures no record references are marked and removed);
// - kCommit just before a transaction commits;
// - kCopy while a whole copy of a table, read through, still holds its read
//   lock (nobody can change the source until it is let go);
// - kReplace just before a finished new file takes the place of a table's
//   file: a copy, a new table, or a sealed table's new image after a write;
// - kCommitted once the write is durable, before the store takes up its
//   result. The write stands whatever is answered here: only stopping the
//   process here tells anything.
//
// The embedded backend also passes the points of SQLite's own file work on
// its connections, where a commit reaches the disk: each write, sync,
// truncation and deletion of a database or journal file.
#pragma once

#include <string_view>

namespace store::points {

inline constexpr std::string_view kMove = "move";
inline constexpr std::string_view kInsert = "insert";
inline constexpr std::string_view kRemove = "remove";
inline constexpr std::string_view kNumber = "number";
inline constexpr std::string_view kUpgrade = "upgrade";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kCompact = "compact";
inline constexpr std::string_view kCommit = "commit";
inline constexpr std::string_view kCopy = "copy";
inline constexpr std::string_view kReplace = "replace";
inline constexpr std::string_view kCommitted = "committed";

// The embedded backend's file work.
inline constexpr std::string_view kFileWrite = "file.write";
inline constexpr std::string_view kFileSync = "file.sync";
inline constexpr std::string_view kFileTruncate = "file.truncate";
inline constexpr std::string_view kFileDelete = "file.delete";

}  // namespace store::points
