#include "store/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string_view>

#include "store/fault_hook.h"

namespace store {

namespace {

constexpr std::string_view kTableSuffix = ".db";
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kJournalSuffix = "-journal";
constexpr std::size_t kRandomDigits = 16;
// Names drawn before giving up; a taken one among 2^64 is a leftover or
// something very odd, so a few are plenty.
constexpr int kNameAttempts = 8;
constexpr off_t kLockOffset = off_t{1} << 48;
constexpr auto kAbandonedAfter = std::chrono::minutes(10);

std::function<std::string()>& nameSource() {
    static std::function<std::string()> source;
    return source;
}

std::string randomDigits() {
    if (const auto& source = nameSource())
        return source();
    std::array<unsigned char, kRandomDigits / 2> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, kRandomDigits + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    return std::string(hex.data(), kRandomDigits);
}

bool allOf(std::string_view text, bool (*accepts)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), accepts);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}

// "<name>.db.tmp-<16 hex>", or "<name>.db.tmp-<pid>-<n>" from earlier versions.
bool isTemporaryName(std::string_view name) {
    const auto mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos)
        return false;
    const std::string_view table = name.substr(0, mark);
    if (table.size() <= kTableSuffix.size() || !table.ends_with(kTableSuffix))
        return false;
    const std::string_view tail = name.substr(mark + kTemporaryMark.size());
    if (tail.size() == kRandomDigits && allOf(tail, isLowerHex))
        return true;
    const auto dash = tail.find('-');
    return dash != std::string_view::npos && allOf(tail.substr(0, dash), isDigit) &&
           allOf(tail.substr(dash + 1), isDigit);
}

// The temporary file `name` belongs to: itself, or the file whose SQLite
// journal it is (earlier versions could leave one behind).
std::optional<std::string_view> temporaryOf(std::string_view name) {
    const std::string_view file =
        name.ends_with(kJournalSuffix) ? name.substr(0, name.size() - kJournalSuffix.size()) : name;
    return isTemporaryName(file) ? std::optional(file) : std::nullopt;
}

// A writer locks for writing; a cleaner only needs to know that nobody
// writes, which a read lock tells and which needs no right to write the file.
bool lockByte(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockOffset;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `fd` is still the file `name` in `directoryFd` names.
bool stillNamed(int directoryFd, const char* name, int fd) {
    struct stat byName {};
    struct stat byHandle {};
    return ::fstatat(directoryFd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &byHandle) == 0 && sameFile(byName, byHandle);
}

bool lastWrittenLongAgo(const struct stat& info) {
    using namespace std::chrono;
    const auto written = system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(info.st_mtim.tv_sec)));
    return system_clock::now() - written > kAbandonedAfter;
}

bool fsyncDirectoryOf(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    const int fd =
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

int removeAbandonedTemporaries(const std::filesystem::path& directory) {
    DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!listing)
        return 0;
    const int directoryFd = ::dirfd(listing);
    int removed = 0;
    // Temporary files first, then journals, so that a journal whose file
    // goes in the first pass goes in the second.
    for (const bool journals : {false, true}) {
        ::rewinddir(listing);
        while (const dirent* entry = ::readdir(listing)) {
            const char* name = entry->d_name;
            const auto temporary = temporaryOf(name);
            const bool isJournal = temporary && *temporary != name;
            if (!temporary || isJournal != journals)
                continue;
            struct stat info {};
            if (::fstatat(directoryFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode) || !lastWrittenLongAgo(info))
                continue;
            // A journal goes only with its file, which may still be written.
            struct stat file {};
            if (journals && (::fstatat(directoryFd, std::string(*temporary).c_str(), &file,
                                       AT_SYMLINK_NOFOLLOW) == 0 ||
                             errno != ENOENT))
                continue;
            const int fd = ::openat(directoryFd, name,
                                    O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
            if (fd < 0)
                continue;
            // Holding the lock, we know no writer is at this file, and none
            // will come back to it: writers never lock a file they did not
            // create.
            if (lockByte(fd, F_RDLCK) && stillNamed(directoryFd, name, fd) &&
                ::unlinkat(directoryFd, name, 0) == 0)
                ++removed;
            ::close(fd);
        }
    }
    ::closedir(listing);
    return removed;
}

namespace detail {

std::optional<TemporaryFile> TemporaryFile::besideOf(const std::filesystem::path& target) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        auto path = target;
        path += std::string(kTemporaryMark) + randomDigits();
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        if (!lockByte(fd, F_WRLCK)) {
            const bool contended = errno == EAGAIN || errno == EACCES;
            // A cleaner that got there first removes the file itself.
            if (!contended)
                ::unlink(path.c_str());
            ::close(fd);
            if (contended)
                continue;
            return std::nullopt;
        }
        // A cleaner may have removed the file between its creation and our
        // lock; then it is not ours to write any more.
        if (!stillNamed(AT_FDCWD, path.c_str(), fd)) {
            ::close(fd);
            continue;
        }
        return TemporaryFile(std::move(path), fd);
    }
    return std::nullopt;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(other.m_fd) {
    other.m_path.clear();
    other.m_fd = -1;
}

TemporaryFile::~TemporaryFile() {
    // Removed while still locked, so no cleaner ever sees it unlocked.
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TemporaryFile::replace(const std::filesystem::path& target) {
    if (m_path.empty() || m_fd < 0 || !fault::reach("replace") || ::fsync(m_fd) != 0 ||
        ::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    m_path.clear();
    // The file is the target now; our handle has nothing left to guard.
    ::close(m_fd);
    m_fd = -1;
    // Without this the rename itself may not survive a power cut.
    fsyncDirectoryOf(target);
    return true;
}

void setTemporaryNameSource(std::function<std::string()> source) {
    nameSource() = std::move(source);
}

}  // namespace detail

}  // namespace store
