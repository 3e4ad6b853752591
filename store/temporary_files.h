// Temporary files beside table files, and removing the ones a killed writer
// left behind.
//
// A table file is never written in place: its replacement is built in a new
// file beside it, "<name>.db.tmp-<16 random hex digits>", and renamed over it
// once whole. A name that is taken (a leftover, or another writer's) is never
// reused: another one is drawn. From creating the file until it has renamed
// or removed it, the writer holds a lock on one byte of it, 2^48, far above
// the bytes SQLite locks (around 1 GiB), so the two never meet. The lock is
// an open file description lock: SQLite closing its own handle on the file
// does not drop it, it dies with the writer, and the file server sees it
// whichever PC holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/status.h"

namespace store {

class Env;

// Removes from `directory` the temporary files of table writes that never
// finished (the writer was killed, or its PC lost power). Contract:
// - It considers only regular files named like ours, "<name>.db.tmp-" and 16
//   lower-case hex digits, or "<name>.db.tmp-<digits>-<digits>" as earlier
//   versions named them, and SQLite's journal of such a file ("-journal"
//   added), which it removes only once that file is gone. Nothing else in
//   the directory is touched: no other name, no folder, no link (links are
//   not followed), nothing in sub-folders.
// - It removes such a file only while it holds the file's lock itself, so a
//   file whose writer is still at work is never removed, whichever PC or
//   pid namespace that writer runs in. Whether the process that made a file
//   still runs is not asked: on a program directory shared over the network
//   a pid says nothing.
// - It removes only files last written more than `abandonedAfter` ago: a
//   writer takes its lock just after creating its file, and the margin also
//   covers PCs whose clocks differ from the file server's.
// - It never fails: a file it cannot open, lock or remove stays, and a
//   directory it cannot read is left alone.
// Returns how many files it removed. The programs call it at start, on their
// program directory.
int removeAbandonedTemporaries(const std::filesystem::path& directory);

}  // namespace store

namespace store::detail {

// What SQLite adds to a database file's name for its journal.
inline constexpr std::string_view kJournalSuffix = "-journal";

// The byte of a temporary file its writer keeps locked.
inline constexpr std::int64_t kWriterLockOffset = std::int64_t{1} << 48;

// A new file beside `target`, created under a fresh temporary name and
// locked, all through `env`, with the owner group and mode of `target`
// (Env::keepOwnership) before anything is written into it; removed again
// when the object goes, unless it replaced `target`.
class TemporaryFile {
public:
    // Nullopt, with `why` saying why, when no file can be created or locked
    // there.
    static std::optional<TemporaryFile> besideOf(Env& env, const std::filesystem::path& target,
                                                 Status& why);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    const std::filesystem::path& path() const { return m_path; }
    // Open for reading and writing. Closing another handle on the file does
    // not drop the lock.
    int descriptor() const { return m_fd; }

    // Passes the point points::kReplace, flushes the file to disk, renames
    // it over `target` and flushes the directory. A failure, with the old
    // target whole, when any of it fails. At most once.
    Status replace(const std::filesystem::path& target);

private:
    TemporaryFile(Env& env, std::filesystem::path path, int fd)
        : m_env(&env), m_path(std::move(path)), m_fd(fd) {}

    Env* m_env;
    std::filesystem::path m_path;  // empty once renamed
    int m_fd = -1;
};

// Tests: the random part of the names drawn from now on comes from `source`
// (16 lower-case hex digits each); an empty one restores the random source.
void setTemporaryNameSource(std::function<std::string()> source);

}  // namespace store::detail
