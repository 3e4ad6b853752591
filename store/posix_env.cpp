// The real environment.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "store/env.h"
#include "store/posix_file.h"

namespace store {

namespace detail {

// Sorts errno into Status kinds. ENOENT gives NotFound; EACCES, EPERM and EROFS give ReadOnly;
// anything else is an I/O error. The message is the subject and the strerror text joined by ": ".
Status posixError(std::string_view subject, int error) {
    std::string message = std::string(subject) + ": " + std::strerror(error);
    switch (error) {
        case ENOENT:
            return Status::notFound(std::move(message));
        case EACCES:
        case EPERM:
        case EROFS:
            return Status::readOnly(std::move(message));
        default:
            return Status::ioError(std::move(message));
    }
}

// Covers exactly one byte counted from the file start, and F_OFD_SETLK never waits: a conflicting
// lock makes fcntl fail. Zero-initialising the struct leaves l_pid zero, as open file description
// locks require.
bool lockByte(int fd, short type, std::int64_t offset) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Both device and inode must match, since an inode number alone can recur on another filesystem.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool stillNamed(int directoryFd, const char* name, int fd) {
    struct stat byName {};
    struct stat byHandle {};
    // AT_SYMLINK_NOFOLLOW checks the name itself, so a symlink now placed there never matches the
    // handle. Any failing call yields false.
    return ::fstatat(directoryFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &byHandle) == 0 && sameFile(byName, byHandle);
}

}  // namespace detail

namespace {

using detail::posixError;

class PosixEnv final : public Env {
public:
    FileStamp stat(const std::filesystem::path& path) override {
        struct stat info {};
        FileStamp stamp;
        // On failure the stamp is returned as default-constructed, exists never set true, whatever
        // the error.
        if (::stat(path.c_str(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.regular = S_ISREG(info.st_mode);
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
        stamp.modifiedNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        return stamp;
    }

    // Plain POSIX calls: a stream would throw when a read fails (a folder at
    // the path), and opening a pipe for reading would wait for a writer.
    Status readFile(const std::filesystem::path& path, std::size_t limit,
                    std::vector<std::uint8_t>& bytes) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return posixError(path.string(), errno);
        struct Closer {
            int fd;
            // Closes the descriptor on every return below, errors included.
            ~Closer() { ::close(fd); }
        } closer{fd};
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            return posixError(path.string(), errno);
        // Folders, devices and pipes are refused after opening, by the handle's own type.
        if (!S_ISREG(info.st_mode))
            return Status::corruption(path.string() + ": not a regular file");
        // One byte more than its size, so a file read whole meets its end
        // without a second allocation; one that grew meanwhile is read on.
        const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
        // Example: size 10, limit 100 gives 11 bytes; reads return 10 and then 0, and done ends at
        // 10. Limit 4 gives 4 bytes, and the loop stops at the limit. A file reporting size 0
        // still gets 1 byte.
        bytes.assign(std::min(limit, size + 1), 0);
        std::size_t done = 0;
        while (done < limit) {
            // A full buffer below the limit doubles, capped at the limit: 11 grows to 22.
            if (done == bytes.size())
                bytes.resize(std::min(limit, 2 * done));
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return posixError(path.string(), errno);
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        // Trims to what was read. At the limit, the rest of the file stays unread without an
        // error.
        bytes.resize(done);
        return {};
    }

    Status createLocked(const std::filesystem::path& path, std::int64_t lockOffset,
                        int& descriptor) override {
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                return Status::busy(path.string() + ": the name is taken");
            return posixError(path.string(), errno);
        }
        if (!detail::lockByte(fd, F_WRLCK, lockOffset)) {
            const int error = errno;
            // EAGAIN or EACCES means another description holds a conflicting lock.
            const bool contended = error == EAGAIN || error == EACCES;
            // A cleaner that got there first removes the file itself.
            if (!contended)
                ::unlink(path.c_str());
            ::close(fd);
            if (contended)
                return Status::busy(path.string() + ": locked by someone else");
            return posixError(path.string(), error);
        }
        // A cleaner may have removed the file between its creation and our
        // lock; then it is not ours to write any more.
        if (!detail::stillNamed(AT_FDCWD, path.c_str(), fd)) {
            ::close(fd);
            return Status::busy(path.string() + ": removed before it was locked");
        }
        // The caller now owns the descriptor and its lock, until close.
        descriptor = fd;
        return {};
    }

    Status write(int descriptor, const std::uint8_t* data, std::size_t size) override {
        std::size_t done = 0;
        while (done < size) {
            // write may write less than asked, so it loops on the rest; EINTR retries, and a zero
            // count is an error rather than an endless loop.
            const ssize_t n = ::write(descriptor, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return posixError("write", errno);
            if (n == 0)
                return Status::ioError("write: nothing written");
            done += static_cast<std::size_t>(n);
        }
        return {};
    }

    Status sync(int descriptor) override {
        return ::fsync(descriptor) == 0 ? Status() : posixError("fsync", errno);
    }

    void close(int descriptor) override { ::close(descriptor); }

    Status rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // The error names only the target path.
        return ::rename(from.c_str(), to.c_str()) == 0 ? Status() : posixError(to.string(), errno);
    }

    Status remove(const std::filesystem::path& path) override {
        return ::unlink(path.c_str()) == 0 ? Status() : posixError(path.string(), errno);
    }

    Status syncDirectory(const std::filesystem::path& directory) override {
        const int fd =
            ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return posixError(directory.string(), errno);
        const bool synced = ::fsync(fd) == 0;
        // errno is saved before close, which may change it.
        const int error = errno;
        ::close(fd);
        return synced ? Status() : posixError(directory.string(), error);
    }

    std::chrono::system_clock::time_point now() override {
        return std::chrono::system_clock::now();
    }
    // Always succeeds, whatever the argument.
    Status reach(std::string_view) override { return {}; }
};

}  // namespace

Env& Env::standard() {
    // One instance per process, built on the first call.
    static PosixEnv env;
    return env;
}

}  // namespace store
