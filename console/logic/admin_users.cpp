/*
 * Runs the console's checks against its tables through a RecordStore that works on one current
 * table at a time. Each function opens its table, uses findNext to act on the first record that
 * matches, and closes the table again on every path after a successful open. The sign-in compares
 * the typed password with the first "admin" record and, on success, replaces a password stored as
 * typed by its hash. The password change validates both boxes before touching the table, then
 * writes a fresh hash into the first valid administrator record.
 */
#include "console/logic/admin_users.h"

#include "console/logic/passwords.h"
#include "console/logic/texts.h"
#include "store/tables.h"

namespace console {

namespace tables = store::tables;
namespace field = store::tables::field;

namespace {

// Both are compared as exact text with the stored fields, so a role of " 2" or any other status
// does not match.
constexpr std::string_view kAdminRole = "2";
constexpr std::string_view kValidStatus = "有效";

// Open, or closed again with false when it did not open.
bool openUsers(store::RecordStore& store) {
    // Whatever table is current is closed first, so that "reg" is the table findNext and
    // writeFields then act on.
    store.closeTable();
    return store.openTable(tables::kUsers, tables::kAccessPassword);
}

}  // namespace

bool parameterTableOpens(store::RecordStore& store, const std::string& path) {
    if (!store.openTable(path, tables::kAccessPassword))
        return false;
    // Closed by the same full path it was opened with, so the check leaves nothing open.
    store.closeTable(path);
    return true;
}

SignInCheck checkAdminPassword(store::RecordStore& store, std::string_view typed) {
    // Without a user table there is no administrator record either.
    if (!openUsers(store))
        return SignInCheck::NoAdminRecord;
    // Stays NoAdminRecord when no record's user name is exactly "admin".
    SignInCheck result = SignInCheck::NoAdminRecord;
    if (store.findNext(store::Condition::fieldEquals(std::string(field::kUserName),
                                                     std::string(text::kAdminUser)))) {
        const std::string stored = store.readText(field::kPassword);
        result =
            passwordMatches(stored, typed) ? SignInCheck::Accepted : SignInCheck::WrongPassword;
        // Only an accepted password that is not yet a hash is rewritten, so a wrong guess never
        // writes and a hash is never hashed again. A failed hash or write is ignored, and the next
        // sign-in tries again.
        if (result == SignInCheck::Accepted && !isPasswordHash(stored)) {
            if (const auto hash = hashPassword(typed))
                static_cast<void>(store.writeFields({{std::string(field::kPassword), *hash}}));
        }
    }
    store.closeTable(tables::kUsers);
    return result;
}

PasswordChange changePassword(store::RecordStore& store, std::string_view userName,
                              std::string_view newPassword, std::string_view repeated) {
    // These checks come before the table is opened, so empty or differing boxes never touch "reg".
    // An empty box wins over a mismatch.
    if (newPassword.empty() || repeated.empty())
        return PasswordChange::EmptyPassword;
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    if (!openUsers(store))
        return PasswordChange::TableFailed;

    using store::Condition;
    // All three fields must match exactly. Given an invalid "admin" record followed by a valid
    // one, only the second changes.
    const Condition user =
        Condition::fieldEquals(std::string(field::kUserName), std::string(userName)) &&
        Condition::fieldEquals(std::string(field::kRole), std::string(kAdminRole)) &&
        Condition::fieldEquals(std::string(field::kStatus), std::string(kValidStatus));
    PasswordChange result = PasswordChange::UserNotFound;
    if (store.findNext(user)) {
        const auto hash = hashPassword(newPassword);
        // When hashing fails, the && skips writeFields entirely, and it is reported as WriteFailed
        // like a failed write.
        result = hash && store.writeFields({{std::string(field::kPassword), *hash}})
                     ? PasswordChange::Changed
                     : PasswordChange::WriteFailed;
    }
    store.closeTable(tables::kUsers);
    return result;
}

}  // namespace console
