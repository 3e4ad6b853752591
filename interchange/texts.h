// The fixed texts of the bank import and export: what they report about a
// file, shown by the bank editor's windows and printed by the command-line
// tool. UTF-8; "%1", "%2" are filled in by fill().
#pragma once

#include <string>
#include <string_view>

namespace interchange::text {

// `pattern` with %1, %2, ... replaced by `args` in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// ---- Formats and encodings ----
inline constexpr std::string_view kCsv = "CSV";
inline constexpr std::string_view kAiken = "Aiken";
inline constexpr std::string_view kGift = "GIFT";
inline constexpr std::string_view kMoodleXml = "Moodle XML";
// kUtf8, kUtf8Bom and kGb18030 read the same as the encoding names listed for encodingName().
inline constexpr std::string_view kUtf8 = "UTF-8";
inline constexpr std::string_view kUtf8Bom = "UTF-8（带 BOM）";
inline constexpr std::string_view kGb18030 = "GB18030（GBK）";

// ---- Errors: the file is refused and nothing is written ----
inline constexpr std::string_view kCannotOpen = "文件打不开：%1";
// %1 is the first bad byte in hex; the pattern already writes the 0x before it.
inline constexpr std::string_view kUnknownEncoding =
    "编码无法识别：既不是 UTF-8 也不是 GB18030（GBK），第一个错误字节是 0x%1";
inline constexpr std::string_view kUnclosedQuote = "引号没有结束";
inline constexpr std::string_view kTextAfterQuote = "引号结束后、逗号之前还有文字";
// For a line whose field count differs from the header's: %1 is the line's count and %2 the
// header's, and kTooManyFields takes the same two.
inline constexpr std::string_view kTooFewFields = "字段太少：有 %1 个，表头有 %2 个";
inline constexpr std::string_view kTooManyFields = "字段太多：有 %1 个，表头有 %2 个";
inline constexpr std::string_view kNoHeader = "文件是空的，没有表头";
inline constexpr std::string_view kNoStemColumn = "表头没有“内容”或“题目”列";
inline constexpr std::string_view kNoAnswerColumn = "表头没有“正确答案”或“答案”列";
inline constexpr std::string_view kTwoStemColumns = "表头不能同时有“内容”列和“题目”列";
// %1 is the name of the column that appears twice in the header.
inline constexpr std::string_view kRepeatedColumn = "表头的“%1”列出现了两次";
// %1 is the type value as the file writes it; only 0 and 1 are accepted.
inline constexpr std::string_view kUnknownType = "题型“%1”不认识：应为 0（判断题）或 1（选择题）";
inline constexpr std::string_view kAnswerNotAnOption = "答案“%1”不是本题的选项";
inline constexpr std::string_view kNoAnswer = "没有答案";
inline constexpr std::string_view kTrueFalseAnswer = "判断题的答案“%1”不认识：应为 √ 或 ×";
inline constexpr std::string_view kTooFewOptions = "选择题至少要有两个选项";
// %1 names the empty option, which still has options after it.
inline constexpr std::string_view kEmptyOption = "选项 %1 是空的，后面却还有选项";
inline constexpr std::string_view kOptionsLayout =
    "选择题的选项不是编辑器的格式（题目后每行一个“A、…”，依次为 A、B、C、D）";
inline constexpr std::string_view kTrueFalseWithOptions = "判断题不应有选项";
inline constexpr std::string_view kEmptyStem = "题目是空的";
inline constexpr std::string_view kBadCategoryNumber = "类号“%1”不是正整数";
inline constexpr std::string_view kBadKnown = "程度“%1”不是数字";
inline constexpr std::string_view kPictureMissing = "图片“%1”找不到";
inline constexpr std::string_view kPictureUnreadable =
    "图片“%1”读不出：只收 PNG、JPEG、GIF、BMP 图片";
inline constexpr std::string_view kPictureNotInFile = "图片“%1”不在文件里";
inline constexpr std::string_view kBadBase64 = "图片“%1”的 base64 数据有错";
inline constexpr std::string_view kNotWellFormed = "XML 格式不对：%1";
inline constexpr std::string_view kNotMoodleXml = "不是 Moodle XML 文件：根元素应为 quiz，却是 %1";
inline constexpr std::string_view kNoRightOption = "没有标出正确答案";
inline constexpr std::string_view kAikenNoAnswer = "这道题没有 ANSWER 行";
inline constexpr std::string_view kAikenOptionWithoutStem = "选项前面没有题目";
inline constexpr std::string_view kAikenAnswerWithoutQuestion = "ANSWER 行前面没有题目";
inline constexpr std::string_view kAikenLetterOrder = "选项字母应为 %1，却是 %2";
inline constexpr std::string_view kGiftUnclosedBrace = "大括号没有结束";
inline constexpr std::string_view kGiftTextAfterAnswers = "答案的大括号之后还有一组大括号";
// These two are found at import time, after the preview: the bank's categories or the file no
// longer match what the preview saw. In kFileChanged, %1 is the question count at the preview and
// %2 the count now.
inline constexpr std::string_view kCategoriesChanged = "题库的分类在预览之后改变了，请重新预览";
inline constexpr std::string_view kFileChanged = "文件在预览之后改变了：预览时 %1 道题，现在 %2 道";

// ---- Kinds the bank cannot hold ----
inline constexpr std::string_view kKindEssay = "问答题";
inline constexpr std::string_view kKindMatching = "配对题";
inline constexpr std::string_view kKindSeveralRight = "多选题（不止一个正确答案）";
inline constexpr std::string_view kKindNumerical = "数值题";
inline constexpr std::string_view kKindShortAnswer = "填空题";
inline constexpr std::string_view kKindManyOptions = "选项多于四个的选择题";
inline constexpr std::string_view kKindDescription = "说明文字（不是题目）";
// %1 is the name of a question type that none of the labels above covers.
inline constexpr std::string_view kKindOther = "%1 题型";

// ---- Warnings: shown, the import may go ahead ----
inline constexpr std::string_view kStatementCutShort =
    "判断题的题目里有字母“A”：考试程序只显示到第一个“A”为止";
// %1 is how many pictures the question has; only the first is kept.
inline constexpr std::string_view kExtraPictures = "题目有 %1 张图片，只收第一张";
inline constexpr std::string_view kOptionPicture = "选项里的图片不能收入题库，已略去";
// %1 names the picture that the GIFT file leaves out.
inline constexpr std::string_view kGiftPictureLeftOut = "GIFT 文件不带图片，图片“%1”已略去";
inline constexpr std::string_view kUnknownColumn = "“%1”列不认识，不导入";

// ---- Why an import cannot go ahead ----
inline constexpr std::string_view kRefusedErrors = "文件有 %1 处错误，一道题也没有导入";
inline constexpr std::string_view kRefusedUnmapped =
    "分类“%1”在本题库的分类中没有，请选择对应的分类";
// %1 counts the questions the bank cannot hold; the import waits until skipping them is agreed to.
inline constexpr std::string_view kRefusedUnsupported = "有 %1 道题题库收不下，同意跳过才能导入";
inline constexpr std::string_view kRefusedNothing = "文件里没有可导入的题目";
// %1 is the category name from the file and %2 the category number it was mapped to.
inline constexpr std::string_view kRefusedBadMapping = "分类“%1”对应的类号 %2 不在本题库的分类中";

// ---- The preview ----
inline constexpr std::string_view kPreviewFile = "文件：%1（%2，编码 %3）";
// %1 is the number of questions that can be imported, %2 the true/false ones and %3 the choice
// ones.
inline constexpr std::string_view kPreviewCount = "可导入 %1 道题：判断题 %2 道，选择题 %3 道";
inline constexpr std::string_view kPreviewBank = "题库现有 %1 道题";
inline constexpr std::string_view kPreviewPerCategory = "按分类：";
// Lines that begin with two spaces sit indented under a heading line such as kPreviewPerCategory.
// Here %1 and %2 name the category and %3 is its question count.
inline constexpr std::string_view kPreviewCategoryLine = "  %1 %2：%3 道";
inline constexpr std::string_view kPreviewUnknownLine = "  %1（题库中没有这个分类）：%2 道";
// %1 is the category as the file names it, %2 and %3 the bank category it goes to, and %4 the
// count.
inline constexpr std::string_view kPreviewMappedLine = "  %1 → %2 %3：%4 道";
inline constexpr std::string_view kNoCategoryGiven = "（没有分类）";
inline constexpr std::string_view kCategoryNumberGiven = "类号 %1";
// Takes five markers: %1 is all the pictures, %2 those kept as they are, %3 the size limit, %4
// those shrunk to it and %5 those converted to PNG.
inline constexpr std::string_view kPreviewPictures =
    "图片 %1 张：原样收入 %2 张，缩小到 %3 以内 %4 张，转换为 PNG %5 张";
inline constexpr std::string_view kPreviewUnsupported = "题库收不下的题目 %1 道：";
inline constexpr std::string_view kPreviewUnsupportedLine = "  %1  %2：%3";
inline constexpr std::string_view kPreviewErrors = "错误 %1 处（有错误时一道题也不导入）：";
inline constexpr std::string_view kPreviewWarnings = "提醒 %1 处：";
// %1 is how many more findings there are beyond the ones listed.
inline constexpr std::string_view kPreviewMore = "  ……另有 %1 处";
inline constexpr std::string_view kPreviewLine = "  %1";

// ---- The import's outcome ----
inline constexpr std::string_view kImported = "已导入 %1 道题，题库现有 %2 道题";
// %1 is the reason the import failed; the pattern itself says the bank was not changed.
inline constexpr std::string_view kImportFailed = "导入失败，题库没有改动：%1";
inline constexpr std::string_view kBankMissing = "题库“%1”打不开";

// ---- The export's outcome ----
inline constexpr std::string_view kExported = "已导出 %1 道题到 %2";
// %1 is a count of picture files and %2 their folder, as pictureFiles() and pictureFolder() give
// them.
inline constexpr std::string_view kExportedPictures = "图片文件 %1 个，在 %2";
inline constexpr std::string_view kLeftOut = "未导出：";
// Takes what was left out and how many questions it concerns.
inline constexpr std::string_view kLeftOutLine = "  %1：%2";
inline constexpr std::string_view kExportFailed = "导出失败：%1";
// The writers fill %1 with the file's error text or with the path that could not be written.
inline constexpr std::string_view kCannotWrite = "文件写不进去：%1";

// What an export leaves out, each with a count.
inline constexpr std::string_view kOutTrueFalse = "判断题（Aiken 没有判断题）";
// The writers fill %1 with the format's name, kAiken or kGift; Aiken skips true/false questions
// whole under kOutTrueFalse.
inline constexpr std::string_view kOutPictures = "图片（%1 不带图片）";
// Counted once for every question an Aiken file takes, whatever its category.
inline constexpr std::string_view kOutCategories = "分类（Aiken 不带分类），涉及题目";
inline constexpr std::string_view kOutLineBreaks =
    "题目中的换行（Aiken 的题目只有一行），已改为空格";
// %1 is the format's name; counted for each question that has a working answer or a nonzero known
// value.
inline constexpr std::string_view kOutWorkingFields = "答案、程度两个工作字段（%1 不带），涉及题目";
inline constexpr std::string_view kOutBadType = "题型不是 0 或 1 的题目";
inline constexpr std::string_view kOutBadLayout = "选项不是编辑器格式的选择题";
inline constexpr std::string_view kOutBadAnswer = "正确答案不是选项之一的题目";

}  // namespace interchange::text
