/*
 * Checks keyName against a table of codes and the names a candidate is told, one parameterised
 * test per row. It then sweeps the codes -1 to 300 and requires keyName to give a name exactly
 * when keysymsForVirtualKey gives keysyms, so names and capturable keys stay in step.
 */
#include "platform/key_names.h"

#include <gtest/gtest.h>

#include "platform/x11_keys.h"

namespace platform {
namespace {

// One row: the test's own name, the code given to keyName, and the expected name, an empty string
// for a code that is no hotkey.
struct NameCase {
    const char* name;
    int virtualKey;
    const char* keyName;
};

class KeyNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameTest, NamesTheKeyAsTheCandidateSeesIt) {
    EXPECT_EQ(keyName(GetParam().virtualKey), GetParam().keyName);
}

const NameCase kNameCases[] = {
    {"KeypadDigitsByTheirFace", 101, "5键"},
    {"KeypadZero", 96, "0键"},
    {"KeypadNine", 105, "9键"},
    {"KeypadOperatorsInFullWidth", 109, "－键"},
    {"KeypadAdd", 107, "＋键"},
    {"KeypadMultiply", 106, "＊键"},
    {"KeypadDivide", 111, "／键"},
    {"KeypadDecimal", 110, "．键"},
    {"KeypadFiveWithoutNumLock", 12, "5键"},
    {"EnterOfEitherBlock", 13, "回车键"},
    {"MainBlockDigitsAreMarked", 48, "主键盘0键"},
    {"MainBlockNine", 57, "主键盘9键"},
    {"MainBlockMinusIsMarked", 189, "主键盘－键"},
    {"MainBlockSlashIsMarked", 191, "主键盘／键"},
    {"EqualsOnlyOnTheMainBlock", 187, "＝键"},
    {"LetterA", 65, "A键"},
    {"LetterZ", 90, "Z键"},
    {"F1", 112, "F1键"},
    {"F12", 123, "F12键"},
    {"F24", 135, "F24键"},
    {"Space", 32, "空格键"},
    {"Backspace", 8, "退格键"},
    {"Up", 38, "↑键"},
    {"ShiftIsNoKey", 16, ""},
    {"NumLockIsNoKey", 144, ""},
    {"F25IsNoKey", 136, ""},
    {"NegativeIsNoKey", -1, ""},
};

// The empty prefix leaves each test named by its row's name alone, so every name must be unique
// and a valid test identifier.
INSTANTIATE_TEST_SUITE_P(, KeyNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& instance) { return instance.param.name; });

// A key the desktop captures must have a name to be told by, and a name
// must stand for a key that works.
TEST(KeyName, NamesExactlyTheCodesThatCanBeHotkeys) {
    // The sweep starts at -1 and passes the table's largest code, so codes on both sides of every
    // hotkey are compared too.
    for (int code = -1; code <= 300; ++code)
        EXPECT_EQ(keyName(code).empty(), keysymsForVirtualKey(code).empty()) << "code " << code;
}

}  // namespace
}  // namespace platform
