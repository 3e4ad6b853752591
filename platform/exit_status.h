// How the programs end: 0 when the user closed them, this when they ended
// because something failed (a table that cannot be opened, damaged user data,
// nothing to work on), so that scripts and session managers can tell.
#pragma once

namespace platform {

inline constexpr int kFailureExitStatus = 1;

}  // namespace platform
