/*
 * Puts damaged or foreign content at a table's path and checks that the record store either
 * refuses to open it or reads it without crashing, and stays usable for good tables afterwards.
 * Bad bank files are made by transforming a valid file's bytes. Folders and named pipes are put
 * where a table file should be. Foreign SQLite files are written directly through the sqlite3 API,
 * so that the test can see how values of the wrong kind are read and copied. Plain tables are also
 * checked to be ordinary SQLite databases with a `records` table.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "store/record_store.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::makeBank;
using testsupport::numberedQuestions;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

// sqlite3_open creates the file if it is absent. The ASSERT returns only from this helper, so a
// failed open does not stop the calling test.
void runSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

struct BadFile {
    const char* name;
    // Turns a valid 40-question bank file's bytes into the bad file.
    std::string (*make)(const std::string& valid);
};

// Only the size of `valid` is used; the fixed seed 7 gives the same bytes on every run, so a
// failure can be reproduced.
std::string randomBytes(const std::string& valid) {
    std::mt19937 random(7);
    std::string bytes(valid.size(), '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Each transform keeps the valid file's length except ZeroLength and the truncations.
// TruncatedInsideTheHeader keeps 60 bytes, fewer than SQLite's 100-byte header.
// HeaderOnlyThenGarbage keeps that header and replaces everything after it. The sealed case puts
// the marker over the first 8 random bytes and is then opened without a password.
const BadFile kBadFiles[] = {
    {"RandomBytes", randomBytes},
    {"ZeroLength", [](const std::string&) { return std::string(); }},
    {"TruncatedToHalf", [](const std::string& v) { return v.substr(0, v.size() / 2); }},
    {"TruncatedInsideTheHeader", [](const std::string& v) { return v.substr(0, 60); }},
    {"HeaderOnlyThenGarbage",
     [](const std::string& v) { return v.substr(0, 100) + randomBytes(v).substr(100); }},
    {"SealedFileWithoutPassword",
     [](const std::string& v) { return "EXSEAL01" + randomBytes(v).substr(8); }},
};

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

// A bad file either fails to open or, where SQLite can still read part of
// it, serves what it can; it never crashes and never takes the store down.
TEST_P(BadFileTest, FailsToOpenOrReadsSafely) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(40)));
    const auto path = store.tablePath("bank");
    writeFile(path, GetParam().make(readFile(path)));

    // When the file opens, every record's text and picture are read, so that the damage is reached
    // wherever it lies.
    if (store.openTable("bank")) {
        for (store.goFirst(); !store.atEnd(); store.skip()) {
            store.readField("内容");
            store.readBytes("图片");
        }
        // A damaged file may refuse these; they must only not crash.
        static_cast<void>(store.writeFields(true, {{"答案", "A"}}));
        static_cast<void>(store.copyRecords("copy"));
        store.closeAllTables();
    } else {
        // A failed open must leave no table current.
        EXPECT_EQ(store.currentTableName(), "");
    }
    // The store stays usable for good tables.
    ASSERT_TRUE(makeBank(store, "good", numberedQuestions(2)));
    ASSERT_TRUE(store.openTable("good"));
    EXPECT_EQ(store.recordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles), testsupport::ByName());

// Missing file, empty name, random bytes, empty file, a SQLite database without the `records`
// table, and a directory: each must fail to open.
TEST(BadFiles, OpenFailsForWhatIsNotATable) {
    TempDir dir;
    RecordStore store(dir.path());
    EXPECT_FALSE(store.openTable("missing"));
    EXPECT_FALSE(store.openTable(""));
    writeFile(store.tablePath("random"), randomBytes(std::string(8192, 'x')));
    EXPECT_FALSE(store.openTable("random"));
    writeFile(store.tablePath("empty"), "");
    EXPECT_FALSE(store.openTable("empty"));
    // Opening must not turn an empty file into a new database.
    EXPECT_EQ(std::filesystem::file_size(store.tablePath("empty")), 0u);  // left as found
    runSql(store.tablePath("other"), "CREATE TABLE something(x)");
    EXPECT_FALSE(store.openTable("other"));
    std::filesystem::create_directory(store.tablePath("folder"));
    EXPECT_FALSE(store.openTable("folder"));
}

// Something at a table's path that is not a file: nothing may throw, and
// nothing may wait for a writer to open a pipe.
struct NotAFile {
    const char* name;
    void (*make)(const std::filesystem::path& path);
};

const NotAFile kNotFiles[] = {
    {"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
    {"NamedPipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
};

// Lets gtest print a case by its name instead of by its raw bytes.
void PrintTo(const NotAFile& notAFile, std::ostream* out) {
    *out << notAFile.name;
}

// SIGALRM's default action ends the process, so a blocking open fails the run after 20 seconds;
// TearDown cancels the alarm.
class NotAFileTest : public ::testing::TestWithParam<NotAFile> {
protected:
    // A regression would hang on the pipe; this ends the run instead.
    void SetUp() override { ::alarm(20); }
    void TearDown() override { ::alarm(0); }
};

// The sealed open (with password) and the plain open both refuse the path, and probeTable reports
// a non-file as Missing.
TEST_P(NotAFileTest, NeitherASealedNorAPlainTableOpens) {
    TempDir dir;
    RecordStore store(dir.path());
    GetParam().make(store.tablePath(tables::kSysPara));
    GetParam().make(store.tablePath("bank"));
    EXPECT_FALSE(store.openTable(tables::kSysPara, tables::kAccessPassword));
    EXPECT_FALSE(store.openTable(tables::kSysPara));
    EXPECT_FALSE(store.openTable("bank"));
    EXPECT_EQ(store.probeTable(tables::kSysPara), RecordStore::FileKind::Missing);
    EXPECT_EQ(store.currentTableName(), "");
}

// The sealed table's records, once read and appended, are served from what the store holds, even
// after its file is replaced by a folder or a pipe.
TEST_P(NotAFileTest, AnOpenSealedTableWhoseFileBecomesOneKeepsWhatItRead) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(store.createTable(tables::kUsers, tables::userLayout(), tables::kAccessPassword));
    ASSERT_TRUE(store.openTable(tables::kUsers, tables::kAccessPassword));
    ASSERT_TRUE(store.appendRecord(testsupport::admin()));
    std::filesystem::remove(store.tablePath(tables::kUsers));
    GetParam().make(store.tablePath(tables::kUsers));
    store.goFirst();
    EXPECT_EQ(store.readText(tables::field::kPassword), testsupport::kAdminPassword);
    EXPECT_EQ(store.recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, NotAFileTest, ::testing::ValuesIn(kNotFiles),
                         testsupport::ByName());

// In the first row, the number column holds text, the text column holds bytes (x'3132', the bytes
// of "12"), and the bytes column holds text; the second row is all NULL. Each value must read as
// its field's empty value, so the bytes "12" match no text condition.
TEST(BadFiles, ValuesOfTheWrongKindReadAsEmptyAndAreNotAppendedElsewhere) {
    TempDir dir;
    RecordStore store(dir.path());
    const auto path = store.tablePath("foreign");
    // As another SQLite tool might leave it: no constraints, odd values.
    runSql(path,
           "CREATE TABLE records(\"类号\" NUMBER, \"内容\" TEXT, \"图片\" BLOB);"
           "INSERT INTO records VALUES ('three', x'3132', 'not bytes');"
           "INSERT INTO records VALUES (NULL, NULL, NULL);");
    ASSERT_TRUE(store.openTable("foreign"));
    for (int record = 1; record <= 2; ++record) {
        ASSERT_TRUE(store.goTo(record));
        EXPECT_EQ(store.readNumber("类号"), 0);
        EXPECT_EQ(store.readText("内容"), "");
        EXPECT_TRUE(store.readBytes("图片").empty());
        EXPECT_EQ(store.readField("类号").kind(), FieldKind::Number);
    }
    EXPECT_EQ(store.countWhere(Condition::fieldEquals("内容", "12")), 0);

    // Copying the foreign rows into a table created by the store must store each value as its
    // field's declared kind, which typeof checks row by row.
    ASSERT_TRUE(store.createTable(
        "clean",
        {{"类号", FieldKind::Number}, {"内容", FieldKind::Text}, {"图片", FieldKind::Bytes}}));
    ASSERT_TRUE(store.openTable("clean"));
    ASSERT_TRUE(store.appendFrom("foreign"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.tablePath("clean").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT typeof(\"类号\"), typeof(\"内容\"), typeof(\"图片\") FROM records",
                  -1, &stmt, nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "integer");
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "text");
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), "blob");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The bank layout's columns, in this order, are what any other SQLite tool sees.
TEST(BadFiles, PlainTablesAreOrdinarySqliteDatabases) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(3)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.tablePath("bank").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT group_concat(name, ',') FROM pragma_table_info('records')",
                           -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                 "编号,内容,答案,正确答案,图片,题型,程度,类号");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace store
