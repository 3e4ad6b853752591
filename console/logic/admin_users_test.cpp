#include "console/logic/admin_users.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/tables.h"
#include "testsupport/tables.h"

namespace console {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

using testsupport::User;

class AdminUsersTest : public ::testing::Test {
protected:
    void makeUsers(const std::vector<User>& users) {
        ASSERT_TRUE(testsupport::makeUsers(m_store, users));
    }

    // Passwords in table order, read by a fresh store as the next start would.
    std::vector<std::string> storedPasswords() {
        return testsupport::storedPasswords(m_dir.path());
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
};

struct SignInCase {
    const char* name;
    std::vector<User> users;
    std::string typed;
    SignInCheck expected;
};

class SignInTest : public AdminUsersTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInTest, ComparesWithTheFirstAdminRecord) {
    makeUsers(GetParam().users);
    EXPECT_EQ(checkAdminPassword(m_store, GetParam().typed), GetParam().expected);
    EXPECT_EQ(m_store.currentTableName(), "") << "the user table stays open";
}

const SignInCase kSignInCases[] = {
    {"RightPassword", {{"admin", "kzqvx"}}, "kzqvx", SignInCheck::Accepted},
    {"WrongPassword", {{"admin", "kzqvx"}}, "kzqvy", SignInCheck::WrongPassword},
    {"LetterCaseCounts", {{"admin", "kzqvx"}}, "KZQVX", SignInCheck::WrongPassword},
    {"EmptyBoxAgainstStoredPassword", {{"admin", "kzqvx"}}, "", SignInCheck::WrongPassword},
    {"EmptyStoredPasswordTakesEmptyBox", {{"admin", ""}}, "", SignInCheck::Accepted},
    {"TrailingSpaceCounts", {{"admin", "kzqvx"}}, "kzqvx ", SignInCheck::WrongPassword},
    {"UserNameIsCaseSensitive", {{"Admin", "kzqvx"}}, "kzqvx", SignInCheck::NoAdminRecord},
    {"NoUsersAtAll", {}, "kzqvx", SignInCheck::NoAdminRecord},
    {"FirstAdminRecordWins",
     {{"admin", "one"}, {"admin", "two"}},
     "two",
     SignInCheck::WrongPassword},
    // Role and status are the password window's business, not the sign-in's.
    {"RoleAndStatusIgnored", {{"admin", "kzqvx", "1", "无效"}}, "kzqvx", SignInCheck::Accepted},
    {"OtherUsersBeforeAdmin",
     {{"teacher", "x"}, {"admin", "kzqvx"}},
     "kzqvx",
     SignInCheck::Accepted},
};

INSTANTIATE_TEST_SUITE_P(Cases, SignInTest, ::testing::ValuesIn(kSignInCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(AdminUsersTest, MissingOrUnreadableUserTableMeansNoAdminRecord) {
    EXPECT_EQ(checkAdminPassword(m_store, "kzqvx"), SignInCheck::NoAdminRecord);
    // A plain table under the sealed table's name does not open with the password.
    ASSERT_TRUE(m_store.createTable(tables::kUsers, tables::userLayout()));
    EXPECT_EQ(checkAdminPassword(m_store, "kzqvx"), SignInCheck::NoAdminRecord);
}

TEST_F(AdminUsersTest, ParameterTableByFullPath) {
    const std::string path = (std::filesystem::path(m_dir.path()) / "sys_para").string();
    EXPECT_FALSE(parameterTableOpens(m_store, path));
    ASSERT_TRUE(
        m_store.createTable(tables::kSysPara, tables::sysParaLayout(), tables::kAccessPassword));
    EXPECT_TRUE(parameterTableOpens(m_store, path));
    EXPECT_FALSE(m_store.isOpen(path));
    // Unsealed, it is not the parameter table.
    ASSERT_TRUE(m_store.createTable(tables::kSysPara, tables::sysParaLayout()));
    EXPECT_FALSE(parameterTableOpens(m_store, path));
}

struct ChangeCase {
    const char* name;
    std::vector<User> users;
    std::string userName;
    std::string newPassword;
    std::string repeated;
    PasswordChange expected;
    std::vector<std::string> passwordsAfter;
};

class PasswordChangeTest : public AdminUsersTest,
                           public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PasswordChangeTest, ChecksInOrderAndWritesOnlyTheFirstMatch) {
    const ChangeCase& c = GetParam();
    makeUsers(c.users);
    EXPECT_EQ(changePassword(m_store, c.userName, c.newPassword, c.repeated), c.expected);
    EXPECT_EQ(storedPasswords(), c.passwordsAfter);
    EXPECT_EQ(m_store.currentTableName(), "");
}

const ChangeCase kChangeCases[] = {
    {"Changed", {{"admin", "kzqvx"}}, "admin", "new", "new", PasswordChange::Changed, {"new"}},
    {"SpacesAreAPassword",
     {{"admin", "kzqvx"}},
     "admin",
     "   ",
     "   ",
     PasswordChange::Changed,
     {"   "}},
    {"EmptyNewPassword",
     {{"admin", "kzqvx"}},
     "admin",
     "",
     "x",
     PasswordChange::EmptyPassword,
     {"kzqvx"}},
    {"EmptyRepetition",
     {{"admin", "kzqvx"}},
     "admin",
     "x",
     "",
     PasswordChange::EmptyPassword,
     {"kzqvx"}},
    // Emptiness is checked before the two boxes are compared.
    {"EmptyBeatsMismatch",
     {{"admin", "kzqvx"}},
     "admin",
     "",
     "y",
     PasswordChange::EmptyPassword,
     {"kzqvx"}},
    {"Mismatch", {{"admin", "kzqvx"}}, "admin", "abc", "abC", PasswordChange::Mismatch, {"kzqvx"}},
    // The boxes are checked before the user is looked for.
    {"MismatchBeforeUnknownUser",
     {{"admin", "kzqvx"}},
     "nobody",
     "a",
     "b",
     PasswordChange::Mismatch,
     {"kzqvx"}},
    {"UnknownUser",
     {{"admin", "kzqvx"}},
     "nobody",
     "n",
     "n",
     PasswordChange::UserNotFound,
     {"kzqvx"}},
    {"UserNameCase",
     {{"admin", "kzqvx"}},
     "ADMIN",
     "n",
     "n",
     PasswordChange::UserNotFound,
     {"kzqvx"}},
    {"WrongRole",
     {{"admin", "kzqvx", "1"}},
     "admin",
     "n",
     "n",
     PasswordChange::UserNotFound,
     {"kzqvx"}},
    {"InvalidStatus",
     {{"admin", "kzqvx", "2", "无效"}},
     "admin",
     "n",
     "n",
     PasswordChange::UserNotFound,
     {"kzqvx"}},
    {"OnlyFirstMatchChanged",
     {{"admin", "a"}, {"admin", "b"}},
     "admin",
     "n",
     "n",
     PasswordChange::Changed,
     {"n", "b"}},
    {"FirstValidMatchChanged",
     {{"admin", "a", "2", "无效"}, {"admin", "b"}},
     "admin",
     "n",
     "n",
     PasswordChange::Changed,
     {"a", "n"}},
    {"OtherUser",
     {{"admin", "a"}, {"teacher", "t"}},
     "teacher",
     "n",
     "n",
     PasswordChange::Changed,
     {"a", "n"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasswordChangeTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(AdminUsersTest, ChangedPasswordIsWhatTheNextSignInWants) {
    makeUsers({{"admin", "kzqvx"}});
    ASSERT_EQ(changePassword(m_store, "admin", "s3cret", "s3cret"), PasswordChange::Changed);
    store::RecordStore nextRun(m_dir.path());
    EXPECT_EQ(checkAdminPassword(nextRun, "kzqvx"), SignInCheck::WrongPassword);
    EXPECT_EQ(checkAdminPassword(nextRun, "s3cret"), SignInCheck::Accepted);
}

TEST_F(AdminUsersTest, MissingUserTable) {
    EXPECT_EQ(changePassword(m_store, "admin", "n", "n"), PasswordChange::TableFailed);
}

}  // namespace
}  // namespace console
