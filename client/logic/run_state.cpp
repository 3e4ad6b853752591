/*
 * Small helpers over the run state: clamping a record count, building status-bar and banner texts
 * from text constants and state fields, and deriving a station number from the host name.
 */
#include "client/logic/run_state.h"

#include <algorithm>
#include <limits>

#include "client/logic/texts.h"

namespace client {

int sessionCount(std::int64_t records) {
    // Clamped to [0, INT_MAX], so a count past int range saturates instead of wrapping, and -5
    // gives 0.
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

std::string stationNumber(std::string_view hostName) {
    constexpr std::size_t kMostDigits = 4;
    // Only the first dot-separated label is looked at, so digits in a domain part never count.
    const std::string_view label = hostName.substr(0, hostName.find('.'));
    const std::size_t lastNonDigit = label.find_last_not_of("0123456789");
    const std::string_view digits =
        lastNonDigit == std::string_view::npos ? label : label.substr(lastNonDigit + 1);
    if (digits.empty())
        return {};
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // All zeros keep one zero: "pc00" gives digits "00" and number "0".
    const std::string_view number = firstSignificant == std::string_view::npos
                                        ? digits.substr(digits.size() - 1)
                                        : digits.substr(firstSignificant);
    // The length is checked after the zeros are dropped, so "pc0009999" gives 9999, but eight
    // significant digits give nothing.
    if (number.size() > kMostDigits)
        return {};
    return std::string(number);
}

std::string stationCaption(const RunState& state) {
    const std::string number = stationNumber(state.hostName);
    if (number.empty())
        return {};
    return std::string(text::kNumberBefore) + number + std::string(text::kHallSeat);
}

std::string signInBanner() {
    return std::string(text::kProductTitle) + companyPane();
}

}  // namespace client
