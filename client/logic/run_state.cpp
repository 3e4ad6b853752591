#include "client/logic/run_state.h"

#include <algorithm>
#include <limits>

#include "client/logic/texts.h"

namespace client {

int sessionCount(std::int64_t records) {
    return static_cast<int>(std::clamp<std::int64_t>(records, 0, std::numeric_limits<int>::max()));
}

std::string companyPane() {
    std::string pane(text::kCompanyPrefix);
    pane += text::kVendorPhone;
    pane += text::kVendorQqPrefix;
    pane += text::kVendorQq;
    return pane;
}

std::string candidatePane(const RunState& state) {
    std::string pane = state.parameters.schoolName;
    pane += text::kClassPrefix;
    pane += state.candidateClass;
    pane += text::kComputerPrefix;
    pane += state.computerName;
    return pane;
}

std::string signInBanner() {
    return std::string(text::kProductTitle) + companyPane();
}

std::string programFile(const RunState& state, std::string_view relative) {
    std::string path = state.programDir;
    if (!path.empty())
        path += '/';
    path += relative;
    return path;
}

}  // namespace client
