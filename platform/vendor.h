// The vendor's contact details, which all three programs show.
#pragma once

#include <string_view>

namespace platform {

inline constexpr std::string_view kVendorPhone = "000-00000000";

}  // namespace platform
