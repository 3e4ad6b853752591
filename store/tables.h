// Names and layouts of every table the three programs share.
//
// Field order is part of each layout: the editor and the scheme window write
// whole records by position.
#pragma once

#include <string_view>
#include <vector>

#include "store/layout.h"
#include "store/value.h"

namespace store::tables {

// The access password of the sealed tables sys_para and reg.
inline constexpr std::string_view kAccessPassword = "pzk_murelta";

inline constexpr std::string_view kSysPara = "sys_para";
inline constexpr std::string_view kLicenceClasses = "准驾车型";
inline constexpr std::string_view kCategories = "fl";
inline constexpr std::string_view kExamScheme = "出题方案";
inline constexpr std::string_view kUsers = "reg";

inline constexpr std::string_view kCarBank = "jiaxiao";
inline constexpr std::string_view kMotorcycleBank = "jiaxiao-M";
inline constexpr std::string_view kRestorationBank = "jiaxiao-H";

// Working tables of the exam client.
inline constexpr std::string_view kWorkingCopy = "jiaxiao_tmp";
inline constexpr std::string_view kShuffled = "jiaxiao_sj";
inline constexpr std::string_view kTargeted = "jiaxiao_ydfs";
inline constexpr std::string_view kExamPaper = "jiaxiao_ks";
inline constexpr std::string_view kClassScheme = "ct";

// Working tables of the bank editor.
inline constexpr std::string_view kInsertTail = "jiaxiao_ins";
inline constexpr std::string_view kDeleteTail = "tmp";
inline constexpr std::string_view kClipboard = "tmp1";

namespace field {
// sys_para
inline constexpr std::string_view kSchoolName = "单位名称";
inline constexpr std::string_view kPassMark = "及格成绩";
inline constexpr std::string_view kFamiliarTime = "熟知时间";
inline constexpr std::string_view kExamTime = "考试时间";
inline constexpr std::string_view kAutoNext = "自动跳题";
inline constexpr std::string_view kAnswerHint = "答案提示";
inline constexpr std::string_view kKeypadSwitch = "小键盘开关";
inline constexpr std::string_view kKeyA = "a";
inline constexpr std::string_view kKeyB = "b";
inline constexpr std::string_view kKeyC = "c";
inline constexpr std::string_view kKeyD = "d";
inline constexpr std::string_view kKeyStart = "开始";
inline constexpr std::string_view kKeyEnd = "结束";
inline constexpr std::string_view kKeyPrevious = "上一题";
inline constexpr std::string_view kKeyNext = "下一题";
inline constexpr std::string_view kKeySkip = "不会做";
inline constexpr std::string_view kKeyHelp = "帮助";
inline constexpr std::string_view kKeyHandIn = "交卷";
// Added by layout version 2 (empty in an upgraded table). A table of
// version 1 has neither.
inline constexpr std::string_view kReadAloud = "语音朗读";
inline constexpr std::string_view kShuffleOptions = "选项乱序";

// 准驾车型
inline constexpr std::string_view kLicenceClass = "准驾车型";
inline constexpr std::string_view kQualification = "资格证类别";

// fl
inline constexpr std::string_view kCategoryName = "分类";
inline constexpr std::string_view kCategoryNumber = "序号";

// 出题方案 (and ct)
inline constexpr std::string_view kSchemeCategory = "试题内容";
inline constexpr std::string_view kSchemeClass = "准驾车型";
inline constexpr std::string_view kSchemeCount = "题数";

// Question banks and their working copies
inline constexpr std::string_view kSerial = "编号";
inline constexpr std::string_view kText = "内容";
inline constexpr std::string_view kAnswer = "答案";
inline constexpr std::string_view kCorrectAnswer = "正确答案";
inline constexpr std::string_view kPicture = "图片";
inline constexpr std::string_view kQuestionType = "题型";
inline constexpr std::string_view kKnown = "程度";
inline constexpr std::string_view kCategory = "类号";

// reg
inline constexpr std::string_view kUserName = "准考证";
inline constexpr std::string_view kPassword = "密码";
inline constexpr std::string_view kRole = "身份";
inline constexpr std::string_view kStatus = "标志";
}  // namespace field

// The eleven hotkey code fields of sys_para, in registration order.
const std::vector<std::string_view>& hotkeyFields();

// Their codes as shipped: keypad 1..6, +, Enter, -, *, /.
const std::vector<int>& defaultHotkeyCodes();

// The current sys_para layout: version 1's fields (school, pass mark, times,
// switches, the eleven hotkeys), then the two switches of version 2.
inline constexpr int kSysParaLayoutVersion = 2;
const std::vector<FieldDef>& sysParaLayout();
const std::vector<FieldDef>& licenceClassLayout();
const std::vector<FieldDef>& categoryLayout();
const std::vector<FieldDef>& examSchemeLayout();
const std::vector<FieldDef>& bankLayout();
const std::vector<FieldDef>& userLayout();

// Kinds of tables (see store/layout.h): each shared table is a kind of its
// own, named like it; the banks and the working tables copied from them are
// of one kind.
inline constexpr std::string_view kBankKind = "bank";
// The bank kind's layout versions: 1 holds each picture in its record; 2
// keeps the pictures apart, once per bank, and its working copies share
// them (store/pictures.h). The fields are the same.
inline constexpr int kBankPicturesInRecords = 1;
inline constexpr int kBankPicturesApart = 2;

// The current layout of every kind, as the store is told them by default.
const Layouts& currentLayouts();

// The licence-class group labels of the exam scheme, in 准驾车型 order.
const std::vector<std::string_view>& licenceClassGroups();

// 题型 values.
inline constexpr int kTrueFalse = 0;
inline constexpr int kChoice = 1;

}  // namespace store::tables
