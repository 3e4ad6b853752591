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

#include "store/env.h"
#include "store/fault_points.h"
#include "store/posix_file.h"
#include "store/resolver.h"

namespace store {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomDigits = 16;
// Names drawn before giving up; a taken one among 2^64 is a leftover or
// something very odd, so a few are plenty.
constexpr int kNameAttempts = 8;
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
    if (table.size() <= kTableFileSuffix.size() || !table.ends_with(kTableFileSuffix))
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
    const std::string_view file = name.ends_with(detail::kJournalSuffix)
                                      ? name.substr(0, name.size() - detail::kJournalSuffix.size())
                                      : name;
    return isTemporaryName(file) ? std::optional(file) : std::nullopt;
}

bool lastWrittenLongAgo(const struct stat& info) {
    using namespace std::chrono;
    const auto written = system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(info.st_mtim.tv_sec)));
    return system_clock::now() - written > kAbandonedAfter;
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
            // create. A cleaner only needs to know that nobody writes, which
            // a read lock tells and which needs no right to write the file.
            if (detail::lockByte(fd, F_RDLCK, detail::kWriterLockOffset) &&
                detail::stillNamed(directoryFd, name, fd) && ::unlinkat(directoryFd, name, 0) == 0)
                ++removed;
            ::close(fd);
        }
    }
    ::closedir(listing);
    return removed;
}

namespace detail {

std::optional<TemporaryFile> TemporaryFile::besideOf(Env& env, const std::filesystem::path& target,
                                                     Status& why) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        auto path = target;
        path += std::string(kTemporaryMark) + randomDigits();
        int fd = -1;
        why = env.createLocked(path, kWriterLockOffset, fd);
        // A taken name, or one a cleaner holds, is never reused.
        if (why.code() == Status::Code::Busy)
            continue;
        if (!why.ok())
            return std::nullopt;
        TemporaryFile file(env, std::move(path), fd);
        // Before a byte is written: whoever opened the file meanwhile (only
        // its owner could, it is created private) keeps that access.
        why = env.keepOwnership(fd, target);
        if (!why.ok())
            return std::nullopt;
        return file;
    }
    return std::nullopt;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_env(other.m_env), m_path(std::move(other.m_path)), m_fd(other.m_fd) {
    other.m_path.clear();
    other.m_fd = -1;
}

TemporaryFile::~TemporaryFile() {
    // Removed while still locked, so no cleaner ever sees it unlocked.
    if (!m_path.empty())
        static_cast<void>(m_env->remove(m_path));  // a file that cannot go is a leftover
    if (m_fd >= 0)
        m_env->close(m_fd);
}

Status TemporaryFile::replace(const std::filesystem::path& target) {
    if (m_path.empty() || m_fd < 0)
        return Status::invalidArgument(target.string() + ": the temporary file is gone");
    if (Status step = m_env->reach(points::kReplace); !step.ok())
        return step;
    if (Status step = m_env->sync(m_fd); !step.ok())
        return step;
    if (Status step = m_env->rename(m_path, target); !step.ok())
        return step;
    m_path.clear();
    // The file is the target now; our handle has nothing left to guard.
    m_env->close(m_fd);
    m_fd = -1;
    // Without this the rename itself may not survive a power cut; the file is
    // in place already either way.
    static_cast<void>(m_env->syncDirectory(target.parent_path()));
    return {};
}

void setTemporaryNameSource(std::function<std::string()> source) {
    nameSource() = std::move(source);
}

}  // namespace detail

}  // namespace store
