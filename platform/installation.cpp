/*
 * Works out where the suite's data lies and checks at start that an installed layout can be used.
 * findInstallation() compares the normalised program directory with the build's installed program
 * directories: a match gives the installed layout, with the school's, shared and per-account
 * working directories; anything else points every directory at the program directory.
 * checkInstallation() is meant to run on that result before the tables are used. For an installed
 * layout it makes the private working directory, checks the data directory, then opens each listed
 * table. The first problem comes back as a message with "%1" replaced by the directory.
 */
#include "platform/installation.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "store/record_store.h"
#include "store/tables.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The texts of the start checks; %1 stands for the directory.
constexpr std::string_view kDataDirMissing =
    "找不到数据目录 %1。\n请重新安装本软件，或从备份恢复该目录。";
constexpr std::string_view kDataDirUnreadable =
    "无法读取数据目录 %1：本账户没有读取它的权限，或它不是目录。";
constexpr std::string_view kDataDirDamaged = "数据目录 %1 已损坏：";
constexpr std::string_view kTableMissing = " 缺失。\n请从备份恢复该目录。";
constexpr std::string_view kTableBroken = " 无法打开。\n请从备份恢复该目录。";
constexpr std::string_view kWorkingDirFailed = "无法建立本账户的工作目录 %1。";
constexpr std::string_view kNoRightBefore = "没有修改";
constexpr std::string_view kNoRightAfter = "的权限：本账户不在管理员组 ";
constexpr std::string_view kNoRightEnd = " 中。";

// Only the first "%1" is replaced, and a text without one comes back unchanged. For example,
// kWorkingDirFailed with "/home/a/.local/state/examsuite" names that path in the message.
std::string withDirectory(std::string_view text, const fs::path& directory) {
    std::string message(text);
    const auto at = message.find("%1");
    if (at != std::string::npos)
        message.replace(at, 2, directory.string());
    return message;
}

// weakly_canonical resolves symlinks and ".." as far as the path exists. On error the path as
// given is kept, and lexically_normal still folds "usr/lib/../bin" into "usr/bin", so both
// spellings compare equal.
fs::path normalised(const fs::path& path) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal();
}

// AT_EACCESS judges the process by its effective ids. A missing directory also gives false.
bool mayWrite(const fs::path& directory) {
    return ::faccessat(AT_FDCWD, directory.c_str(), W_OK, AT_EACCESS) == 0;
}

// Makes the account's directory for its working tables, private to it.
bool makePrivateDirectory(const fs::path& directory) {
    // create_directories succeeds when the directory already exists; the is_directory test catches
    // a file that has that name.
    std::error_code error;
    fs::create_directories(directory, error);
    if (error || !fs::is_directory(directory, error))
        return false;
    // Another account must never see a candidate's session; a directory the
    // account does not own is not its own.
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    // Only a directory with some group or other bits is changed. Mode 0755 has 055 under 077, so
    // it is set to 0700; modes 0700 and 0500 are left as they are.
    return (info.st_mode & 077) == 0 || ::chmod(directory.c_str(), 0700) == 0;
}

}  // namespace

const InstalledPlaces& installedPlaces() {
    // Built once, on the first call, from values the build defines; every later call returns the
    // same object.
    static const InstalledPlaces places{
        {EXAMSUITE_INSTALLED_BINDIR, EXAMSUITE_INSTALLED_LIBDIR},
        EXAMSUITE_INSTALLED_DATADIR,
        EXAMSUITE_INSTALLED_SHAREDIR,
        EXAMSUITE_PACKAGE,
    };
    return places;
}

std::string_view administratorsGroup() {
    return EXAMSUITE_ADMIN_GROUP;
}

AccountDirs accountDirs() {
    AccountDirs dirs;
    // An empty $HOME counts as unset and falls through to the user database. When neither gives a
    // home, `home` stays empty.
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.home = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
        dirs.home = entry->pw_dir;
    }
    // The base directory rules ignore a relative value.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        dirs.stateHome = state;
    return dirs;
}

