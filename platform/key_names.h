// The keys of the hotkey codes (hotkeys.h) as a candidate is told them, in
// Chinese, for the lines that say which key does what.
#pragma once

#include <string>

namespace platform {

// The name of the key `virtualKey`, ending in "键": keys of the numeric
// keypad by their face alone ("5键", "＋键", "回车键"), keys of the main
// block whose face the keypad has too marked "主键盘" ("主键盘5键",
// "主键盘－键"), the others by face or common name ("A键", "F5键", "空格键").
// Empty for a code that cannot be a hotkey.
std::string keyName(int virtualKey);

}  // namespace platform
