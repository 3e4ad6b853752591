// Temporary files of table writes: names that never collide, and removing
// what killed writers left behind without touching a live writer's file.
#include "store/temporary_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <set>

#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::makeBank;
using testsupport::numberedQuestions;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;
using Names = std::set<std::string>;

constexpr std::string_view kPassword = tables::kAccessPassword;
constexpr std::string_view kMark = ".tmp-";
constexpr std::string_view kAtReplace = points::kReplace;
constexpr std::string_view kAtFileWrite = points::kFileWrite;

// Names in `directory` that look like temporary files.
Names temporaries(const std::filesystem::path& directory) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().filename().string().find(kMark) != std::string::npos)
            names.insert(entry.path().filename().string());
    return names;
}

// Makes `path` look last written an hour ago (not following a link).
void age(const std::filesystem::path& path) {
    const auto hourAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
    const timespec when{std::chrono::system_clock::to_time_t(hourAgo), 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

void ageTemporaries(const std::filesystem::path& directory) {
    for (const auto& name : temporaries(directory))
        age(directory / name);
}

void makeAdmin(RecordStore& store) {
    ASSERT_TRUE(
        testsupport::makeUsers(store, {{"admin", std::string(testsupport::kAdminPassword)}}));
}

// Writes that build a temporary file, each on the tables its setup made.
struct Write {
    const char* name;
    void (*setUp)(RecordStore& store);
    bool (*run)(RecordStore& store);
    const char* target;  // the table whose file the write replaces
};

const Write kWrites[] = {
    {"SealedTableWrite", makeAdmin,
     [](RecordStore& s) {
         return s.openTable(tables::kUsers, kPassword) &&
                s.writeFields({{std::string(tables::field::kPassword), "changed"}});
     },
     "reg"},
    {"SealedTableCopy", makeAdmin,
     [](RecordStore& s) { return s.openTable(tables::kUsers, kPassword) && s.copyRecords("copy"); },
     "copy"},
    {"WholeTableCopy",
     [](RecordStore& s) { ASSERT_TRUE(makeBank(s, "bank", numberedQuestions(20))); },
     [](RecordStore& s) { return s.openTable("bank") && s.copyRecords("copy"); }, "copy"},
    {"TableCopyRecordByRecord",
     [](RecordStore& s) { ASSERT_TRUE(makeBank(s, "bank", numberedQuestions(20))); },
     [](RecordStore& s) {
         return s.openTable("bank") && s.copyRecords("copy", Condition::fieldEquals("类号", 1));
     },
     "copy"},
    {"NewTable", [](RecordStore&) {},
     [](RecordStore& s) { return s.createTable("fresh", tables::bankLayout()); }, "fresh"},
};

void PrintTo(const Write& write, std::ostream* out) {
    *out << write.name;
}

class TemporaryNameTest : public ::testing::TestWithParam<Write> {
protected:
    void TearDown() override { detail::setTemporaryNameSource(nullptr); }
};

// A file left under the name a writer draws, as a killed process's leftover
// or a file of another PC may be, makes it draw another name: the write
// succeeds and the leftover stays as it was.
TEST_P(TemporaryNameTest, ALeftoverUnderTheDrawnNameDoesNotMakeTheWriteFail) {
    TempDir dir;
    RecordStore store(dir.path());
    GetParam().setUp(store);
    store.closeAllTables();
    const std::string taken = "00000000000000aa";
    auto leftover = store.tablePath(GetParam().target);
    leftover += std::string(kMark) + taken;
    writeFile(leftover, "leftover");
    int drawn = 0;
    detail::setTemporaryNameSource([&] { return drawn++ == 0 ? taken : "0123456789abcdef"; });

    EXPECT_TRUE(GetParam().run(store));
    EXPECT_GE(drawn, 2);
    EXPECT_EQ(readFile(leftover), "leftover");
    EXPECT_EQ(temporaries(dir.path()), Names{leftover.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Writes, TemporaryNameTest, ::testing::ValuesIn(kWrites),
                         testsupport::ByName());

// What the cleanup finds in a directory, and whether it may remove it.
struct Entry {
    const char* name;
    enum Kind { File, Folder, Link } kind;
    bool aged;
    bool removed;
};

TEST(AbandonedTemporaries, OnlyOldUnlockedFilesOfOurPatternAreRemoved) {
    const Entry entries[] = {
        {"bank.db.tmp-0123456789abcdef", Entry::File, true, true},
        {"准驾车型.db.tmp-ffffffffffffffff", Entry::File, true, true},
        {"reg.db.tmp-4242-7", Entry::File, true, true},  // as earlier versions named them
        {"reg.db.tmp-4242-7-journal", Entry::File, true, true},
        {"reg.db.tmp-4242-8-journal", Entry::File, true, true},
        {"bank.db.tmp-0123456789abcdee", Entry::File, false, false},         // maybe not locked yet
        {"bank.db.tmp-0123456789abcdee-journal", Entry::File, true, false},  // its file stays
        {"bank.db", Entry::File, true, false},
        {"bank.db-journal", Entry::File, true, false},
        {"help.mht.tmp-0123456789abcdef", Entry::File, true, false},
        {".db.tmp-0123456789abcdef", Entry::File, true, false},
        {"bank.db.tmp-0123456789ABCDEF", Entry::File, true, false},
        {"bank.db.tmp-0123456789abcde", Entry::File, true, false},
        {"bank.db.tmp-0123456789abcdef0", Entry::File, true, false},
        {"bank.db.tmp-4242-", Entry::File, true, false},
        {"bank.db.tmp-x4242-7", Entry::File, true, false},
        {"folder.db.tmp-0123456789abcdef", Entry::Folder, true, false},
        {"link.db.tmp-0123456789abcdef", Entry::Link, true, false},
    };
    TempDir dir;
    TempDir elsewhere;
    const auto linked = elsewhere.path() / "linked.db";
    writeFile(linked, "not ours");
    age(linked);
    for (const auto& entry : entries) {
        const auto path = dir.path() / entry.name;
        if (entry.kind == Entry::File)
            writeFile(path, "x");
        if (entry.kind == Entry::Folder)
            std::filesystem::create_directory(path);
        if (entry.kind == Entry::Link)
            std::filesystem::create_symlink(linked, path);
        if (entry.aged)
            age(path);
    }
    int expected = 0;
    for (const auto& entry : entries)
        expected += entry.removed ? 1 : 0;

    EXPECT_EQ(removeAbandonedTemporaries(dir.path()), expected);
    for (const auto& entry : entries)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / entry.name)),
                  !entry.removed)
            << entry.name;
    EXPECT_EQ(readFile(linked), "not ours");
    EXPECT_EQ(removeAbandonedTemporaries(dir.path() / "missing"), 0);
}

struct KilledWrite {
    Write write;
    std::string_view point;  // where the writer is stopped, then killed
};

void PrintTo(const KilledWrite& killed, std::ostream* out) {
    *out << killed.write.name << " stopped at " << killed.point;
}

std::string killedWriteName(const ::testing::TestParamInfo<KilledWrite>& instance) {
    return std::string(instance.param.write.name) + "At" +
           (instance.param.point == kAtReplace ? "Replace" : "FileWrite");
}

class KilledWriterTest : public ::testing::TestWithParam<KilledWrite> {};

// A writer's temporary file survives the cleanup while the writer lives,
// even when it looks old, and goes with the first cleanup after it was
// killed. Its table stays as it was, and no table's plain content is left on
// disk.
TEST_P(KilledWriterTest, ItsFileStaysWhileItLivesAndIsRemovedOnceItIsKilled) {
    TempDir dir;
    const KilledWrite& killed = GetParam();
    {
        RecordStore store(dir.path());
        killed.write.setUp(store);
    }
    const auto target = RecordStore(dir.path()).tablePath(killed.write.target);
    const std::string before = std::filesystem::exists(target) ? readFile(target) : "";

    FaultEnv faults;
    const pid_t writer = testsupport::stopAtPoint(faults, killed.point, [&] {
        RecordStore store(dir.path(), {.env = &faults});
        killed.write.run(store);
    });
    ASSERT_GT(writer, 0);
    const Names left = temporaries(dir.path());
    EXPECT_EQ(left.size(), 1u) << ::testing::PrintToString(left);
    ageTemporaries(dir.path());
    EXPECT_EQ(removeAbandonedTemporaries(dir.path()), 0);
    EXPECT_EQ(temporaries(dir.path()), left);

    testsupport::killChild(writer);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(readFile(entry.path()).find(testsupport::kAdminPassword), std::string::npos)
            << entry.path().filename();
    EXPECT_EQ(removeAbandonedTemporaries(dir.path()), static_cast<int>(left.size()));
    EXPECT_TRUE(temporaries(dir.path()).empty());
    EXPECT_EQ(std::filesystem::exists(target) ? readFile(target) : "", before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, KilledWriterTest,
    ::testing::Values(KilledWrite{kWrites[0], kAtReplace}, KilledWrite{kWrites[1], kAtReplace},
                      KilledWrite{kWrites[2], kAtReplace}, KilledWrite{kWrites[3], kAtFileWrite},
                      KilledWrite{kWrites[3], kAtReplace}, KilledWrite{kWrites[4], kAtFileWrite}),
    killedWriteName);

}  // namespace
}  // namespace store
