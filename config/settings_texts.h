// Every fixed text of the settings window: title, captions, labels and
// messages. UTF-8; the window converts them and spells none of them again.
#pragma once

#include <string_view>

#include "config/system_parameters.h"

namespace config::text {

inline constexpr std::string_view kSettingsTitle = "设置窗口";
inline constexpr std::string_view kSettingsFrame = "系统设置";
inline constexpr std::string_view kFamiliarTimeLabel = "熟知题时间规定为(秒)";
inline constexpr std::string_view kExamTimeLabel = "考试时间为(分钟)";
inline constexpr std::string_view kFullScoreLabel = "考试满分分数";
inline constexpr std::string_view kPassMarkLabel = "考试及格分数";
inline constexpr std::string_view kAutoNextLabel = "答题后自动跳转下一条";
inline constexpr std::string_view kAnswerHintLabel = "显示答案提示";
inline constexpr std::string_view kAnswerHintBox = "选中为是，默认为否";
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

// ---- Messages ----
inline constexpr std::string_view kOpenFailed = "打开参数表出错!";
inline constexpr std::string_view kRecordCountWrong = "参数表记录数出错!";
inline constexpr std::string_view kRestartNeeded = "重启软件有效！";
// Shown instead of kRestartNeeded when the record could not be written, so
// that a failed store is never taken for a successful one.
inline constexpr std::string_view kStoreFailed = "参数保存出错，设置未改变!";

}  // namespace config::text
