// Fixed texts of the bank editor's windows: titles, captions and labels,
// shared by the windows and their tests. The messages the windows show come
// with the logic (bankedit/logic/texts.h).
#pragma once

#include <string_view>

namespace bankedit::text {

// ---- BankSelectWindow ----
// The title is this prefix followed by the vendor's service number
// (platform::kVendorPhone).
inline constexpr std::string_view kBankSelectTitlePrefix = "荟程驾校考目编修登录  电话：";
// Caption of the group that holds the bank choices below it; each of the next three texts names
// one bank the sign-in window offers.
inline constexpr std::string_view kBankBox = "选择题库";
inline constexpr std::string_view kCarBank = "汽车考试题库";
inline constexpr std::string_view kMotorcycleBank = "摩托车考试题库";
inline constexpr std::string_view kRestorationBank = "恢复驾照考试题库";
inline constexpr std::string_view kSignIn = "登录";
inline constexpr std::string_view kQuit = "退出";

// ---- CategoryWindow ----
inline constexpr std::string_view kCategoryTitle = "题库分类管理（鼠标双击或右键可以详细编辑）";
// Tree item 0; choosing it lists the whole bank.
inline constexpr std::string_view kAllCategories = "题库分类";
// Column headings of the category window's question grid, one per column, in the order they are
// listed here.
inline constexpr std::string_view kGridCategory = "类号";
inline constexpr std::string_view kGridSerial = "编号";
inline constexpr std::string_view kGridType = "题型";
inline constexpr std::string_view kGridText = "内容";
inline constexpr std::string_view kGridAnswer = "答案";
// Menu and menu-item captions of the category window; the ellipsis on the import and export items
// marks that a further window opens before anything changes.
inline constexpr std::string_view kCategoryMenu = "分类设置";
inline constexpr std::string_view kAddCategory = "增加";
inline constexpr std::string_view kChangeCategory = "修改";
inline constexpr std::string_view kRemoveCategory = "删除";
inline constexpr std::string_view kEditMenu = "考目编修";
inline constexpr std::string_view kManageBank = "数据库管理";
inline constexpr std::string_view kImportQuestions = "导入题目…";
inline constexpr std::string_view kExportQuestions = "导出题目…";

// ---- ImportWindow and ExportWindow ----
inline constexpr std::string_view kImportFileTitle = "选取要导入的题目文件";
// Uses Qt's file-dialog filter syntax: filters are separated by ";;", each a description followed
// by its patterns in brackets, and the last one admits any file.
inline constexpr std::string_view kImportFileFilter =
    "题目文件 (*.csv *.txt *.gift *.xml);;所有文件 (*)";
// Two lines joined by \n; %1 is a placeholder for one argument, and the four extensions it lists
// are the same four that kImportFileFilter offers.
inline constexpr std::string_view kUnknownFileKind =
    "不认识的文件类型：%1\n只收 .csv（CSV）、.txt（Aiken）、.gift（GIFT）、.xml（Moodle XML）文件";
inline constexpr std::string_view kImportTitle = "导入题目：预览";
inline constexpr std::string_view kPreviewBox = "预览";
inline constexpr std::string_view kMappingGrid = "分类对应";
inline constexpr std::string_view kMappingFileCategory = "文件中的分类";
inline constexpr std::string_view kMappingBankCategory = "放入本题库的分类";
inline constexpr std::string_view kNotMapped = "（请选择）";
inline constexpr std::string_view kSkipUnsupported = "跳过题库收不下的题目";
inline constexpr std::string_view kReplaceBank = "先删除题库中原有的全部题目";
inline constexpr std::string_view kGoAhead = "导入";
inline constexpr std::string_view kCancel = "取消";
// %1 is a placeholder for one argument, the count of questions in the bank that the replacement
// would delete.
inline constexpr std::string_view kConfirmReplace =
    "题库中原有的 %1 道题将全部删除，换成文件中的题目。确定吗？";
inline constexpr std::string_view kExportTitle = "导出题目";
inline constexpr std::string_view kFormatLabel = "格式：";
inline constexpr std::string_view kFormatBox = "格式";
inline constexpr std::string_view kExportCategoryLabel = "分类：";
inline constexpr std::string_view kExportCategoryBox = "导出分类";
inline constexpr std::string_view kWholeBank = "整个题库";
inline constexpr std::string_view kFileLabel = "文件：";
inline constexpr std::string_view kFileBox = "文件";
inline constexpr std::string_view kBrowse = "浏览…";
inline constexpr std::string_view kExportFileTitle = "导出到文件";
inline constexpr std::string_view kExportNow = "导出";
// %1 is a placeholder for one argument, the existing file that the export would overwrite.
inline constexpr std::string_view kConfirmOverwrite = "文件 %1 已经存在，要替换它吗？";

// ---- RecordEditorWindow ----
inline constexpr std::string_view kEditorTitle = "荟程数据库管理界面";
inline constexpr std::string_view kEditorBox = "考目编修";
inline constexpr std::string_view kEditorHeading = "驾校软件考目编修系统";
// Field labels in this section end with a full-width colon, so each reads as a caption in front of
// its control.
inline constexpr std::string_view kSerialLabel = "编号：";
inline constexpr std::string_view kCorrectAnswerLabel = "正确答案：";
inline constexpr std::string_view kTypeLabel = "题型：";
// Hint placed next to the type field; it names the two values, 0 and 1, that the field is expected
// to hold.
inline constexpr std::string_view kTypeHint = "(0为判断题，1为选择题）";
inline constexpr std::string_view kCategoryLabel = "分类：";
inline constexpr std::string_view kCategoryHint = "(按教材栏目分)";
inline constexpr std::string_view kPickPicture = "选取";
// Caption of 按钮11, the button that writes what the controls show into the current record.
inline constexpr std::string_view kSave = "保存数据";
inline constexpr std::string_view kFirstRecord = "到首记录";
inline constexpr std::string_view kLastRecord = "到尾记录";
inline constexpr std::string_view kPreviousRecord = "前一记录";
inline constexpr std::string_view kNextRecord = "后一记录";
inline constexpr std::string_view kCloseEditor = "退出系统";
inline constexpr std::string_view kSearchBox = "查询";
inline constexpr std::string_view kSearchTextLabel = "查询内容";
inline constexpr std::string_view kFind = "查找";
inline constexpr std::string_view kFindNext = "继续查找";
inline constexpr std::string_view kFoundAtLabel = "查询到的记录位置";
inline constexpr std::string_view kToolsBox = "辅助功能";
inline constexpr std::string_view kJumpLabel = "记录跳转";
inline constexpr std::string_view kGo = "Go";
inline constexpr std::string_view kInsert = "插入记录";
inline constexpr std::string_view kDelete = "删除记录";
inline constexpr std::string_view kAppend = "追加记录";
inline constexpr std::string_view kCopy = "复制记录";
inline constexpr std::string_view kPaste = "粘贴记录";
// These three texts read together as one phrase around the range fields 编辑框9 and 编辑框10, ending at
// the 按钮14 button that deletes the range.
inline constexpr std::string_view kRangeFrom = "记录";
inline constexpr std::string_view kRangeTo = "到";
inline constexpr std::string_view kRangeDelete = "删除";
inline constexpr std::string_view kStatusLabel = "状态：";
inline constexpr std::string_view kPictureDialogTitle = "选取图片";
// Same Qt filter syntax as the import filter: five picture extensions, then a filter that admits
// any file.
inline constexpr std::string_view kPictureFilter =
    "图片文件 (*.bmp *.jpg *.jpeg *.gif *.png);;所有文件 (*)";

}  // namespace bankedit::text
