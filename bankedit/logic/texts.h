// The fixed messages of the bank editor, shown in message boxes by its
// windows. UTF-8; windows convert them with QString::fromUtf8 and never spell
// them again.
#pragma once

#include <string_view>

namespace bankedit::text {

// Record editor: opening and storing.
inline constexpr std::string_view kBankOpenFailed = "打开数据库出错！";
inline constexpr std::string_view kSaved = "保存成功！";
inline constexpr std::string_view kSaveFailed = "保存失败！";

// Record editor: stepping past either end (information icon).
inline constexpr std::string_view kAtFirstRecord = "已是最前一条记录，不能再向前！";
inline constexpr std::string_view kAtLastRecord = "已是最后一条记录，不能再向后！";

// Record editor: 查找, 继续查找 without a hit, and Go to a record that does
// not exist.
inline constexpr std::string_view kNotFound = "找不到记录！";

// Insert, append and paste: Edit::ScratchFailed (the clipboard tmp1 is there
// but cannot be read).
inline constexpr std::string_view kInsertTableFailed = "打开插入数据库出错！";
// Insert, append and paste: Edit::Failed (the bank could not be written and
// is unchanged).
inline constexpr std::string_view kInsertFailed = "插入记录失败，题库未改动！";
// 复制记录 when tmp1 could not be written.
inline constexpr std::string_view kCopyFailed = "复制记录失败！";

// 删除记录: Edit::DeleteFailed and Edit::Failed; then success.
inline constexpr std::string_view kDeleteFailed = "删除失败！";
inline constexpr std::string_view kDeleted = "删除成功！";
// 删除 (range): success; Edit::Failed shows kDeleteFailed.
inline constexpr std::string_view kRangeDeleted = "删除OK！";

}  // namespace bankedit::text
