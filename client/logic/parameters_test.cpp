/*
 * Tests reading the sealed parameter record, the exact-match rules of the two switches and the
 * status-bar texts built from the run state.
 */
#include "client/logic/parameters.h"

#include <gtest/gtest.h>

#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

TEST(ClientParameters, readsTheSealedRecordTruncatingNumbers) {
    testsupport::TempDir dir;
    store::RecordStore store(dir.path());
    // An empty directory has no sys_para, so reading fails.
    EXPECT_EQ(readParameters(store), std::nullopt);

    testsupport::SysPara record{.hint = "否",
                                .keypad = "0",
                                .autoNext = "是",
                                .familiarSeconds = -3.7,
                                .schoolName = "测试驾校",
                                .passMark = 90.9,
                                .examMinutes = 45.0,
                                .hotkeyCodes = {}};
    // Eleven codes 97..107, the last replaced by 100000, which comes back as 32767; fractions come
    // back truncated toward zero, -3.7 as -3 and 90.9 as 90.
    for (int i = 0; i < 11; ++i)
        record.hotkeyCodes.push_back(97 + i);
    record.hotkeyCodes.back() = 100000;  // beyond 16 bits
    ASSERT_TRUE(testsupport::makeSysPara(store, {record}));

    const auto parameters = readParameters(store);
    ASSERT_TRUE(parameters);
    // readParameters leaves no table open.
    EXPECT_EQ(store.currentTableName(), "");
    EXPECT_EQ(parameters->schoolName, "测试驾校");
    EXPECT_EQ(parameters->passMark, 90);
    EXPECT_EQ(parameters->familiarSeconds, -3);
    EXPECT_EQ(parameters->examMinutes, 45);
    EXPECT_EQ(parameters->hotkeyCodes,
              (std::vector<std::int16_t>{97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 32767}));
    EXPECT_TRUE(parameters->keypadOn());
    EXPECT_FALSE(parameters->hintShown());

    RunState state;
    applyParameters(*parameters, state);
    EXPECT_EQ(state.autoNextSetting, "是");
    EXPECT_EQ(state.hintSetting, "否");
    EXPECT_EQ(state.passMark, 90);
}

TEST(ClientParameters, onlyExactSwitchValuesCount) {
    Parameters parameters;
    // A default Parameters shows the hint with an empty setting, and its keypad is off both when
    // empty and for "1".
    EXPECT_TRUE(parameters.hintShown()) << "an empty hint setting shows the hint";
    EXPECT_FALSE(parameters.keypadOn());
    parameters.keypadSwitch = "1";
    EXPECT_FALSE(parameters.keypadOn());
}

TEST(ClientParameters, statusBarPanes) {
    RunState state;
    state.candidateClass = "M";
    // The school name comes first, so an empty one leaves the pane starting with four spaces; the
    // computer name after its label is empty here.
    EXPECT_EQ(candidatePane(state), "    准驾车型--M    本计算机名--");
    state.schoolName = "驾校";
    EXPECT_EQ(candidatePane(state), "驾校    准驾车型--M    本计算机名--");
    EXPECT_EQ(companyPane().rfind("荟程电脑科技有限公司 服务电话：", 0), 0u);
    EXPECT_EQ(signInBanner(), "荟程驾校学习考试系统-单机版  " + companyPane());
}

}  // namespace
}  // namespace client
