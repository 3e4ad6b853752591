#include "client/logic/run_state.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(ClientRunState, statusBarPanes) {
    RunState state;
    state.candidateClass = "M";
    EXPECT_EQ(candidatePane(state), "    准驾车型--M    本计算机名--");
    state.parameters.schoolName = "驾校";
    EXPECT_EQ(candidatePane(state), "驾校    准驾车型--M    本计算机名--");
    EXPECT_EQ(companyPane().rfind("荟程电脑科技有限公司 服务电话：", 0), 0u);
    EXPECT_EQ(signInBanner(), "荟程驾校学习考试系统-单机版  " + companyPane());
}

}  // namespace
}  // namespace client
