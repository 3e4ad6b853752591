// The console's checks against its tables: that the parameter table opens,
// the administrator's password, and a password change. The user table "reg"
// is opened by its bare name; sys_para by the full path the caller gives.
//
// Passwords are stored as their hash (console/logic/passwords.h) and
// compared with what is typed byte for byte, case sensitive. Nothing here
// keeps or returns a stored password.
#pragma once

#include <string>
#include <string_view>

#include "store/record_store.h"

namespace console {

// Opens the parameter table at `path` (a table name with its directory,
// without ".db") with the access password and closes it again. False when it
// cannot be opened.
bool parameterTableOpens(store::RecordStore& store, const std::string& path);

enum class SignInCheck {
    Accepted,       // the typed password is the administrator's
    WrongPassword,  // "密码错误!": try again
    NoAdminRecord,  // "管理用户数据已破坏!": no record with user name "admin",
                    // or no readable user table at all
};

// Closes the current table, finds the first record of "reg" whose 准考证 is
// exactly "admin" and checks `typed` against its 密码. A right password
// that a table of an older build kept as typed is replaced by its hash
// (when the table cannot be written, the sign-in still succeeds and the
// next one tries again). The user table is closed again before returning.
SignInCheck checkAdminPassword(store::RecordStore& store, std::string_view typed);

enum class PasswordChange {
    EmptyPassword,  // either box empty; nothing opened
    Mismatch,       // the two boxes differ; nothing opened
    TableFailed,    // "reg" could not be opened
    UserNotFound,   // no record with that user name, 身份 "2" and 标志 "有效"
    WriteFailed,    // the record was found but 密码 could not be written (or hashed)
    Changed,
};

// Checks the new password and its repetition, in that order, then writes
// the hash of `newPassword` into 密码 of the first record of "reg" whose 准考证 equals
// `userName` and whose 身份 is "2" and 标志 "有效" (exact comparisons). The
// user table is closed again before returning.
PasswordChange changePassword(store::RecordStore& store, std::string_view userName,
                              std::string_view newPassword, std::string_view repeated);

}  // namespace console
