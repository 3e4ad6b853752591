/*
 * GoogleTest suite for the admin_users checks, run on a RecordStore in a temporary directory whose
 * tables are built by testsupport. Table-driven cases cover the sign-in outcomes and the order of
 * the password change's checks, and each case also verifies that no table is left open. Further
 * tests check the things a fresh store sees after a write: the changed password wins, a password
 * kept as typed becomes a hash, the file's permissions are kept, and a missing or unsealed table
 * is reported.
 */
#include "console/logic/admin_users.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/logic/passwords.h"
#include "store/tables.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace console {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

using testsupport::User;

// m_dir is declared before m_store, so the directory exists before the store is built on its path.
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
    // An empty name is how the store shows that no table is current.
    EXPECT_EQ(m_store.currentTableName(), "") << "the user table stays open";
}

// EmptyStoredPasswordTakesEmptyBox is accepted because a stored value without the hash prefix is
// compared byte for byte. FirstAdminRecordWins rejects "two" because the search stops at the first
// "admin", which holds "one".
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

// Each instance is named after its case, so a failure names the case rather than an index.
INSTANTIATE_TEST_SUITE_P(Cases, SignInTest, ::testing::ValuesIn(kSignInCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(AdminUsersTest, MissingOrUnreadableUserTableMeansNoAdminRecord) {
    EXPECT_EQ(checkAdminPassword(m_store, "kzqvx"), SignInCheck::NoAdminRecord);
    // A plain table under the sealed table's name does not open with the password.
    ASSERT_TRUE(m_store.createTable(tables::kUsers, tables::userLayout()));
    // A table created without the access password does not open, which reads the same as no table.
    EXPECT_EQ(checkAdminPassword(m_store, "kzqvx"), SignInCheck::NoAdminRecord);
}

TEST_F(AdminUsersTest, ParameterTableByFullPath) {
    // A full path without ".db", as parameterTableOpens expects.
    const std::string path = (std::filesystem::path(m_dir.path()) / "sys_para").string();
    EXPECT_FALSE(parameterTableOpens(m_store, path));
    ASSERT_TRUE(
        m_store.createTable(tables::kSysPara, tables::sysParaLayout(), tables::kAccessPassword));
    EXPECT_TRUE(parameterTableOpens(m_store, path));
    // The check must close the table it opened.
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
    const std::vector<std::string> stored = storedPasswords();
    ASSERT_EQ(stored.size(), c.passwordsAfter.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Each record is checked against the expected password, whether it is stored as a hash or
        // as typed. In OnlyFirstMatchChanged, record 1 becomes a hash of "n" while record 2 keeps
        // "b" as typed.
        EXPECT_TRUE(passwordMatches(stored[i], c.passwordsAfter[i])) << "record " << i + 1;
        // What was written is a hash, never the password as typed.
        if (stored[i] != c.users[i].password) {
            EXPECT_TRUE(isPasswordHash(stored[i])) << stored[i];
        }
    }
    EXPECT_EQ(m_store.currentTableName(), "");
}

// The cases follow the function's order: emptiness first, then equality, then the search. That is
// why EmptyBeatsMismatch and MismatchBeforeUnknownUser report the earlier check.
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
    // A second store on the same directory reads what the first one wrote.
    store::RecordStore nextRun(m_dir.path());
    EXPECT_EQ(checkAdminPassword(nextRun, "kzqvx"), SignInCheck::WrongPassword);
    EXPECT_EQ(checkAdminPassword(nextRun, "s3cret"), SignInCheck::Accepted);
}

TEST_F(AdminUsersTest, APasswordKeptAsTypedSignsInOnceAndIsThenKeptAsItsHash) {
    makeUsers({{"admin", "kzqvx"}});
    EXPECT_EQ(checkAdminPassword(m_store, "wrong"), SignInCheck::WrongPassword);
    // A wrong password writes nothing, so the stored value is still the password as typed.
    EXPECT_EQ(storedPasswords(), std::vector<std::string>{"kzqvx"});

    EXPECT_EQ(checkAdminPassword(m_store, "kzqvx"), SignInCheck::Accepted);
    const std::vector<std::string> stored = storedPasswords();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(isPasswordHash(stored[0])) << stored[0];
    // The hash must not contain the plain text.
    EXPECT_EQ(stored[0].find("kzqvx"), std::string::npos);

    store::RecordStore nextRun(m_dir.path());
    EXPECT_EQ(checkAdminPassword(nextRun, "kzqvx"), SignInCheck::Accepted);
    EXPECT_EQ(checkAdminPassword(nextRun, "kzqvX"), SignInCheck::WrongPassword);
    // Two later accepted sign-ins leave the stored hash byte for byte unchanged.
    EXPECT_EQ(storedPasswords(), stored) << "a hash is not hashed again";
}

TEST(Passwords, EachHashIsSaltedAfresh) {
    const auto first = hashPassword("kzqvx");
    const auto second = hashPassword("kzqvx");
    ASSERT_TRUE(first && second);
    // Salting makes the two hashes of the same password differ, yet each still verifies.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(passwordMatches(*first, "kzqvx"));
    EXPECT_TRUE(passwordMatches(*second, "kzqvx"));
    EXPECT_FALSE(passwordMatches(*first, ""));
    // A damaged hash lets nobody in, not even its own text.
    const std::string damaged = first->substr(0, first->size() - 4);
    EXPECT_FALSE(passwordMatches(damaged, "kzqvx"));
    EXPECT_FALSE(passwordMatches(damaged, damaged));
}

TEST_F(AdminUsersTest, AfterAPasswordChangeACandidateStillCannotReadTheUserTable) {
    makeUsers({{"admin", "kzqvx"}});
    // As the package leaves it: the administrators' group alone reads it.
    const auto reg = m_store.tablePath(tables::kUsers);
    // Mode 0660 is set before the change, and the test then checks that the write kept it.
    ASSERT_EQ(::chmod(reg.c_str(), 0660), 0);
    ASSERT_EQ(changePassword(m_store, "admin", "s3cret", "s3cret"), PasswordChange::Changed);

    struct stat info {};
    ASSERT_EQ(::stat(reg.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t{0660});
    testsupport::Reader candidate(m_dir.path());
    // Returns 1 only if the other account could open "reg" for reading.
    const int opened = candidate.run([&](const std::filesystem::path&) {
        const int fd = ::open(reg.c_str(), O_RDONLY);
        return fd >= 0 ? 1 : 0;
    });
    // Anyone else than root: this account owns the file and may read it.
    if (testsupport::Reader::isAnotherAccount()) {
        EXPECT_EQ(opened, 0) << "the candidate could read reg";
    }
}

TEST_F(AdminUsersTest, MissingUserTable) {
    // Valid boxes but no "reg" at all, so opening the table is the check that fails.
    EXPECT_EQ(changePassword(m_store, "admin", "n", "n"), PasswordChange::TableFailed);
}

}  // namespace
}  // namespace console
