// The environment a store works in: the file operations it does itself, and
// the named points its writes pass (store/fault_points.h).
//
// A RecordStore takes an Env when it is made (Env::standard() when it is
// given none) and does every file operation of its own through it: looking a
// file up, reading a sealed table's file, and creating, writing, syncing,
// renaming and removing the temporary file a table file is built in, and
// syncing its directory. SQLite's own file work on the store's connections
// goes through a VFS of the store's own, which asks the Env's reach() before
// each write, sync, truncation and deletion of a database or journal file.
//
// Tests put a wrapper in front of the real Env (store/fault_env.h) to make a
// step fail or to stop the process at a named point, for that store alone.
// An Env must outlive every store made with it, and is called from the
// store's thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "store/status.h"

namespace store {

// Identity and version of a file as stat() sees it (following links); lets
// the store notice that another process rewrote or replaced a table file.
struct FileStamp {
    bool exists = false;
    bool regular = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;

    bool sameFile(const FileStamp& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};

class Env {
public:
    virtual ~Env() = default;

    // The real environment: POSIX files. Lives as long as the process.
    static Env& standard();

    // What stat() says of `path`; exists is false when there is nothing.
    virtual FileStamp stat(const std::filesystem::path& path) = 0;

    // The first `limit` bytes of the regular file `path` (all of it when it
    // is shorter). Anything but a regular file is refused (Corruption)
    // without being read, so a named pipe never makes the store wait.
    virtual Status readFile(const std::filesystem::path& path, std::size_t limit,
                            std::vector<std::uint8_t>& bytes) = 0;

    // Creates `path`, which must not exist, open for reading and writing, and
    // locks the byte at `lockOffset` for writing with a lock that lives as
    // long as `descriptor` (closing another handle on the file keeps it).
    // Busy when the name is taken, the lock is held by someone else, or the
    // file was removed before it was locked: the caller tries another name.
    virtual Status createLocked(const std::filesystem::path& path, std::int64_t lockOffset,
                                int& descriptor) = 0;
    // Writes all of `size` bytes at the descriptor's position.
    virtual Status write(int descriptor, const std::uint8_t* data, std::size_t size) = 0;
    // Flushes the file to the disk.
    virtual Status sync(int descriptor) = 0;
    virtual void close(int descriptor) = 0;
    // Replaces `to` with `from` in one step.
    virtual Status rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual Status remove(const std::filesystem::path& path) = 0;
    // Flushes the directory, so that a rename in it survives a power cut.
    virtual Status syncDirectory(const std::filesystem::path& directory) = 0;

    // The time of day, for what the store keeps for a while (pictures no
    // record references, store/pictures.h).
    virtual std::chrono::system_clock::time_point now() = 0;

    // Called at each named point (store/fault_points.h). Ok lets the step go
    // on; a failure makes it fail with that status, as a full disk or an I/O
    // error would. The real environment always answers ok.
    virtual Status reach(std::string_view point) = 0;
};

// Passes every call to another Env; derive from it to change a few.
class EnvWrapper : public Env {
public:
    explicit EnvWrapper(Env& target) : m_target(target) {}

    Env& target() const { return m_target; }

    FileStamp stat(const std::filesystem::path& path) override { return m_target.stat(path); }
    Status readFile(const std::filesystem::path& path, std::size_t limit,
                    std::vector<std::uint8_t>& bytes) override {
        return m_target.readFile(path, limit, bytes);
    }
    Status createLocked(const std::filesystem::path& path, std::int64_t lockOffset,
                        int& descriptor) override {
        return m_target.createLocked(path, lockOffset, descriptor);
    }
    Status write(int descriptor, const std::uint8_t* data, std::size_t size) override {
        return m_target.write(descriptor, data, size);
    }
    Status sync(int descriptor) override { return m_target.sync(descriptor); }
    void close(int descriptor) override { m_target.close(descriptor); }
    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return m_target.rename(from, to);
    }
    Status remove(const std::filesystem::path& path) override { return m_target.remove(path); }
    Status syncDirectory(const std::filesystem::path& directory) override {
        return m_target.syncDirectory(directory);
    }
    std::chrono::system_clock::time_point now() override { return m_target.now(); }
    Status reach(std::string_view point) override { return m_target.reach(point); }

private:
    Env& m_target;
};

}  // namespace store
