// Fixed texts of the console's help view. UTF-8.
#pragma once

#include <string_view>

namespace console::text {

// Shown in place of the help page when its file is there but cannot be read
// (damaged, cut short, not a help file at all). A missing file shows nothing.
inline constexpr std::string_view kUnreadable = "帮助文件无法读取。";

}  // namespace console::text
