// What the console keeps from start to end of a run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/tables.h"

namespace console {

// The school's tables the console works on, which the start checks
// (platform::checkInstallation).
inline constexpr std::string_view kSchoolTablesUsed[] = {
    store::tables::kSysPara, store::tables::kExamScheme, store::tables::kCategories,
    store::tables::kUsers};

// The sign-in window's mark for a password given correctly.
inline constexpr std::int16_t kSignedInMark = 888;

struct ConsoleState {
    // Directory of the running console, without a trailing separator.
    std::string programDir;
    // kSignedInMark once the administrator's password was right; anything
    // else after the sign-in window closed means nobody signed in.
    std::int16_t signInMark = 0;
    // Set when the console ends before the sign-in because something failed
    // (sys_para or the user data), as against the administrator cancelling.
    bool startFailed = false;
};

}  // namespace console
