/*
 * Checks keysymsForVirtualKey against a table of virtual-key codes, one parameterized test per
 * entry and named after it, covering each run's first and last codes, the single keys, Enter's two
 * symbols and codes that must give no key at all.
 */
#include "platform/x11_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// An empty `keysyms` means the code must not become a hotkey at all.
struct KeyCase {
    const char* name;
    int virtualKey;
    std::vector<std::uint32_t> keysyms;
};

class KeysymsForVirtualKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysymsForVirtualKey, MapsTheCodeTheSuiteStores) {
    EXPECT_EQ(keysymsForVirtualKey(GetParam().virtualKey), GetParam().keysyms);
}

// 136 is one past the F-key run's last code (135), and 0, -1 and 300 lie outside every run and
// single key, so they reach the final empty return.
const KeyCase kCases[] = {
    {"Keypad0", 96, {XK_KP_0}},
    {"Keypad1", 97, {XK_KP_1}},
    {"Keypad9", 105, {XK_KP_9}},
    {"KeypadMultiply", 106, {XK_KP_Multiply}},
    {"KeypadAdd", 107, {XK_KP_Add}},
    {"KeypadSubtract", 109, {XK_KP_Subtract}},
    {"KeypadSeparator", 108, {XK_KP_Separator}},
    {"KeypadDecimal", 110, {XK_KP_Decimal}},
    {"KeypadDivide", 111, {XK_KP_Divide}},
    {"EnterIsBothEnterKeys", 13, {XK_Return, XK_KP_Enter}},
    {"F1", 112, {XK_F1}},
    {"F12", 123, {XK_F12}},
    {"F24", 135, {XK_F24}},
    {"Digit0", 48, {XK_0}},
    {"Digit9", 57, {XK_9}},
    {"LetterA", 65, {XK_a}},
    {"LetterZ", 90, {XK_z}},
    {"Up", 38, {XK_Up}},
    {"Left", 37, {XK_Left}},
    {"Down", 40, {XK_Down}},
    {"Space", 32, {XK_space}},
    {"Tab", 9, {XK_Tab}},
    {"Escape", 27, {XK_Escape}},
    {"Insert", 45, {XK_Insert}},
    {"Delete", 46, {XK_Delete}},
    {"Home", 36, {XK_Home}},
    {"End", 35, {XK_End}},
    {"PageUp", 33, {XK_Prior}},
    {"PageDown", 34, {XK_Next}},
    {"F25IsNoKey", 136, {}},
    {"ShiftIsNoHotkey", 16, {}},
    {"NumLockIsNoHotkey", 144, {}},
    {"CapsLockIsNoHotkey", 20, {}},
    {"Zero", 0, {}},
    {"Negative", -1, {}},
    {"BeyondTheTable", 300, {}},
};

// The lambda makes each case's `name` the test's name, so a failure names the key rather than an
// index.
INSTANTIATE_TEST_SUITE_P(Codes, KeysymsForVirtualKey, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace platform
