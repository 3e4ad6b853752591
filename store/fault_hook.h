// A seam for tests that stop or break the store half-way through a write.
//
// The store passes named points inside its writes: between the statements of
// a multi-step operation ("move", "insert", "remove", "number"), after a
// whole copy of a table file was read but before its read lock goes ("copy"),
// just before
// a transaction commits ("commit") and before a finished temporary file
// replaces its target ("replace": a table copy, a new table, or a sealed
// table's new image after a write). Once a hook has been set, SQLite's own
// file work passes through it as well, for every connection opened from then
// on: each write, sync, truncation and deletion of a database or journal
// file ("file.write", "file.sync", "file.truncate", "file.delete"), which is
// where a commit reaches the disk.
//
// A test sets a hook that counts the points and, at the one it is after,
// kills the process or answers false to make that step fail as a full disk
// or an I/O error would. The programs never set a hook; without one every
// point is a single test of an empty function.
#pragma once

#include <functional>
#include <string_view>

namespace store::fault {

// Answers true to let the step go on, false to make it fail.
using Hook = std::function<bool(std::string_view point)>;

// Sets the process-wide hook; an empty one removes it. Not thread-safe: set
// it before the work it watches starts.
void setHook(Hook hook);

// Called by the store at each point: false when the hook wants the step at
// `point` to fail. True when no hook is set.
bool reach(std::string_view point);

}  // namespace store::fault
