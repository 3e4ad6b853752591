/*
 * Tests every mode gate over the values -1 to 11, including values no enumerator names, along with
 * the toolbar's refusals and layout. Each gate is given the list of values it should open for;
 * every other value in the range must stay closed.
 */
#include "client/logic/modes.h"

#include <gtest/gtest.h>

#include <vector>

namespace client {
namespace {

TEST(ClientModes, gatesOpenForTheirModesOnly) {
    using Gate = bool (*)(SessionMode);
    struct Case {
        const char* name;
        Gate gate;
        std::vector<int> open;
    };
    // The grid opens for every value but 0, including -1, 5, 7, 8 and 11, which name no mode.
    // Answers open for 10 (Reserved) but not for 6 (TimeUp).
    const Case cases[] = {
        {"answers", answersAllowed, {1, 2, 3, 4, 9, 10}},
        {"grid", gridNavigationAllowed, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}},
        {"hand in", handInAllowed, {1, 2, 3, 4, 6, 9, 10}},
        {"help", helpAllowed, {1, 2, 3, 9}},
        {"count down", clockCountsDown, {4}},
    };
    for (const Case& c : cases)
        for (int m = -1; m <= 11; ++m) {
            // A mode is expected open exactly when it appears in the case's list.
            const bool expected = std::find(c.open.begin(), c.open.end(), m) != c.open.end();
            EXPECT_EQ(c.gate(static_cast<SessionMode>(m)), expected) << c.name << " mode " << m;
        }
    EXPECT_FALSE(toolbarVisible(SessionMode::Exam));
    EXPECT_FALSE(toolbarVisible(SessionMode::TimeUp));
    EXPECT_TRUE(toolbarVisible(SessionMode::Review));
}

TEST(ClientModes, onlySettingsAndSchemeAreRefusedOutsideIdle) {
    using enum ToolbarAction;
    for (ToolbarAction action : {Settings, Scheme}) {
        EXPECT_EQ(toolbarRefusal(action, SessionMode::Idle, true), std::nullopt);
        // The busy text is returned even though mayChangeSchoolTables is true, because the mode
        // check comes first.
        EXPECT_EQ(toolbarRefusal(action, SessionMode::Review, true), "正在程序使用中或做题未结束!");
        EXPECT_EQ(toolbarRefusal(action, SessionMode::Exam, true), "正在程序使用中或做题未结束!");
    }
    // Outside Idle, every action other than Settings and Scheme goes ahead.
    for (ToolbarAction action :
         {SequentialPractice, RandomPractice, TargetedPractice, Exam, BankEditor, Quit})
        EXPECT_EQ(toolbarRefusal(action, SessionMode::Review, true), std::nullopt);
}

TEST(ClientModes, anAccountThatMayNotChangeTheSchoolsTablesOpensNothingThatChangesThem) {
    using enum ToolbarAction;
    const std::pair<ToolbarAction, std::string_view> refused[] = {
        {Settings, "没有修改系统设置的权限"},
        {Scheme, "没有修改出题方案的权限"},
        {BankEditor, "没有修改题库的权限"}};
    for (const auto& [action, says] : refused) {
        const auto refusal = toolbarRefusal(action, SessionMode::Idle, false);
        ASSERT_TRUE(refusal);
        // rfind at position 0 only checks that the refusal begins with the subject's text, leaving
        // the rest of the message free.
        EXPECT_EQ(refusal->rfind(says, 0), 0u) << *refusal;
    }
    for (ToolbarAction action : {SequentialPractice, RandomPractice, TargetedPractice, Exam, Quit})
        EXPECT_EQ(toolbarRefusal(action, SessionMode::Idle, false), std::nullopt);
}

TEST(ClientModes, toolbarItemsInOrder) {
    std::vector<std::string_view> layout;
    for (const ToolbarItem& item : toolbarItems())
        layout.push_back(item.isSeparator() ? "|" : item.caption);
    // Separators appear as "|"; note the two adjacent separators before 系统设置.
    EXPECT_EQ(layout, (std::vector<std::string_view>{
                          "|", "顺序出题", "|", "随机出题", "|", "有的放矢", "|", "进入考试", "|",
                          "|", "系统设置", "|", "出题方案", "|", "考目编修", "|", "退出系统"}));
    // Counting separators, index 5 is the 有的放矢 item.
    EXPECT_EQ(toolbarItems()[5].tooltip, "答对的题可以自动过滤");
}

}  // namespace
}  // namespace client
