// Fixed texts of the exam scheme window, shared by the window and its tests.
#pragma once

#include <string_view>

namespace config::scheme_text {

inline constexpr std::string_view kTitle = "出题方案管理系统";
// The backslash and the seven blanks are part of the text.
inline constexpr std::string_view kCornerHeading =
    "考试内容\\准驾车型(所填数字为题数)       每题1分";
inline constexpr std::string_view kSchemeBox = "出题方案";
inline constexpr std::string_view kNoteBox = "说明";
inline constexpr std::string_view kEditHint = " ***双击相应单元格数据可修改";
// Appended to kEditHint in the exam client, which reads its start-up table
// from the scheme only once.
inline constexpr std::string_view kRestartHint = " 修改后重启软件有效";

inline constexpr std::string_view kInputTitle = "数据修改";
inline constexpr std::string_view kInputPrompt = "请输入新修改后的数据：";

inline constexpr std::string_view kNotEditable = "光标所在位置无修改数据！";
inline constexpr std::string_view kCategoryNotFound = "数据库fl中找不到此试题内容！";
inline constexpr std::string_view kOpenCategoriesFailed = "打开数据库fl失败！";
inline constexpr std::string_view kOpenSchemeFailed = "打开出题方案数据库失败！";
inline constexpr std::string_view kNoSchemeRecord = "出题方案中没有此项记录，不能修改！";
inline constexpr std::string_view kCountOutOfRange = "题数应为0至32767之间的整数！";
inline constexpr std::string_view kWriteFailed = "数据保存失败，题数未修改！";

}  // namespace config::scheme_text
