/*
 * Maps a Qt key and its modifiers to the Windows virtual-key codes the suite stores. Holding any
 * of Shift, Control, Alt or Meta yields nothing. The keypad modifier selects the keypad path:
 * digits are computed from 96, and the Num Lock-off navigation keys and operators are looked up.
 * Otherwise the digit, letter and function-key runs are computed and single keys looked up. Each
 * lookup returns the first match.
 */
#include "platform/qt_keys.h"

namespace platform {

namespace {

// A contiguous block of Qt keys mapped onto contiguous codes: the key firstKey+n gives
// firstCode+n.
struct KeyRun {
    int firstKey;
    int lastKey;
    int firstCode;
};

struct SingleKey {
    int key;
    int code;
};

constexpr int kEnter = 13;
constexpr int kClear = 12;
constexpr int kKeypadDigit0 = 96;
constexpr int kKeypadDigit5 = 101;

// Qt numbers 0–9, A–Z and F1–F24 consecutively, so Key_F5 gives 112 + 4 = 116.
constexpr KeyRun kMainRuns[] = {
    {Qt::Key_0, Qt::Key_9, 48},
    {Qt::Key_A, Qt::Key_Z, 65},
    {Qt::Key_F1, Qt::Key_F24, 112},
};

constexpr SingleKey kMainSingles[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},
    {Qt::Key_Clear, kClear},     {Qt::Key_Return, kEnter},
    {Qt::Key_Enter, kEnter},     {Qt::Key_Pause, 19},
    {Qt::Key_Escape, 27},        {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},        {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},           {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},          {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},         {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},        {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},        {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219},  {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
};

// Keypad keys: with Num Lock off the digits arrive as the navigation keys
// printed under them.
constexpr SingleKey kKeypadSingles[] = {
    {Qt::Key_Insert, 96},    {Qt::Key_End, 97},       {Qt::Key_Down, 98},
    {Qt::Key_PageDown, 99},  {Qt::Key_Left, 100},     {Qt::Key_Right, 102},
    {Qt::Key_Home, 103},     {Qt::Key_Up, 104},       {Qt::Key_PageUp, 105},
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},     {Qt::Key_Comma, 108},
    {Qt::Key_Minus, 109},    {Qt::Key_Period, 110},   {Qt::Key_Delete, 110},
    {Qt::Key_Slash, 111},    {Qt::Key_Enter, kEnter}, {Qt::Key_Return, kEnter},
};

}  // namespace

std::vector<int> virtualKeysForQtKey(int key, Qt::KeyboardModifiers modifiers) {
    constexpr Qt::KeyboardModifiers kHeld =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (modifiers & kHeld) {
        return {};
    }
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            // Keypad 7 gives 96 + 7 = 103, the same code that Home gets from the keypad table, so
            // the key counts as one key whatever Num Lock says.
            return {kKeypadDigit0 + (key - Qt::Key_0)};
        }
        // Keypad 5 without Num Lock is Clear, which is a hotkey of its own
        // on the same key.
        if (key == Qt::Key_Clear) {
            // The digit's code comes first, so a caller taking codes in order prefers 101 over
            // Clear's 12.
            return {kKeypadDigit5, kClear};
        }
        // Keypad Delete and Period both give 110, and Enter and Return both give 13.
        for (const SingleKey& single : kKeypadSingles) {
            if (single.key == key) {
                return {single.code};
            }
        }
        // A keypad key found in no keypad table is no hotkey; it never falls through to the
        // main-block tables.
        return {};
    }
    // Main-block keys: the same Qt key gives a different code here, so Key_Minus is 189 rather
    // than the keypad's 109.
    for (const KeyRun& run : kMainRuns) {
        if (key >= run.firstKey && key <= run.lastKey) {
            return {run.firstCode + (key - run.firstKey)};
        }
    }
    for (const SingleKey& single : kMainSingles) {
        if (single.key == key) {
            return {single.code};
        }
    }
    return {};
}

}  // namespace platform
