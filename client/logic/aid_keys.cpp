/*
 * Builds the aid keys from a fixed table of defaults and writes them out as one caption line.
 * aidKeys walks kDefaults in order and keeps each function key. It sets the keypad key to 0 when
 * the keypad is off or a hotkey already uses that code. aidKeyLine turns the codes back into key
 * numbers by subtracting the F1 and keypad-0 codes, then appends each action's caption; only the
 * reading toggle's caption depends on the reading switch.
 */
#include "client/logic/aid_keys.h"

#include <algorithm>

#include "client/logic/texts.h"

namespace client {

namespace {

// F1 and keypad 0 among the virtual-key codes.
constexpr int kF1 = 112;
constexpr int kKeypad0 = 96;

// One row of defaults: an action and its two virtual-key codes, before any clash with the hotkeys
// is checked.
struct AidDefault {
    AidAction action;
    int keyboardCode;
    int keypadCode;
};

// F5..F8, and keypad 7, 8, 9 and 0: keys the shipped hotkeys leave free
// (keypad "." stays free too).
constexpr AidDefault kDefaults[] = {
    {AidAction::ToggleReading, kF1 + 4, kKeypad0 + 7},
    {AidAction::RepeatReading, kF1 + 5, kKeypad0 + 8},
    {AidAction::ToggleFlag, kF1 + 6, kKeypad0 + 9},
    {AidAction::NextFlagged, kF1 + 7, kKeypad0},
};

std::string_view caption(AidAction action, bool readingOn) {
    switch (action) {
        case AidAction::ToggleReading:
            return readingOn ? text::kAidReadingOn : text::kAidReadingOff;
        case AidAction::RepeatReading:
            return text::kAidRepeat;
        case AidAction::ToggleFlag:
            return text::kAidFlag;
        case AidAction::NextFlagged:
            return text::kAidNextFlagged;
    }
    return {};
}

}  // namespace

std::vector<AidKey> aidKeys(bool keypadOn, std::span<const std::int16_t> hotkeyCodes) {
    std::vector<AidKey> keys;
    for (const AidDefault& aid : kDefaults) {
        // Any hotkey equal to the keypad code takes the key: with hotkey 104, the repeat aid keeps
        // only F6 (117).
        const bool taken =
            std::find(hotkeyCodes.begin(), hotkeyCodes.end(), aid.keypadCode) != hotkeyCodes.end();
        keys.push_back({aid.action, aid.keyboardCode, keypadOn && !taken ? aid.keypadCode : 0});
    }
    return keys;
}

std::string aidKeyLine(const std::vector<AidKey>& keys, bool readingOn) {
    std::string line;
    for (const AidKey& key : keys) {
        if (!line.empty())
            line += text::kAidGap;
        line += text::kFunctionKeyPrefix;
        // Back to the key's number: 116 - 112 + 1 gives F5.
        line += std::to_string(key.keyboardCode - kF1 + 1);
        if (key.keypadCode != 0) {
            line += text::kKeyAlternative;
            line += text::kKeypadPrefix;
            line += std::to_string(key.keypadCode - kKeypad0);
        }
        line += text::kAidKeyGap;
        line += caption(key.action, readingOn);
    }
    return line;
}

}  // namespace client
