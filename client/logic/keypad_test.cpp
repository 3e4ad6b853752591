/*
 * Tests the modal-window keys by passing lists of registered codes, in sys_para order, through
 * dialogKeyCodes and keyLine and comparing the resulting line. It also checks that dialogKeyOf
 * gives a window key for exactly three roles. Every list starts from the shipped default codes or
 * from all-nullopt, with single positions replaced or removed through with().
 */
#include "client/logic/keypad.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/tables.h"
#include "testsupport/tables.h"

namespace client {
namespace {

// Positions of 上一题, 下一题 and 不会做 in kHotkeyRoles, and so in every registered list.
constexpr std::size_t kPrevious = 6;
constexpr std::size_t kNext = 7;
constexpr std::size_t kDontKnow = 8;

// Every shipped key counts as registered, so each position holds a code.
std::vector<std::optional<int>> shippedKeys() {
    std::vector<std::optional<int>> keys;
    for (int code : store::tables::defaultHotkeyCodes())
        keys.emplace_back(code);
    return keys;
}

struct LineCase {
    const char* name;
    std::vector<std::optional<int>> registered;
    int buttons;
    std::string line;
};

class KeyLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(KeyLineTest, NamesTheKeysOfTheirRolesAsConfigured) {
    const LineCase& c = GetParam();
    EXPECT_EQ(keyLine(dialogKeyCodes(c.registered), c.buttons), c.line);
}

// Takes the list by value, so each call returns a changed copy; nesting calls changes several
// positions at once.
std::vector<std::optional<int>> with(std::vector<std::optional<int>> keys, std::size_t position,
                                     std::optional<int> code) {
    keys[position] = code;
    return keys;
}

std::vector<std::optional<int>> moved() {
    // 下一题 on F5, 不会做 on keypad 0, and 上一题 on the main block's minus.
    return with(with(with(shippedKeys(), kNext, 116), kDontKnow, 96), kPrevious, 189);
}

// The cases cover a one-button window dropping cancel and next-button, a missing code dropping
// only its own pair, and lists whose codes fill no window role giving an empty line.
const LineCase kLineCases[] = {
    {"ShippedKeysOnTwoButtons", shippedKeys(), 2, "回车键确认，－键取消，＋键换按钮"},
    {"OneButtonOnlyConfirms", shippedKeys(), 1, "回车键确认"},
    {"ConfiguredCodesAreNamed", moved(), 2, "F5键确认，0键取消，主键盘－键换按钮"},
    {"ARefusedKeyIsNotPromised", with(shippedKeys(), kDontKnow, std::nullopt), 2,
     "回车键确认，＋键换按钮"},
    {"NoConfirmKeyLeavesTheOthers", with(shippedKeys(), kNext, std::nullopt), 2,
     "－键取消，＋键换按钮"},
    {"NoKeysNoLine", std::vector<std::optional<int>>(config::kHotkeyCount), 2, ""},
    // An answer key on Enter does not make Enter confirm.
    {"OnlyTheThreeRolesCount",
     with(with(std::vector<std::optional<int>>(config::kHotkeyCount), 0, 13), 4, 107), 2, ""},
};

INSTANTIATE_TEST_SUITE_P(, KeyLineTest, ::testing::ValuesIn(kLineCases), testsupport::ByName());

// The loop walks kHotkeyRoles in order, so the acting roles come out in sys_para order: Previous,
// Next, DontKnow.
TEST(DialogKeyOf, OnlyMovingOnDecliningAndGoingBackActInAWindow) {
    std::vector<HotkeyRole> acting;
    for (HotkeyRole role : kHotkeyRoles)
        if (dialogKeyOf(role))
            acting.push_back(role);
    EXPECT_EQ(acting, (std::vector{HotkeyRole::Previous, HotkeyRole::Next, HotkeyRole::DontKnow}));
    EXPECT_EQ(dialogKeyOf(HotkeyRole::Next), platform::DialogKey::Confirm);
    EXPECT_EQ(dialogKeyOf(HotkeyRole::DontKnow), platform::DialogKey::Cancel);
    EXPECT_EQ(dialogKeyOf(HotkeyRole::Previous), platform::DialogKey::NextButton);
}

}  // namespace
}  // namespace client
