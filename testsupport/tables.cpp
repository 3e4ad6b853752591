/*
 * Builds the tables tests need in a store::RecordStore and reads them back. Each record() overload
 * turns a plain struct into store values in its table's field order, the make* functions collect
 * those and hand them to makeTable, which creates, opens, fills in one transaction and closes the
 * table. The column readers walk whatever table is current from first to end, while schemeOnDisk
 * and storedPasswords open a store of their own on the directory. integrityOf bypasses the store
 * and asks SQLite directly.
 */
#include "testsupport/tables.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace tables = store::tables;
namespace field = store::tables::field;

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it writes through the string's own buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "storetest-XXXXXX").string();
    // When mkdtemp fails, m_path stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Copies every byte through stream iterators; a file that cannot be opened yields an empty
    // string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    // A temporary stream: when the file cannot be opened nothing is written and nothing is
    // reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<store::Value> record(const Question& q, double serial) {
    // A serial set on the question wins over the position passed in by makeBank.
    return {q.serial.value_or(serial),
            q.text,
            q.answer,
            q.correct,
            q.picture,
            q.type,
            q.known,
            q.category};
}

std::vector<store::Value> question(int serial, const std::string& text, int category, int type,
                                   store::Bytes picture) {
    Question q;
    q.type = type;
    q.text = text;
    q.category = category;
    q.picture = std::move(picture);
    return record(q, serial);
}

std::vector<Question> numberedQuestions(int count, int categories) {
    std::vector<Question> questions(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        Question& q = questions[static_cast<std::size_t>(i - 1)];
        q.text = "q" + std::to_string(i);
        // With categories 3, questions 1 to 5 get 类号 1, 2, 3, 1, 2.
        q.category = (i - 1) % categories + 1;
    }
    return questions;
}

std::vector<store::Value> record(const User& u) {
    return {u.name, u.password, u.role, u.status};
}

std::vector<store::Value> user(const std::string& name, std::string_view password,
                               const std::string& role) {
    return record(User{name, std::string(password), role});
}

std::vector<store::Value> admin() {
    // The User's default role "2" makes this the administrator.
    return record(User{"admin", std::string(kAdminPassword)});
}

std::vector<store::Value> record(const SysPara& p) {
    std::vector<store::Value> values = {p.schoolName, p.passMark, p.familiarSeconds, p.examMinutes,
                                        p.autoNext,   p.hint,     p.keypad};
    // The hotkey codes follow the seven leading values one per code, so the record's length
    // depends on how many codes there are.
    for (int code : p.hotkeyCodes)
        values.emplace_back(code);
    values.emplace_back(p.readAloud);
    values.emplace_back(p.shuffleOptions);
    return values;
}

std::vector<store::FieldDef> sysParaVersion1Layout() {
    std::vector<store::FieldDef> layout = tables::sysParaLayout();
    // Removes the two version 2 fields wherever they sit in the current layout, leaving the others
    // in order.
    std::erase_if(layout, [](const store::FieldDef& field) {
        return field.name == tables::field::kReadAloud ||
               field.name == tables::field::kShuffleOptions;
    });
    return layout;
}

namespace {

// Creates table `name` under `layout` (sealed when `password` is given),
// appends `records` and closes it again.
bool makeTable(store::RecordStore& store, std::string_view name,
               const std::vector<store::FieldDef>& layout,
               const std::vector<std::vector<store::Value>>& records,
               std::string_view password = {}) {
    // Fails when either the create or the open fails; an empty password leaves the table unsealed.
    if (!store.createTable(name, layout, password) || !store.openTable(name, password))
        return false;
    bool appended = true;
    {
        // Once an append fails, the && stops any further appendRecord calls.
        store::Transaction transaction(store);
        for (const auto& values : records)
            appended = appended && store.appendRecord(values);
        // Commit is still called after a failed append, and the inner block ends the Transaction
        // before closeTable runs.
        appended = transaction.commit() && appended;
    }
    store.closeTable(name);
    return appended;
}

}  // namespace

bool makeBank(store::RecordStore& store, std::string_view name,
              const std::vector<Question>& questions) {
    std::vector<std::vector<store::Value>> records;
    records.reserve(questions.size());
    // The serial is the record's position counting from 1, taken before the push: the first
    // question gets 1.
    for (const Question& q : questions)
        records.push_back(record(q, static_cast<double>(records.size() + 1)));
    return makeTable(store, name, tables::bankLayout(), records);
}

