/*
 * Table-driven test of KeypadChoice. Each case feeds a key sequence to a fresh choice over some
 * number of buttons, and checks that only the final key presses a button and which one it presses.
 */
#include "platform/dialog_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

struct ChoiceCase {
    const char* name;
    int buttons;
    // Every key but the last presses nothing; the last presses `pressed`.
    std::vector<DialogKey> keys;
    std::optional<int> pressed;
};

class KeypadChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(KeypadChoiceTest, PressesTheButtonTheKeysChose) {
    const ChoiceCase& c = GetParam();
    KeypadChoice choice(c.buttons);
    // The condition i + 1 < size stops before the last key, which is checked separately below.
    // Because of back(), every case needs at least one key.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i)
        EXPECT_EQ(choice.press(c.keys[i]), std::nullopt) << "key " << i;
    EXPECT_EQ(choice.press(c.keys.back()), c.pressed);
}

using enum DialogKey;
const ChoiceCase kChoiceCases[] = {
    {"ConfirmPressesTheDefaultButton", 2, {Confirm}, 0},
    {"NextButtonChoosesTheSecond", 2, {NextButton, Confirm}, 1},
    {"NextButtonWrapsAfterTheLast", 2, {NextButton, NextButton, Confirm}, 0},
    {"ThreeButtonsAreWalkedInOrder", 3, {NextButton, NextButton, Confirm}, 2},
    {"CancelPressesTheNegativeButton", 2, {Cancel}, 1},
    {"CancelIgnoresTheChoice", 3, {NextButton, Cancel}, 2},
    {"OneButtonHasNothingToCancel", 1, {Cancel}, std::nullopt},
    {"OneButtonHasNothingToChoose", 1, {NextButton, Cancel, Confirm}, 0},
};

// The empty prefix leaves each instance named by its case name, so the names must be unique and
// valid test identifiers.
INSTANTIATE_TEST_SUITE_P(, KeypadChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& instance) { return instance.param.name; });

}  // namespace
}  // namespace platform
