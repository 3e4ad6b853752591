// Failures say why, and the store's file work goes through its own Env.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "store/env.h"
#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::TempDir;
using Code = Status::Code;

// Every sealed table in these tests opens with the shared test password.
constexpr std::string_view kPassword = tables::kAccessPassword;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement. trunc replaces an
    // existing file, and an empty string leaves one of zero length.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeSealed(RecordStore& store) {
    // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on to
    // its own checks.
    ASSERT_TRUE(store.createTable("sealed", tables::userLayout(), kPassword));
}

// A table that does not open, and the code that says why.
struct OpenFailure {
    const char* name;
    void (*make)(RecordStore& store);  // makes table "t" or "sealed"
    std::string_view table;
    std::string_view password;
    Code code;
};

// Each case prepares the directory so that opening `table` with `password` fails with `code`.
// Missing prepares nothing, and RandomBytes fills the file with 4096 copies of one byte.
const OpenFailure kOpenFailures[] = {
    {"Missing", [](RecordStore&) {}, "t", {}, Code::NotFound},
    {"RandomBytes",
     [](RecordStore& s) { writeFile(s.tablePath("t"), std::string(4096, '\x5a')); },
     "t",
     {},
     Code::Corruption},
    {"EmptyFile",
     [](RecordStore& s) { writeFile(s.tablePath("t"), ""); },
     "t",
     {},
     Code::Corruption},
    {"SqliteFileWithoutRecords",
     [](RecordStore& s) {
         // A valid SQLite file holding only an unrelated table must still count as Corruption.
         sqlite3* db = nullptr;
         sqlite3_open(s.tablePath("t").c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     },
     "t",
     {},
     Code::Corruption},
    {"Folder",
     [](RecordStore& s) { std::filesystem::create_directory(s.tablePath("t")); },
     "t",
     {},
     Code::Corruption},
    {"SealedWithoutPassword", makeSealed, "sealed", {}, Code::WrongPassword},
    {"SealedWithAnotherPassword", makeSealed, "sealed", "wrong", Code::WrongPassword},
    {"PlainWithAPassword", [](RecordStore& s) { ASSERT_TRUE(testsupport::makeBank(s, "t", testsupport::numberedQuestions(2))); }, "t", kPassword,
     Code::WrongPassword},
};

class OpenFailureTest : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, SaysWhyAndNamesTheFile) {
    TempDir dir;
    RecordStore store(dir.path());
    GetParam().make(store);
    Status why;
    // The message must carry the table's path, and a second call without a Status pointer must
    // still fail the same way.
    EXPECT_FALSE(store.openTable(GetParam().table, GetParam().password, &why));
    EXPECT_EQ(why.code(), GetParam().code) << why.toString();
    EXPECT_NE(why.message().find(store.tablePath(GetParam().table).string()), std::string::npos)
        << why.message();
    EXPECT_FALSE(store.openTable(GetParam().table, GetParam().password));  // no status asked
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFailureTest, ::testing::ValuesIn(kOpenFailures),
                         testsupport::ByName());

// Passes everything on, except that renaming fails as on a read-only
// directory.
class ReadOnlyRenames : public EnvWrapper {
public:
    ReadOnlyRenames() : EnvWrapper(Env::standard()) {}
    // Each refusal is counted, so a test can check how many renames the store tried.
    Status rename(const std::filesystem::path&, const std::filesystem::path& to) override {
        ++m_refused;
        return Status::readOnly(to.string() + ": read-only");
    }
    int refused() const { return m_refused; }

private:
    int m_refused = 0;
};

// A write that fails, and the code that says why.
struct WriteFailure {
    const char* name;
    bool (*run)(RecordStore& store, Status* why);
    std::string_view failingPoint;  // made to fail by the store's Env; none when empty
    Code code;
};

// The first four cases fail before anything is written and give InvalidArgument. The last two arm
// a failure point of the Env and expect IOError.
const WriteFailure kWriteFailures[] = {
    {"NoCurrentTable",
     [](RecordStore& s, Status* why) {
         s.closeAllTables();
         return s.appendRecord({1}, why);
     },
     {},
     Code::InvalidArgument},
    {"MissingField",
     [](RecordStore& s, Status* why) {
         // The field name is one the bank's layout lacks.
         return s.writeFields({{"没有", 1}}, why);
     },
     {},
     Code::InvalidArgument},
    {"ValueOfAnotherKind",
     [](RecordStore& s, Status* why) {
         // A number goes into the field that the other cases fill with text.
         return s.writeFields({{"内容", 1}}, why);
     },
     {},
     Code::InvalidArgument},
    {"OffTheRecords",
     [](RecordStore& s, Status* why) {
         // goLast then skip moves past the last record, leaving no current record.
         s.goLast();
         s.skip();
         return s.writeFields({{"内容", "x"}}, why);
     },
     {},
     Code::InvalidArgument},
    {"CommitFails",
     [](RecordStore& s, Status* why) {
         return s.writeFields({{"内容", "x"}}, why);
     },
     points::kCommit, Code::IOError},
    {"DiskWriteFails",
     [](RecordStore& s, Status* why) {
         Transaction transaction(s);
         // The explicit transaction makes commit do the file writes. && runs commit only if
         // writeFields was accepted.
         return s.writeFields(true, {{"内容", "x"}}, why) && transaction.commit(why);
     },
     points::kFileWrite, Code::IOError},
};

