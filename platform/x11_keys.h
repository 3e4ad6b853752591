// Translation of the Windows virtual-key codes that the suite stores into X
// key symbols. Plain data, no X connection needed.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The X key symbols whose keys make up hotkey `virtualKey`, in order of
// preference; empty for a code that cannot be a hotkey (unknown, or a
// modifier or lock key). Enter (13) gives both Return and the keypad's Enter.
std::vector<std::uint32_t> keysymsForVirtualKey(int virtualKey);

}  // namespace platform
