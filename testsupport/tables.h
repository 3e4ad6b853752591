// Tables for tests: a directory of the test's own, the records and small
// tables the programs read, built in it, and what a table holds read back.
//
// Every maker creates its table afresh, fills it and closes it again, and
// answers false when any step failed; a test checks that with its own
// framework's assertion. Nothing here links a widget or a test framework.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "store/record_store.h"
#include "store/tables.h"

namespace testsupport {

// A fresh directory per test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The whole file as bytes; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file with `bytes`.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// Names each instance of a parameterised test after its case's `name`.
struct ByName {
    template <typename Info>
    std::string operator()(const Info& instance) const {
        return instance.param.name;
    }
};

// ---- Records ----

// One question of a bank.
struct Question {
    int type = store::tables::kChoice;
    std::string text = "question";
    std::string answer{};
    std::string correct = "A";
    int category = 1;
    store::Bytes picture{};
    int known = 0;
    // 编号 when it is not the question's position in the bank.
    std::optional<double> serial{};
};

// A bank record: 编号, 内容, 答案, 正确答案, 图片, 题型, 程度, 类号.
std::vector<store::Value> record(const Question& question, double serial);
// The bank record of a choice (or `type`) question with 答案 "" and 正确答案 "A".
std::vector<store::Value> question(int serial, const std::string& text, int category,
                                   int type = store::tables::kChoice, store::Bytes picture = {});
// `count` questions with 内容 "q1", "q2", ... whose 类号 cycles through
// 1..categories.
std::vector<Question> numberedQuestions(int count, int categories = 3);

// One record of the users' table; role "2" is the administrator's.
inline constexpr std::string_view kAdminPassword = "kzqvx";
struct User {
    std::string name;
    std::string password;
    std::string role = "2";
    std::string status = "有效";
};

// A users' record: 准考证, 密码, 身份, 标志.
std::vector<store::Value> record(const User& user);
// The record of a user who is not the administrator unless `role` says so.
std::vector<store::Value> user(const std::string& name, std::string_view password,
                               const std::string& role = "1");
std::vector<store::Value> admin();

// The parameter record.
struct SysPara {
    std::string hint = "是";
    std::string keypad = "1";
    std::string autoNext = "否";
    double familiarSeconds = 10;
    std::string schoolName = "东门驾校";
    double passMark = 90;
    double examMinutes = 45;
    std::vector<int> hotkeyCodes = store::tables::defaultHotkeyCodes();
    // The switches of layout version 2.
    std::string readAloud{};
    std::string shuffleOptions{};
};

// sys_para's record: school, pass mark, times, switches, the hotkeys, then
// the switches of version 2. A table of layout version 1 takes the values
// of its own fields and ignores the rest.
std::vector<store::Value> record(const SysPara& parameters);
// The sys_para layout of version 1, that of every table before the version
// 2 switches: what a school's table written by an older build holds.
std::vector<store::FieldDef> sysParaVersion1Layout();

struct LicenceClass {
    std::string name;
    std::string qualification;
};

struct Category {
    std::string name;
    double number;
};

struct SchemeRow {
    double category;
    std::string group;
    double count;
};

// ---- Tables ----

// Bank `name` with `questions` in order, written in one transaction.
bool makeBank(store::RecordStore& store, std::string_view name,
              const std::vector<Question>& questions);
// sys_para, sealed, with `records` (one by default) under `layout`.
bool makeSysPara(store::RecordStore& store, const std::vector<SysPara>& records = {SysPara{}},
                 const std::vector<store::FieldDef>& layout = store::tables::sysParaLayout());
// reg, sealed.
bool makeUsers(store::RecordStore& store, const std::vector<User>& users);
bool makeLicenceClasses(store::RecordStore& store, const std::vector<LicenceClass>& classes);
// fl.
bool makeCategories(store::RecordStore& store, const std::vector<Category>& categories);
// fl with `names` numbered 1, 2, ... in order.
bool makeNumberedCategories(store::RecordStore& store, const std::vector<std::string>& names);
// 出题方案.
bool makeScheme(store::RecordStore& store, const std::vector<SchemeRow>& rows);

bool tableExists(const store::RecordStore& store, std::string_view name);
bool removeTable(const store::RecordStore& store, std::string_view name);

// ---- Reading back ----

// A field of every record of the current table, from the first to the last
// (which leaves the table at its end), as text or as a truncated number.
std::vector<std::string> textColumn(store::RecordStore& store, std::string_view field);
std::vector<int> numberColumn(store::RecordStore& store, std::string_view field);
// 内容 of every record of the current table.
std::vector<std::string> texts(store::RecordStore& store);

// What a store opened afresh on `directory` finds, as the next program to
// start would: 出题方案 as (类号, 准驾车型, 题数), and the passwords of reg.
using SchemeDump = std::vector<std::tuple<double, std::string, double>>;
SchemeDump schemeOnDisk(const std::filesystem::path& directory);
std::vector<std::string> storedPasswords(const std::filesystem::path& directory);

// SQLite's verdict on the database file at `path`: "ok" when it is whole,
// "cannot open" when it is missing or no database.
std::string integrityOf(const std::filesystem::path& path);

}  // namespace testsupport