class WriteFailureTest : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(WriteFailureTest, SaysWhyAndWritesNothing) {
    TempDir dir;
    FaultEnv faults;
    RecordStore store(dir.path(), {.env = &faults});
    ASSERT_TRUE(testsupport::makeBank(store, "bank", testsupport::numberedQuestions(3)));
    ASSERT_TRUE(store.openTable("bank"));
    if (!GetParam().failingPoint.empty())
        faults.failAt(GetParam().failingPoint);
    Status why;
    EXPECT_FALSE(GetParam().run(store, &why));
    EXPECT_EQ(why.code(), GetParam().code) << why.toString();
    faults.setHook(nullptr);
    // A store on the standard Env reads what is really on disk: the three questions must be
    // intact, so the failure left no partial change.
    RecordStore fresh(dir.path());
    ASSERT_TRUE(fresh.openTable("bank"));
    EXPECT_EQ(testsupport::texts(fresh), (std::vector<std::string>{"q1", "q2", "q3"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFailureTest, ::testing::ValuesIn(kWriteFailures),
                         testsupport::ByName());

TEST(StatusTest, ABusyTableSaysSo) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(testsupport::makeBank(store, "bank", testsupport::numberedQuestions(3)));
    ASSERT_TRUE(store.openTable("bank"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.tablePath("bank").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE makes the second connection hold the write lock, so the append waits out the
    // busy timeout and reports Busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Status why;
    EXPECT_FALSE(store.appendRecord({1}, &why));
    EXPECT_EQ(why.code(), Code::Busy) << why.toString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is released, the same append succeeds on the same store.
    EXPECT_TRUE(store.appendRecord({1}));
}

// The file work of a copy and of a sealed table's write goes through the
// store's Env: one that cannot rename stops both, and the old files stay.
TEST(EnvTest, ATableFileIsReplacedOnlyThroughTheStoresEnv) {
    TempDir dir;
    {
        RecordStore store(dir.path());
        ASSERT_TRUE(testsupport::makeBank(store, "bank", testsupport::numberedQuestions(3)));
        ASSERT_TRUE(store.openTable("bank"));
        ASSERT_TRUE(store.copyRecords("copy"));
        makeSealed(store);
    }
    const std::string copyBefore = readFile(dir.path() / "copy.db");
    const std::string sealedBefore = readFile(dir.path() / "sealed.db");
    ReadOnlyRenames env;
    RecordStore store(dir.path(), {.env = &env});
    ASSERT_TRUE(store.openTable("bank"));
    Status why;
    EXPECT_FALSE(store.copyRecords("copy", std::nullopt, &why));
    EXPECT_EQ(why.code(), Code::ReadOnly) << why.toString();
    ASSERT_TRUE(store.openTable("sealed", kPassword));
    EXPECT_FALSE(store.appendRecord(testsupport::admin(), &why));
    EXPECT_EQ(why.code(), Code::ReadOnly) << why.toString();
    // Two refusals: the copy and the sealed append each tried one rename and then stopped.
    EXPECT_EQ(env.refused(), 2);
    EXPECT_EQ(readFile(dir.path() / "copy.db"), copyBefore);
    EXPECT_EQ(readFile(dir.path() / "sealed.db"), sealedBefore);
    // No temporary file with ".tmp-" in its name may be left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
}

// A FaultEnv breaks its own store's writes, SQLite's file work included,
// and no other store's.
TEST(EnvTest, AFaultEnvBreaksOnlyItsOwnStore) {
    TempDir dir;
    FaultEnv faults;
    RecordStore broken(dir.path(), {.env = &faults});
    // Both stores open the same table, and only `broken` routes its file work through `faults`.
    RecordStore healthy(dir.path());
    ASSERT_TRUE(testsupport::makeBank(healthy, "bank", testsupport::numberedQuestions(3)));
    ASSERT_TRUE(broken.openTable("bank"));
    ASSERT_TRUE(healthy.openTable("bank"));
    // For each point, `broken` fails while `healthy` writes the point's name, so after the loop
    // the field holds kCommit.
    for (std::string_view point : {points::kFileWrite, points::kFileSync, points::kCommit}) {
        SCOPED_TRACE(point);
        faults.failAt(point);
        EXPECT_FALSE(broken.writeFields(true, {{"内容", "broken"}}));
        EXPECT_TRUE(healthy.writeFields(true, {{"内容", std::string(point)}}));
    }
    faults.setHook(nullptr);
    // `broken` reads `healthy`'s last write, so none of its own failed writes reached the file.
    EXPECT_EQ(broken.readText("内容"), std::string(points::kCommit));
    // The armed points were really reached, so the failures came from injection.
    EXPECT_GT(faults.pointsReached(), 0);
}

}  // namespace
}  // namespace store