bool makeSysPara(store::RecordStore& store, const std::vector<SysPara>& records,
                 const std::vector<store::FieldDef>& layout) {
    std::vector<std::vector<store::Value>> values;
    for (const SysPara& p : records) {
        std::vector<store::Value> all = record(p);
        // Values past the layout's field count are dropped, so a version 1 layout loses the
        // trailing version 2 switches; a shorter record is not padded.
        all.resize(std::min(all.size(), layout.size()));
        values.push_back(std::move(all));
    }
    return makeTable(store, tables::kSysPara, layout, values, tables::kAccessPassword);
}

bool makeUsers(store::RecordStore& store, const std::vector<User>& users) {
    std::vector<std::vector<store::Value>> values;
    for (const User& u : users)
        values.push_back(record(u));
    return makeTable(store, tables::kUsers, tables::userLayout(), values, tables::kAccessPassword);
}

bool makeLicenceClasses(store::RecordStore& store, const std::vector<LicenceClass>& classes) {
    std::vector<std::vector<store::Value>> values;
    for (const LicenceClass& c : classes)
        values.push_back({c.name, c.qualification});
    return makeTable(store, tables::kLicenceClasses, tables::licenceClassLayout(), values);
}

bool makeCategories(store::RecordStore& store, const std::vector<Category>& categories) {
    std::vector<std::vector<store::Value>> values;
    for (const Category& c : categories)
        values.push_back({c.name, c.number});
    return makeTable(store, tables::kCategories, tables::categoryLayout(), values);
}

bool makeNumberedCategories(store::RecordStore& store, const std::vector<std::string>& names) {
    std::vector<Category> categories;
    for (const std::string& name : names)
        categories.push_back({name, static_cast<double>(categories.size() + 1)});
    return makeCategories(store, categories);
}

bool makeScheme(store::RecordStore& store, const std::vector<SchemeRow>& rows) {
    std::vector<std::vector<store::Value>> values;
    for (const SchemeRow& row : rows)
        values.push_back({row.category, row.group, row.count});
    return makeTable(store, tables::kExamScheme, tables::examSchemeLayout(), values);
}

bool tableExists(const store::RecordStore& store, std::string_view name) {
    // Judged by the table's file on disk, not by opening the table.
    return std::filesystem::exists(store.tablePath(name));
}

bool removeTable(const store::RecordStore& store, std::string_view name) {
    std::error_code error;
    // False both when the file is missing and when it cannot be removed; the error is discarded.
    return std::filesystem::remove(store.tablePath(name), error);
}

std::vector<std::string> textColumn(store::RecordStore& store, std::string_view name) {
    std::vector<std::string> values;
    // Starts from the first record of the current table and leaves it at its end.
    for (store.goFirst(); !store.atEnd(); store.skip())
        values.push_back(store.readText(name));
    return values;
}

std::vector<int> numberColumn(store::RecordStore& store, std::string_view name) {
    std::vector<int> values;
    for (store.goFirst(); !store.atEnd(); store.skip())
        values.push_back(store.readInt16(name));
    return values;
}

std::vector<std::string> texts(store::RecordStore& store) {
    return textColumn(store, field::kText);
}

SchemeDump schemeOnDisk(const std::filesystem::path& directory) {
    // A separate store on the same directory, so only what reached the files is seen, not the
    // state of a store the test holds.
    store::RecordStore fresh(directory);
    SchemeDump dump;
    // A table that cannot be opened gives an empty dump.
    if (!fresh.openTable(tables::kExamScheme))
        return dump;
    for (fresh.goFirst(); !fresh.atEnd(); fresh.skip())
        dump.emplace_back(fresh.readNumber(field::kSchemeCategory),
                          fresh.readText(field::kSchemeClass),
                          fresh.readNumber(field::kSchemeCount));
    return dump;
}

std::vector<std::string> storedPasswords(const std::filesystem::path& directory) {
    store::RecordStore fresh(directory);
    std::vector<std::string> passwords;
    // reg is sealed, so it is opened with the access password; when that fails the list is empty.
    if (!fresh.openTable(tables::kUsers, tables::kAccessPassword))
        return passwords;
    for (fresh.goFirst(); !fresh.atEnd(); fresh.skip())
        passwords.push_back(fresh.readText(field::kPassword));
    return passwords;
}

std::string integrityOf(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // No SQLITE_OPEN_CREATE, so a missing file is reported rather than created.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    // Closed even when the open failed, since sqlite3_open_v2 may still hand back a handle.
    sqlite3_close(db);
    return result;
}

}  // namespace testsupport