Installation Installation::portable(const fs::path& programDir) {
    Installation installation;
    installation.programDir = programDir;
    installation.schoolDir = programDir;
    installation.workingDir = programDir;
    installation.sharedDir = programDir;
    return installation;
}

fs::path Installation::soundFile(std::string_view name) const {
    // The school's copy wins only in the installed layout, and only when it is a regular file. In
    // the portable layout schoolDir and sharedDir are the same directory anyway.
    const fs::path own = schoolDir / kSoundFolder / name;
    std::error_code error;
    if (layout == Layout::Installed && fs::is_regular_file(own, error))
        return own;
    return sharedDir / kSoundFolder / name;
}

fs::path Installation::helpFile() const {
    return sharedDir / kHelpFile;
}

Installation findInstallation(const fs::path& programDir, const InstalledPlaces& places,
                              const AccountDirs& account) {
    // Whole normalised paths are compared, so "usr/bin2" never counts as "usr/bin".
    const fs::path here = normalised(programDir);
    const bool installed =
        std::any_of(places.programDirs.begin(), places.programDirs.end(),
                    [&](const fs::path& place) { return normalised(place) == here; });
    if (!installed)
        return Installation::portable(programDir);
    Installation installation;
    installation.layout = Layout::Installed;
    installation.programDir = programDir;
    installation.schoolDir = places.dataDir;
    installation.sharedDir = places.sharedDir;
    // $XDG_STATE_HOME comes first, then <home>/.local/state. With neither, workingDir stays empty,
    // and checkInstallation() reports that.
    const fs::path state = !account.stateHome.empty() ? account.stateHome
                           : !account.home.empty()    ? account.home / ".local" / "state"
                                                      : fs::path();
    // Without a home nothing is private; the check at start says so.
    if (!state.empty())
        installation.workingDir = state / places.package;
    // Probed once, here; later changes to the directory's rights are not seen.
    installation.mayChangeSchoolTables = mayWrite(places.dataDir);
    return installation;
}

Installation findInstallation(const fs::path& programDir) {
    return findInstallation(programDir, installedPlaces(), accountDirs());
}

std::optional<std::string> checkInstallation(const Installation& installation,
                                             std::span<const std::string_view> tables) {
    if (installation.layout == Layout::Portable)
        return std::nullopt;
    // The working directory is made before the data directory is looked at, so it exists even when
    // a later check fails.
    if (installation.workingDir.empty() || !makePrivateDirectory(installation.workingDir))
        return withDirectory(kWorkingDirFailed, installation.workingDir);

    const fs::path& school = installation.schoolDir;
    std::error_code error;
    // The error_code overload reports a missing path as type not_found. That keeps "missing" apart
    // from any other failure, which falls to the unreadable message.
    const fs::file_status status = fs::status(school, error);
    if (status.type() == fs::file_type::not_found)
        return withDirectory(kDataDirMissing, school);
    if (error || !fs::is_directory(status) || ::access(school.c_str(), R_OK | X_OK) != 0)
        return withDirectory(kDataDirUnreadable, school);

    // Each table is opened with its own password and closed at once, and the first table that
    // fails ends the check. A ReadOnly failure counts as unreadable, NotFound as missing, and any
    // other failure as broken.
    store::RecordStore store(school);
    for (std::string_view table : tables) {
        store::Status why;
        if (store.openTable(table, store::tables::passwordOf(table), &why)) {
            store.closeTable(table);
            continue;
        }
        if (why.code() == store::Status::Code::ReadOnly)
            return withDirectory(kDataDirUnreadable, school);
        // The file name alone, e.g. "jiaxiao.db", follows the message that names the directory.
        const std::string file = store.tablePath(table).filename().string();
        return withDirectory(kDataDirDamaged, school) + file +
               std::string(why.code() == store::Status::Code::NotFound ? kTableMissing
                                                                       : kTableBroken);
    }
    return std::nullopt;
}

// Joins the fixed parts around `what` and the group name.
std::string noRightToChange(std::string_view what) {
    return std::string(kNoRightBefore) + std::string(what) + std::string(kNoRightAfter) +
           std::string(administratorsGroup()) + std::string(kNoRightEnd);
}

}  // namespace platform
