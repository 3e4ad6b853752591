#include "platform/x11_keys.h"

#include <X11/keysym.h>

namespace platform {

namespace {

// Runs of consecutive codes that map onto consecutive key symbols.
struct KeyRun {
    int firstCode;
    int lastCode;
    std::uint32_t firstKeysym;
};

constexpr KeyRun kRuns[] = {
    {48, 57, XK_0},      // digits of the main block
    {65, 90, XK_a},      // letters; X grabs keys, and the unshifted symbol names the key
    {96, 105, XK_KP_0},  // numeric keypad digits
    {112, 135, XK_F1},   // F1..F24
    {37, 40, XK_Left},   // Left, Up, Right, Down
};

struct SingleKey {
    int code;
    std::uint32_t keysym;
};

constexpr SingleKey kSingles[] = {
    {8, XK_BackSpace},      {9, XK_Tab},           {12, XK_KP_Begin},     {19, XK_Pause},
    {27, XK_Escape},        {32, XK_space},        {33, XK_Prior},        {34, XK_Next},
    {35, XK_End},           {36, XK_Home},         {44, XK_Print},        {45, XK_Insert},
    {46, XK_Delete},        {106, XK_KP_Multiply}, {107, XK_KP_Add},      {108, XK_KP_Separator},
    {109, XK_KP_Subtract},  {110, XK_KP_Decimal},  {111, XK_KP_Divide},   {186, XK_semicolon},
    {187, XK_equal},        {188, XK_comma},       {189, XK_minus},       {190, XK_period},
    {191, XK_slash},        {192, XK_grave},       {219, XK_bracketleft}, {220, XK_backslash},
    {221, XK_bracketright}, {222, XK_apostrophe},
};

constexpr int kEnter = 13;

}  // namespace

std::vector<std::uint32_t> keysymsForVirtualKey(int virtualKey) {
    if (virtualKey == kEnter) {
        return {XK_Return, XK_KP_Enter};
    }
    for (const KeyRun& run : kRuns) {
        if (virtualKey >= run.firstCode && virtualKey <= run.lastCode) {
            return {run.firstKeysym + static_cast<std::uint32_t>(virtualKey - run.firstCode)};
        }
    }
    for (const SingleKey& key : kSingles) {
        if (key.code == virtualKey) {
            return {key.keysym};
        }
    }
    return {};
}

}  // namespace platform
