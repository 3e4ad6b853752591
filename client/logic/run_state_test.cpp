/*
 * Checks the status-bar and banner texts built from the run state, and the station number derived
 * from assorted host names, including empty, all-zero, too-long and domain-only digits.
 */
#include "client/logic/run_state.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(ClientRunState, statusBarPanes) {
    RunState state;
    state.candidateClass = "M";
    // The empty school name and the never-filled computer name leave only the separators around
    // the class.
    EXPECT_EQ(candidatePane(state), "    准驾车型--M    本计算机名--");
    state.parameters.schoolName = "驾校";
    EXPECT_EQ(candidatePane(state), "驾校    准驾车型--M    本计算机名--");
    // rfind at position 0 checks that the company pane starts with that text.
    EXPECT_EQ(companyPane().rfind("荟程电脑科技有限公司 服务电话：", 0), 0u);
    EXPECT_EQ(signInBanner(), "荟程驾校学习考试系统-单机版  " + companyPane());
}

TEST(ClientRunState, StationFromTheHostNamesTrailingDigits) {
    const struct {
        const char* hostName;
        const char* station;
    } cases[] = {
        {"kc-pc07", "7"},
        {"pc12.school.lan", "12"},
        {"pc12a", ""},
        {"classroom", ""},
        {"", ""},
        {"pc00", "0"},
        {"42", "42"},
        {"pc0009999", "9999"},
        {"ubuntu-20240601", ""},
        {"host.lan01", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stationNumber(c.hostName), c.station) << c.hostName;

    RunState state{.hostName = "kc-pc07"};
    EXPECT_EQ(stationCaption(state), "第7考台");
    state.hostName = "classroom";
    EXPECT_EQ(stationCaption(state), "");
}

}  // namespace
}  // namespace client
