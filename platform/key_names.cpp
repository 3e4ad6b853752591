#include "platform/key_names.h"

#include <string_view>

namespace platform {

namespace {

constexpr std::string_view kKey = "键";
constexpr std::string_view kMainBlock = "主键盘";

// Runs of consecutive codes named by a prefix and a running character.
struct NamedRun {
    int firstCode;
    int lastCode;
    std::string_view prefix;
    char firstFace;  // 0: numbered from 1 (the F-keys)
};

constexpr NamedRun kRuns[] = {
    {48, 57, kMainBlock, '0'},  // the keypad has digits too
    {65, 90, {}, 'A'},
    {96, 105, {}, '0'},
    {112, 135, "F", 0},
};

struct NamedKey {
    int code;
    std::string_view face;
    bool mainBlock = false;  // a face the keypad has too
};

// Full-width signs, so that they stand as tall as the Chinese around them.
constexpr NamedKey kSingles[] = {
    {8, "退格"},       {9, "Tab"},        {12, "5"},  // keypad 5 without Num Lock
    {13, "回车"},      {19, "Pause"},     {27, "Esc"},   {32, "空格"},   {33, "PgUp"},
    {34, "PgDn"},      {35, "End"},       {36, "Home"},  {37, "←"},      {38, "↑"},
    {39, "→"},         {40, "↓"},         {44, "PrtSc"}, {45, "Insert"}, {46, "Delete"},
    {106, "＊"},       {107, "＋"},       {108, "分隔"}, {109, "－"},    {110, "．"},
    {111, "／"},       {186, "；"},       {187, "＝"},   {188, "，"},    {189, "－", true},
    {190, "．", true}, {191, "／", true}, {192, "｀"},   {219, "［"},    {220, "＼"},
    {221, "］"},       {222, "＇"},
};

}  // namespace

std::string keyName(int virtualKey) {
    for (const NamedRun& run : kRuns) {
        if (virtualKey < run.firstCode || virtualKey > run.lastCode)
            continue;
        const int offset = virtualKey - run.firstCode;
        std::string name(run.prefix);
        if (run.firstFace == 0)
            name += std::to_string(offset + 1);
        else
            name += static_cast<char>(run.firstFace + offset);
        return name.append(kKey);
    }
    for (const NamedKey& key : kSingles) {
        if (key.code == virtualKey) {
            std::string name(key.mainBlock ? kMainBlock : std::string_view());
            return name.append(key.face).append(kKey);
        }
    }
    return {};
}

}  // namespace platform
