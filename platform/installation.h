// Where the suite finds its data: the one place that says it for all three
// programs.
//
// Portable: the programs run from a program directory that holds
// everything beside them (the build's dist/, or a copy of it): the school's
// tables, the working tables, wav/ and help/. Every account that starts them
// works on those files, and may change them as far as the file system lets
// it. This is the layout unless the programs run from their installed place.
//
// Installed: the programs run from the place the package puts them
// (InstalledPlaces::programDirs, e.g. /usr/lib/<package>). Then
// - the school's tables lie in one data directory (/var/lib/<package>),
//   made by the package from the demo tables it ships and kept by upgrades
//   and removal; only the administrators' group may write there, and only
//   that group may read the user table;
// - each account's working tables (the client's and the editor's copies and
//   scratch tables) lie in a private directory of that account's own:
//   $XDG_STATE_HOME/<package>, or ~/.local/state/<package>, mode 0700;
// - what the package ships lies under /usr/share/<package>: the demo tables
//   (demo/), the sounds (wav/) and the console's help page (help/); a sound
//   the school put under wav/ of the data directory wins over the shipped one.
// Which tables are the school's and which the working ones is the store's
// rule (store/tables.h); the store's resolver puts them in these directories.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Layout { Portable, Installed };

// Where the package puts things, as the build was told (the install prefix).
struct InstalledPlaces {
    // A program running from one of these is an installed one.
    std::vector<std::filesystem::path> programDirs;
    // The school's tables and its own sounds.
    std::filesystem::path dataDir;
    // What the package ships: demo/, wav/, help/.
    std::filesystem::path sharedDir;
    // The name of the per-account directory under the state directory.
    std::string package;
};

// The places of this build.
const InstalledPlaces& installedPlaces();

// What the account's environment says of where its files go.
struct AccountDirs {
    // $HOME, or the account's home from the user database.
    std::filesystem::path home;
    // $XDG_STATE_HOME when set to an absolute path.
    std::filesystem::path stateHome;
};

// Those of the running process.
AccountDirs accountDirs();

struct Installation {
    Layout layout = Layout::Portable;
    // Where the running program lies.
    std::filesystem::path programDir;
    // The school's tables (the store's directory), and its own sounds.
    std::filesystem::path schoolDir;
    // This account's working tables (the store's working directory).
    std::filesystem::path workingDir;
    // Sounds, help page and demo tables as the suite ships them.
    std::filesystem::path sharedDir;
    // Whether this account may change the school's tables (settings,
    // scheme, banks, password). Always in the portable layout, where the
    // file system alone decides as it always did; in the installed layout
    // only for the accounts that may write the data directory: the
    // administrators' group, and root.
    bool mayChangeSchoolTables = true;

    // Everything in and beside `programDir`.
    static Installation portable(const std::filesystem::path& programDir);

    // The sound file `name` (e.g. "yes.wav"): the school's own under wav/ of
    // the data directory when there is one, else the shipped one.
    std::filesystem::path soundFile(std::string_view name) const;
    // The console's help page.
    std::filesystem::path helpFile() const;
};

// Where the sounds and the help page lie under the shared directory (and
// the school's sounds under the data directory).
inline constexpr std::string_view kSoundFolder = "wav";
inline constexpr std::string_view kHelpFile = "help/help.mht";

// The layout for a program running from `programDir`: installed when it is
// one of `places.programDirs`, portable otherwise. Looks nothing up but
// whether the account may write the data directory.
Installation findInstallation(const std::filesystem::path& programDir,
                              const InstalledPlaces& places, const AccountDirs& account);
// The same for this build and this process.
Installation findInstallation(const std::filesystem::path& programDir);

// The name of the group whose members may change the school's tables on an
// installed system; the package creates it.
std::string_view administratorsGroup();

// ---- Checks at program start ----

// What stands in the way of working with `installation`, as a message that
// names the directory; nullopt when nothing does. Only the installed layout
// is checked (a portable program directory reports missing tables as it
// always did): the data directory must exist, be a directory the account
// may read, and hold each of `tables` whole (each opens in the store); the
// account's working directory is made (private) when missing.
std::optional<std::string> checkInstallation(const Installation& installation,
                                             std::span<const std::string_view> tables);

// The message for an account outside the administrators' group that asked
// to change `what` ("题库", "系统设置").
std::string noRightToChange(std::string_view what);

// What the refusals name.
inline constexpr std::string_view kBanksSubject = "题库";
inline constexpr std::string_view kSettingsSubject = "系统设置";
inline constexpr std::string_view kSchemeSubject = "出题方案";

}  // namespace platform
