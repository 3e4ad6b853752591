// Every fixed text of the settings window and of the exam scheme window:
// titles, captions, labels and messages, shared by the windows and their
// tests. UTF-8; the windows convert them and spell none of them again.
#pragma once

#include <string_view>

#include "config/logic/system_parameters.h"

namespace config::text {

// ---- Settings window ----

inline constexpr std::string_view kSettingsTitle = "设置窗口";
inline constexpr std::string_view kSettingsFrame = "系统设置";
inline constexpr std::string_view kFamiliarTimeLabel = "熟知题时间规定为(秒)";
inline constexpr std::string_view kExamTimeLabel = "考试时间为(分钟)";
inline constexpr std::string_view kFullScoreLabel = "考试满分分数";
inline constexpr std::string_view kPassMarkLabel = "考试及格分数";
inline constexpr std::string_view kAutoNextLabel = "答题后自动跳转下一条";
inline constexpr std::string_view kAnswerHintLabel = "显示答案提示";
inline constexpr std::string_view kAnswerHintBox = "选中为是，默认为否";
// The two switches of layout version 2; their boxes share kAnswerHintBox.
inline constexpr std::string_view kReadAloudLabel = "语音朗读试题";
inline constexpr std::string_view kShuffleOptionsLabel = "选择题选项乱序";
inline constexpr std::string_view kKeypadFrame = "小键盘开关";
inline constexpr std::string_view kKeypadOnCaption = "打开";
inline constexpr std::string_view kKeypadOffCaption = "关闭";
inline constexpr std::string_view kHotkeyFrame = "热键";
inline constexpr std::string_view kOkButton = "确定";
inline constexpr std::string_view kExitButton = "退出";

// The full score is shown for orientation only; nothing loads or stores it.
inline constexpr std::string_view kFullScore = "100";

// Labels of the eleven hotkey boxes, in the order of tables::hotkeyFields().
inline constexpr std::string_view kHotkeyLabels[] = {
    "Ａ", "Ｂ对", "Ｃ错", "Ｄ", "开始", "结束", "上一题", "下一题", "不会做", "帮助", "交卷"};

// The captions of the 自动跳题 choices are the texts stored for them.
inline constexpr std::string_view kYes = stored::kYes;
inline constexpr std::string_view kNo = stored::kNo;

// Messages.
inline constexpr std::string_view kOpenFailed = "打开参数表出错!";
inline constexpr std::string_view kRecordCountWrong = "参数表记录数出错!";
inline constexpr std::string_view kRestartNeeded = "重启软件有效！";
// Shown instead of kRestartNeeded when the record could not be written, so
// that a failed store is never taken for a successful one.
inline constexpr std::string_view kStoreFailed = "参数保存出错，设置未改变!";

// ---- Exam scheme window ----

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

}  // namespace config::text
