/*
 * Tests virtualKeysForQtKey on a table of presses: keypad and main block, keypad keys sent with
 * Num Lock off, and presses with modifiers held. Each row runs as its own named test. A second
 * test sweeps the printable Qt keys and 256 Qt keys from Escape onward, with and without the
 * keypad modifier. It requires every code produced to have keysyms from keysymsForVirtualKey,
 * tying this in-program mapping to what the desktop can capture.
 */
#include "platform/qt_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/x11_keys.h"

namespace platform {
namespace {

// One press and the codes expected from it, in order; an empty list means the press is no hotkey.
struct QtKeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> virtualKeys;
};

class VirtualKeysForQtKey : public ::testing::TestWithParam<QtKeyCase> {};

TEST_P(VirtualKeysForQtKey, GivesTheStoredCode) {
    EXPECT_EQ(virtualKeysForQtKey(GetParam().key, GetParam().modifiers), GetParam().virtualKeys);
}

// Short names so each table row shows at a glance whether the press came from the keypad.
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Rows that give the same Qt key with and without kKeypad, such as Key_Minus, Key_Slash and
// Key_End, check that the modifier alone decides the block.
const QtKeyCase kCases[] = {
    {"Keypad0", Qt::Key_0, kKeypad, {96}},
    {"Keypad1", Qt::Key_1, kKeypad, {97}},
    {"Keypad9", Qt::Key_9, kKeypad, {105}},
    {"Keypad1WithoutNumLockIsEnd", Qt::Key_End, kKeypad, {97}},
    {"Keypad0WithoutNumLockIsInsert", Qt::Key_Insert, kKeypad, {96}},
    {"Keypad9WithoutNumLockIsPageUp", Qt::Key_PageUp, kKeypad, {105}},
    {"Keypad5WithoutNumLockIsDigitThenClear", Qt::Key_Clear, kKeypad, {101, 12}},
    {"KeypadMultiply", Qt::Key_Asterisk, kKeypad, {106}},
    {"KeypadAdd", Qt::Key_Plus, kKeypad, {107}},
    {"KeypadSeparator", Qt::Key_Comma, kKeypad, {108}},
    {"KeypadSubtract", Qt::Key_Minus, kKeypad, {109}},
    {"KeypadDecimal", Qt::Key_Period, kKeypad, {110}},
    {"KeypadDecimalWithoutNumLock", Qt::Key_Delete, kKeypad, {110}},
    {"KeypadDivide", Qt::Key_Slash, kKeypad, {111}},
    {"KeypadEnter", Qt::Key_Enter, kKeypad, {13}},
    {"MainEnter", Qt::Key_Return, kNone, {13}},
    {"Digit0", Qt::Key_0, kNone, {48}},
    {"Digit9", Qt::Key_9, kNone, {57}},
    {"LetterA", Qt::Key_A, kNone, {65}},
    {"LetterZ", Qt::Key_Z, kNone, {90}},
    {"F1", Qt::Key_F1, kNone, {112}},
    {"F12", Qt::Key_F12, kNone, {123}},
    {"Left", Qt::Key_Left, kNone, {37}},
    {"Down", Qt::Key_Down, kNone, {40}},
    {"Space", Qt::Key_Space, kNone, {32}},
    {"Tab", Qt::Key_Tab, kNone, {9}},
    {"Escape", Qt::Key_Escape, kNone, {27}},
    {"Insert", Qt::Key_Insert, kNone, {45}},
    {"Delete", Qt::Key_Delete, kNone, {46}},
    {"Home", Qt::Key_Home, kNone, {36}},
    {"End", Qt::Key_End, kNone, {35}},
    {"PageUp", Qt::Key_PageUp, kNone, {33}},
    {"PageDown", Qt::Key_PageDown, kNone, {34}},
    {"MainMinusIsNotTheKeypads", Qt::Key_Minus, kNone, {189}},
    {"MainSlashIsNotTheKeypads", Qt::Key_Slash, kNone, {191}},
    {"ShiftHeldIsNoHotkey", Qt::Key_A, Qt::ShiftModifier, {}},
    {"ControlHeldIsNoHotkey", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier, {}},
    {"AltHeldIsNoHotkey", Qt::Key_F1, Qt::AltModifier, {}},
    {"ShiftItselfIsNoHotkey", Qt::Key_Shift, kNone, {}},
    {"NumLockIsNoHotkey", Qt::Key_NumLock, kNone, {}},
    {"UnknownKey", Qt::Key_unknown, kNone, {}},
};

// The row's name becomes the test's name, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeysForQtKey, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Every code a press gives must also be a code the desktop hotkeys can
// capture, or a key would work on one desktop and not on the other.
TEST(VirtualKeysForQtKey, GivesOnlyCodesTheDesktopCanCapture) {
    // Key_Space to Key_AsciiTilde are the printable keys, whose Qt values equal their ASCII codes;
    // the second range covers the 256 Qt keys from Escape onward, among them the function,
    // navigation and editing keys.
    const std::pair<int, int> keyRanges[] = {{Qt::Key_Space, Qt::Key_AsciiTilde},
                                             {Qt::Key_Escape, Qt::Key_Escape + 0xff}};
    for (const auto& [first, last] : keyRanges) {
        for (int key = first; key <= last; ++key) {
            // Both modifier sets are tried, since the keypad tables map the same Qt keys to other
            // codes.
            for (Qt::KeyboardModifiers modifiers : {kNone, kKeypad}) {
                // Keys that give no code add nothing here; only codes actually produced are
                // checked, Clear's 12 included.
                for (int code : virtualKeysForQtKey(key, modifiers)) {
                    EXPECT_FALSE(keysymsForVirtualKey(code).empty())
                        << "Qt key " << key << " gives " << code;
                }
            }
        }
    }
}

}  // namespace
}  // namespace platform
