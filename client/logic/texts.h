// Every fixed text the exam client shows: captions, labels, legends, answer
// marks, messages and toolbar tooltips, plus the sound files it plays.
//
// All texts are UTF-8. Windows convert them with QString::fromUtf8 and must
// not spell any of them again; the logic builds its composed texts (answer
// line, hint, cell label) from the same constants.
#pragma once

#include <string_view>

#include "platform/vendor.h"

namespace client::text {

// ---- Candidate sign-in window ----
inline constexpr std::string_view kSignInCaption = "系统登录（varezedevI2010）";
// The sign-in banner is this title followed by the company line (kCompanyPrefix).
inline constexpr std::string_view kProductTitle = "荟程驾校学习考试系统-单机版  ";
inline constexpr std::string_view kSignInHallCaption = "荟程考场888考台";
inline constexpr std::string_view kSampleCandidateName = "考生姓名：祝你合格";
inline constexpr std::string_view kSampleCandidateId = "身份证号：888888888888888888";
inline constexpr std::string_view kLicenceClassLabel = "准驾车型";
inline constexpr std::string_view kPressOkHint = "点击确定按钮进入";
inline constexpr std::string_view kOk = "确定";
inline constexpr std::string_view kEmptyClass = "本用户准驾车型没有设置，请选择！";

// ---- Vendor contact shown in the sign-in banner and the status bar ----
// Placeholders until the vendor gives its real service numbers.
inline constexpr std::string_view kVendorPhone = platform::kVendorPhone;
inline constexpr std::string_view kVendorQqPrefix = " QQ：";
inline constexpr std::string_view kVendorQq = "00000000";

// ---- Main window: captions and labels ----
inline constexpr std::string_view kHallCaption = "荟程考场";
inline constexpr std::string_view kHallSeat = "考台";
inline constexpr std::string_view kCandidateBox = "考生信息";
inline constexpr std::string_view kRemainingTimeBox = "剩余时间";
inline constexpr std::string_view kIdleClock = "00：00";
inline constexpr std::string_view kQuestionBox = "考试题目";
inline constexpr std::string_view kInstructionBox = "提示信息";
inline constexpr std::string_view kHintBox = "正确答案提示";
inline constexpr std::string_view kAnswerGridBox = "答案信息";
inline constexpr std::string_view kLegendBox = "答案信息方格提示";
inline constexpr std::string_view kLegendYellow = "黄色表示已答题";
inline constexpr std::string_view kLegendRed = "红色表示错误答题";
inline constexpr std::string_view kLegendBlue = "蓝色表示正确答题";
inline constexpr std::string_view kLegendWhite = "白色表示未答题";
inline constexpr std::string_view kNumberBefore = "第";
inline constexpr std::string_view kNumberBetween = "题，共计";
inline constexpr std::string_view kNumberAfter = "题";
inline constexpr std::string_view kIdleCount = "0";
inline constexpr std::string_view kRateLabel = "首正率";
inline constexpr std::string_view kIdleRate = "0%";
inline constexpr std::string_view kPercent = "%";
inline constexpr std::string_view kPrompt = "请选择：";
inline constexpr std::string_view kAnswerLineInitial = "您选择的答案：";
inline constexpr std::string_view kPrevious = "上一题";
inline constexpr std::string_view kNext = "后一题";
inline constexpr std::string_view kStart = "开始";
inline constexpr std::string_view kHandIn = "交卷";
inline constexpr std::string_view kHotkeyLabel = "热键标签";
// 图片框1's tooltip, naming the picture key (client/windows/picture_box.h).
inline constexpr std::string_view kPictureTip = "点击图片或按小数点键看大图，再按任意键返回";

// Answer buttons 按钮1..按钮4 and their true/false captions.
inline constexpr std::string_view kButtonA = "Ａ";
inline constexpr std::string_view kButtonB = "Ｂ";
inline constexpr std::string_view kButtonC = "Ｃ";
inline constexpr std::string_view kButtonD = "Ｄ";
inline constexpr std::string_view kMarkRight = "√";
inline constexpr std::string_view kMarkWrong = "×";

// Status bar: pane 0 = company, pane 2 = school + class + computer.
inline constexpr std::string_view kCompanyPrefix = "荟程电脑科技有限公司 服务电话：";
inline constexpr std::string_view kClassPrefix = "    准驾车型--";
inline constexpr std::string_view kComputerPrefix = "    本计算机名--";

// ---- Question presentation ----
inline constexpr std::string_view kTrueFalseInstruction = "对错题，请判断对错！";
inline constexpr std::string_view kChoiceInstruction =
    "选择题，请在备选答案中选择您认为正确的答案！";
// While the verdict is hidden the answer follows a full-width space.
inline constexpr std::string_view kAnswerLineHidden = "您选择的答案：　";
inline constexpr std::string_view kVerdictRight = "  正确";
inline constexpr std::string_view kVerdictWrong = "  错误";
inline constexpr std::string_view kHintPrefix = "正确答案：";
inline constexpr std::string_view kCellLabelGap = "      ";
inline constexpr std::string_view kAllPassed = "恭喜你！已全部通过！！";

// ---- Start-up failures ----
inline constexpr std::string_view kOpenParametersFailed = "打开参数表出错！";
inline constexpr std::string_view kOpenSchemeFailed = "打开出题方案库出错!";
inline constexpr std::string_view kOpenBankFailed = "打开数据库文件失败！";
inline constexpr std::string_view kOpenWorkingCopyFailed = "打开数据库临时文件失败！";
inline constexpr std::string_view kOpenClassSchemeFailed = "打开出题数据库失败！";

// ---- Toolbar: captions and tooltips ----
inline constexpr std::string_view kSequentialCaption = "顺序出题";
inline constexpr std::string_view kSequentialTip = "按顺序出题";
inline constexpr std::string_view kRandomCaption = "随机出题";
inline constexpr std::string_view kRandomTip = "系统随机出题";
inline constexpr std::string_view kTargetedCaption = "有的放矢";
inline constexpr std::string_view kTargetedTip = "答对的题可以自动过滤";
inline constexpr std::string_view kExamCaption = "进入考试";
inline constexpr std::string_view kExamTip = "进行考试,测评";
inline constexpr std::string_view kSettingsCaption = "系统设置";
inline constexpr std::string_view kSettingsTip = "网络版系统设置用后台管理";
inline constexpr std::string_view kSchemeCaption = "出题方案";
inline constexpr std::string_view kSchemeTip = "网络版出题方案用后台管理";
// Also the name of the program the toolbar starts.
inline constexpr std::string_view kBankEditorCaption = "考目编修";
inline constexpr std::string_view kBankEditorTip = "网络版考目编修用后台";
inline constexpr std::string_view kQuitCaption = "退出系统";
inline constexpr std::string_view kQuitTip = "退出系统";
inline constexpr std::string_view kBusy = "正在程序使用中或做题未结束!";

// ---- Session tables: a table that cannot be opened ends the client ----
inline constexpr std::string_view kOpenDatabaseFailed = "打开数据库失败！";
inline constexpr std::string_view kOpenShuffledFailed = "打开随机数据库失败！";
inline constexpr std::string_view kOpenExamSchemeFailed = "打开出题方案数据库失败！";
inline constexpr std::string_view kOpenPaperFailed = "打开考试数据库失败！";

// ---- Session starts: confirmations and labels ----
inline constexpr std::string_view kAskStartExam = "你想开始考试吗？";
inline constexpr std::string_view kAskSequential = "你想开始顺序出题训练吗？";
inline constexpr std::string_view kAskRandom = "你想重新开始随机出题训练吗？";
inline constexpr std::string_view kAskTargeted = "你想重新开始有的放矢吗？";
// 标签9 during the exam (practice shows kRateLabel).
inline constexpr std::string_view kProgressLabel = "进度条";

// ---- Hand-in ----
inline constexpr std::string_view kAskQuit = "你想退出吗？";
inline constexpr std::string_view kTimeUp = "考试时间已到!强制性交卷！";
inline constexpr std::string_view kPassedPrefix = "恭喜你，你通过了此次考试！\r\n你的得分为 ";
inline constexpr std::string_view kFailedPrefix = "本次考试未通过，请继续努力！\r\n你的得分为 ";
inline constexpr std::string_view kScoreSuffix = " 分";
inline constexpr std::string_view kReportTitle = "考试结果信息";
inline constexpr std::string_view kReportTotal = "共有";
inline constexpr std::string_view kReportRight = "道考题,考试结果如下：\r\n正确答题：";
inline constexpr std::string_view kReportWrong = "道\r\n错误答题：";
inline constexpr std::string_view kReportBlank = "道\r\n其中未答题数：";
inline constexpr std::string_view kReportQuestion = "道\r\n要查阅试卷吗?(是/否)";

// HandInConfirmWindow: 标签1, 标签2, 标签3, 按钮1, 按钮2.
inline constexpr std::string_view kConfirmHeading = "考试确认窗口";
inline constexpr std::string_view kConfirmSubheading = "操作提示：";
inline constexpr std::string_view kConfirmInstructions =
    "\r\n1：点击【确认交卷】，将提交\r\n考试成绩，结束考试！\r\n\r\n2：点击【继续考试】，将关闭\r\n"
    "本窗口，继续考试！";
inline constexpr std::string_view kConfirmHandIn = "确认交卷";
inline constexpr std::string_view kConfirmContinue = "继续考试";

// ---- The keypad in a modal window: a line under the window's own texts,
// key name and action, e.g. "回车键确认，－键取消，＋键换按钮" ----
inline constexpr std::string_view kKeyConfirms = "确认";
inline constexpr std::string_view kKeyCancels = "取消";
inline constexpr std::string_view kKeyNextButton = "换按钮";
inline constexpr std::string_view kKeyLineSeparator = "，";

// ---- Session clock (标签8): minutes, then "：0" and a one-digit second, or
// kTimeSeparator and two digits ----
inline constexpr std::string_view kClockPadded = "：0";

// ---- Title clock: "  今天是：" date " 星期" weekday " " hh：mm：ss ----
inline constexpr std::string_view kTitleToday = "  今天是：";
// The date: year, month and day, each followed by its character.
inline constexpr std::string_view kYear = "年";
inline constexpr std::string_view kMonth = "月";
inline constexpr std::string_view kDay = "日";
inline constexpr std::string_view kTitleWeekday = " 星期";
// Indexed by the day of the week with Sunday as 0.
inline constexpr std::string_view kWeekdayNames[] = {"日", "一", "二", "三", "四", "五", "六"};
inline constexpr std::string_view kTimeSeparator = "：";

// ---- Reading aloud: what ends a sentence, and the pause put after a line
// that does not end one ----
inline constexpr std::string_view kSentenceEnds[] = {"。", "？", "！", "?", "!", "."};
inline constexpr std::string_view kSpokenPause = "。";

// ---- The aids' keys, named in status bar pane 1: "F5/小键盘7 朗读(开)" ----
inline constexpr std::string_view kFunctionKeyPrefix = "F";
inline constexpr std::string_view kKeypadPrefix = "小键盘";
inline constexpr std::string_view kKeyAlternative = "/";
inline constexpr std::string_view kAidKeyGap = " ";
inline constexpr std::string_view kAidGap = "  ";
inline constexpr std::string_view kAidReadingOn = "朗读(开)";
inline constexpr std::string_view kAidReadingOff = "朗读(关)";
inline constexpr std::string_view kAidRepeat = "重读";
inline constexpr std::string_view kAidFlag = "标记";
inline constexpr std::string_view kAidNextFlagged = "下一标记";

// ---- Sounds, found by platform::Installation::soundFile ----
inline constexpr std::string_view kSoundRight = "yes.wav";
inline constexpr std::string_view kSoundWrong = "no.wav";
inline constexpr std::string_view kSoundExamAnswer = "yn.wav";
inline constexpr std::string_view kSoundClick = "di.wav";

}  // namespace client::text
