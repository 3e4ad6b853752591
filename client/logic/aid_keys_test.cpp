/*
 * Checks aidKeys against the shipped hotkey codes and against codes edited to take keypad keys,
 * then checks the line aidKeyLine builds from both.
 */
#include "client/logic/aid_keys.h"

#include <gtest/gtest.h>

#include <array>

#include "store/tables.h"

namespace client {
namespace {

// The store's default codes, narrowed to the int16 values that aidKeys takes.
std::vector<std::int16_t> shippedCodes() {
    const std::vector<int>& codes = store::tables::defaultHotkeyCodes();
    return {codes.begin(), codes.end()};
}

TEST(AidKeys, FunctionKeysAlwaysAndTheFreeKeypadKeysWithTheKeypadOn) {
    const std::vector<std::int16_t> shipped = shippedCodes();
    EXPECT_EQ(aidKeys(true, shipped), (std::vector<AidKey>{{AidAction::ToggleReading, 116, 103},
                                                           {AidAction::RepeatReading, 117, 104},
                                                           {AidAction::ToggleFlag, 118, 105},
                                                           {AidAction::NextFlagged, 119, 96}}));
    for (const AidKey& key : aidKeys(false, shipped))
        EXPECT_EQ(key.keypadCode, 0);
}

TEST(AidKeys, AKeypadKeyTheSchoolGaveAHotkeyStaysTheSchools) {
    std::vector<std::int16_t> codes = shippedCodes();
    // Taking keypad 8 (104) and keypad 0 (96) leaves the repeat and next-flagged aids without a
    // keypad key, while their function keys stay.
    codes[9] = 104;  // 帮助 on keypad 8
    codes[10] = 96;  // 交卷 on keypad 0
    const std::vector<AidKey> keys = aidKeys(true, codes);
    EXPECT_EQ(keys[0].keypadCode, 103);
    EXPECT_EQ(keys[1].keypadCode, 0);
    EXPECT_EQ(keys[2].keypadCode, 105);
    EXPECT_EQ(keys[3].keypadCode, 0);
    EXPECT_EQ(keys[1].keyboardCode, 117);
}

TEST(AidKeys, TheLineNamesEachKeyAndTheReadingSwitch) {
    std::vector<std::int16_t> codes = shippedCodes();
    // Code 105 is keypad 9, so the line shows the flag aid with F7 alone.
    codes[0] = 105;
    EXPECT_EQ(aidKeyLine(aidKeys(true, codes), true),
              "F5/小键盘7 朗读(开)  F6/小键盘8 重读  F7 标记  F8/小键盘0 下一标记");
    EXPECT_EQ(aidKeyLine(aidKeys(false, codes), false),
              "F5 朗读(关)  F6 重读  F7 标记  F8 下一标记");
}

}  // namespace
}  // namespace client
