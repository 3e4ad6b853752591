// The keys of the candidate's aids: reading aloud on and off, reading the
// question again, flagging a question, going to the next flagged one. Each
// has a function key of the keyboard and, with the keypad switch on, a key
// of the numeric keypad that the eleven configured hotkeys leave free.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace client {

enum class AidAction { ToggleReading, RepeatReading, ToggleFlag, NextFlagged };

struct AidKey {
    AidAction action;
    // Virtual-key codes (platform/hotkeys.h): a function key, and the keypad
    // key or 0 when it has none.
    int keyboardCode = 0;
    int keypadCode = 0;

    bool operator==(const AidKey&) const = default;
};

// Every aid with its keys, in the order of AidAction. A keypad key is given
// only with the keypad on and only when none of `hotkeyCodes` (the eleven of
// sys_para) is its code: the school's keys come first.
std::vector<AidKey> aidKeys(bool keypadOn, std::span<const std::int16_t> hotkeyCodes);

// The line that names the keys for the candidate ("F5/小键盘7 朗读(开)  F6/…"),
// with the state of the reading switch.
std::string aidKeyLine(const std::vector<AidKey>& keys, bool readingOn);

}  // namespace client
