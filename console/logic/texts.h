// Every fixed text the administration console shows. UTF-8; the windows
// convert them and never spell them again.
#pragma once

#include <string_view>

namespace console::text {

// ---- Console main window ----
inline constexpr std::string_view kConsoleTitle = "后台管理系统";
inline constexpr std::string_view kSignedInTitle = "系统登录（varezedevI2010）";
inline constexpr std::string_view kButtonFrame = "后台管理主界面";
inline constexpr std::string_view kBankEditorButton = "考目编修";
inline constexpr std::string_view kSchemeButton = "出题方案";
inline constexpr std::string_view kSettingsButton = "系统参数";
inline constexpr std::string_view kPasswordButton = "密码修改";
// Its name matches the case where parameterTableOpens returns false.
inline constexpr std::string_view kParameterTableFailed = "打开参数表出错!";

// ---- Sign-in window ----
inline constexpr std::string_view kSignInTitle = "后台管理用户登录";
inline constexpr std::string_view kSignInBanner = "荟程驾校学习考试系统(管理)";
inline constexpr std::string_view kUserNameLabel = "用户名";
// checkAdminPassword compares the user name field with this exact text, case sensitive.
inline constexpr std::string_view kAdminUser = "admin";
// The double space is part of the label as shown.
inline constexpr std::string_view kPasswordLabel = "密  码";
// This hint and the balloon tip below are fixed text, so they do not follow a password change.
inline constexpr std::string_view kInitialPasswordHint = "(初始密码 kzqvx)";
// The leading spaces are part of the text.
inline constexpr std::string_view kServiceLinePrefix = "    服务电话： ";
// In Qt and Windows button text, "&" makes the next letter the button's keyboard accelerator.
inline constexpr std::string_view kSignInOk = "&O确定";
inline constexpr std::string_view kSignInCancel = "&C取消";
inline constexpr std::string_view kSignInBalloonTip = "初始后台管理用户名admin 密码kzqvx";
// Shown for SignInCheck::NoAdminRecord, as admin_users.h says.
inline constexpr std::string_view kAdminRecordBroken = "管理用户数据已破坏!";
// Shown for SignInCheck::WrongPassword, as admin_users.h says.
inline constexpr std::string_view kWrongPassword = "密码错误!";

// ---- Password window ----
inline constexpr std::string_view kPasswordTitle = "密码修改";
inline constexpr std::string_view kPasswordUserLabel = "用户名：";
inline constexpr std::string_view kNewPasswordLabel = "新密码：";
inline constexpr std::string_view kRepeatPasswordLabel = "重输一次：";
inline constexpr std::string_view kOk = "确定";
inline constexpr std::string_view kCancel = "取消";
// Covers either box empty, the first of changePassword's checks.
inline constexpr std::string_view kPasswordEmpty = "新输入的密码不能为空！";
inline constexpr std::string_view kPasswordEmptyTitle = "提示：输入修改密码";
inline constexpr std::string_view kPasswordsDiffer = "二次输入密码不同！";
inline constexpr std::string_view kPasswordsDifferTitle = "提示：请检查";
// Its name matches PasswordChange::TableFailed, when "reg" does not open.
inline constexpr std::string_view kUserTableFailed = "打开用户数据库出错！";
inline constexpr std::string_view kUserNotFound = "找不到此用户！";
inline constexpr std::string_view kPasswordChanged = "密码修改成功！";
// Its name matches WriteFailed, which also covers a hash the library refused.
inline constexpr std::string_view kPasswordChangeFailed = "密码修改失败！";

}  // namespace console::text
