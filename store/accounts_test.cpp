// What each account of a PC finds in the store: the school's tables in one
// directory that administrators write and candidates only read, each
// account's working tables in a directory of its own, rewritten tables that
// keep who may read them, and readers that may not write still reading a
// table whose writer was killed half-way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/fault_env.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::Reader;
using testsupport::TempDir;
namespace fs = std::filesystem;

// ---- Where tables lie ----

struct PlaceCase {
    const char* name;
    std::string_view table;
    bool working;
};

const PlaceCase kPlaces[] = {
    {"TheCarBankIsTheSchools", tables::kCarBank, false},
    {"TheParametersAreTheSchools", tables::kSysPara, false},
    {"TheUsersAreTheSchools", tables::kUsers, false},
    {"TheSchemeIsTheSchools", tables::kExamScheme, false},
    {"TheClientsWorkingCopyIsTheSessions", tables::kWorkingCopy, true},
    {"TheExamPaperIsTheSessions", tables::kExamPaper, true},
    {"TheClassSchemeIsTheSessions", tables::kClassScheme, true},
    {"TheEditorsClipboardIsTheSessions", tables::kClipboard, true},
    {"TheEditorsInsertTailIsTheSessions", tables::kInsertTail, true},
    {"ATableOfAnyOtherNameIsTheSchools", "notes", false},
};

class TablePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TablePlaceTest, WorkingTablesLieInTheSessionsDirectoryAndEveryOtherInTheSchools) {
    const fs::path school = "/var/lib/school";
    const fs::path own = "/home/candidate/.local/state/school";
    const std::string file = std::string(GetParam().table) + ".db";
    EXPECT_EQ(RecordStore(school, {.workingDirectory = own}).tablePath(GetParam().table),
              (GetParam().working ? own : school) / file);
    // Without a directory of its own, the session works beside the school's
    // tables, as in a portable program directory.
    EXPECT_EQ(RecordStore(school).tablePath(GetParam().table), school / file);
}

INSTANTIATE_TEST_SUITE_P(Tables, TablePlaceTest, ::testing::ValuesIn(kPlaces),
                         testsupport::ByName{});

TEST(SessionPlaces, TwoAccountsOnOnePcNeverSeeEachOthersWorkingCopy) {
    TempDir school, first, second;
    {
        RecordStore store(school.path());
        ASSERT_TRUE(
            testsupport::makeBank(store, tables::kCarBank, testsupport::numberedQuestions(6, 2)));
    }
    RecordStore one(school.path(), {.workingDirectory = first.path()});
    RecordStore other(school.path(), {.workingDirectory = second.path()});
    const auto categoryIs = [](int category) {
        return Condition::fieldEquals(std::string(tables::field::kCategory), category);
    };
    ASSERT_TRUE(one.openTable(tables::kCarBank));
    ASSERT_TRUE(one.copyRecords(tables::kWorkingCopy, categoryIs(1)));
    ASSERT_TRUE(other.openTable(tables::kCarBank));
    ASSERT_TRUE(other.copyRecords(tables::kWorkingCopy, categoryIs(2)));

    ASSERT_TRUE(one.openTable(tables::kWorkingCopy));
    EXPECT_EQ(testsupport::texts(one), (std::vector<std::string>{"q1", "q3", "q5"}));
    ASSERT_TRUE(other.openTable(tables::kWorkingCopy));
    EXPECT_EQ(testsupport::texts(other), (std::vector<std::string>{"q2", "q4", "q6"}));
    EXPECT_FALSE(fs::exists(school.path() / "jiaxiao_tmp.db"));
}

// ---- Who may read a rewritten table ----

// A group other than the process's own that the test may give files: any
// group as root, else a supplementary group of the account; nullopt when
// there is none.
std::optional<gid_t> anotherGroup() {
    if (::geteuid() == 0)
        return gid_t{4242};
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t group : groups)
        if (group != ::getegid())
            return group;
    return std::nullopt;
}

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

struct RewriteCase {
    const char* name;
    std::string_view table;
    mode_t mode;
    // Rewrites `table` as a program does.
    bool (*rewrite)(RecordStore&);
};

bool changePassword(RecordStore& store) {
    return store.openTable(tables::kUsers, tables::kAccessPassword) &&
           store.writeFields({{std::string(tables::field::kPassword), std::string("changed")}});
}

bool copyOverTheBank(RecordStore& store) {
    return store.openTable(tables::kCarBank) && store.copyRecords("other") &&
           store.openTable("other") && store.copyRecords(tables::kCarBank);
}

bool createAgain(RecordStore& store) {
    return store.createTable(tables::kCarBank, tables::bankLayout());
}

const RewriteCase kRewrites[] = {
    {"TheUsersReadableOnlyByTheGroupAfterAPasswordChange", tables::kUsers, 0660, changePassword},
    {"AUsersTableOfTheOwnerAloneAfterAPasswordChange", tables::kUsers, 0600, changePassword},
    {"ABankReadableByAllAfterACopyOverIt", tables::kCarBank, 0664, copyOverTheBank},
    {"ABankReadableByTheGroupAfterItIsMadeAgain", tables::kCarBank, 0640, createAgain},
};

class RewriteOwnershipTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteOwnershipTest, KeepsTheOwnerGroupAndModeOfTheFileItReplaces) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(testsupport::makeUsers(store, {{"admin", "kzqvx"}}));
    ASSERT_TRUE(testsupport::makeBank(store, tables::kCarBank, testsupport::numberedQuestions(3)));
    const fs::path file = store.tablePath(GetParam().table);
    const auto group = anotherGroup();
    if (group) {
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), GetParam().mode), 0);
    const ino_t before = statOf(file).st_ino;

    ASSERT_TRUE(GetParam().rewrite(store));
    store.closeAllTables();

    const struct stat after = statOf(file);
    ASSERT_NE(after.st_ino, before) << "the table was written in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, GetParam().mode);
    if (group) {
        EXPECT_EQ(after.st_gid, *group);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, RewriteOwnershipTest, ::testing::ValuesIn(kRewrites),
                         testsupport::ByName{});

TEST(RewriteOwnership, ANewTableGetsWhatAnyNewFileGets) {
    TempDir dir;
    const mode_t previous = ::umask(027);
    RecordStore store(dir.path());
    const bool created = store.createTable(tables::kCarBank, tables::bankLayout());
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(statOf(store.tablePath(tables::kCarBank)).st_mode & 07777, mode_t{0640});
}

// ---- Readers that may not write ----

std::vector<std::string> textsOf(RecordStore& store, std::string_view table) {
    if (!store.openTable(table))
        return {"(does not open)"};
    return testsupport::texts(store);
}

// A bank whose every record a killed writer was rewriting: large enough for
// the commit to write many pages, so that a kill lands between them.
class ReadOnlyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<testsupport::Question> questions = testsupport::numberedQuestions(24);
        for (auto& question : questions)
            question.picture = Bytes(2000, 7);
        RecordStore store(m_school.path());
        ASSERT_TRUE(testsupport::makeBank(store, tables::kCarBank, questions));
        m_before = textsOf(store, tables::kCarBank);
        store.closeAllTables();
        fs::copy_file(bank(), m_pristine.path() / "bank.db");
        FaultEnv counting;
        m_points = testsupport::pointsReached(counting, [&] {
            RecordStore counted(m_school.path(), {.env = &counting});
            static_cast<void>(rewriteEveryText(counted));
        });
        m_after = textsOf(store, tables::kCarBank);
        ASSERT_NE(m_after, m_before);
    }

    static bool rewriteEveryText(RecordStore& store) {
        return store.openTable(tables::kCarBank) &&
               store.writeFields(true, {{std::string(tables::field::kText), std::string("new")}});
    }

    fs::path bank() const { return m_school.path() / "jiaxiao.db"; }
    fs::path journal() const { return m_school.path() / "jiaxiao.db-journal"; }

    // The bank as it was, then a writer killed at its `n`-th point.
    bool killAt(int n) {
        fs::remove(journal());
        fs::copy_file(m_pristine.path() / "bank.db", bank(), fs::copy_options::overwrite_existing);
        FaultEnv faults;
        return testsupport::killedAtPoint(faults, n, [&] {
            RecordStore store(m_school.path(), {.env = &faults});
            static_cast<void>(rewriteEveryText(store));
        });
    }

    // The writer died with the bank's file half-written and the journal that
    // undoes it beside it: reading the file as it stands would give neither
    // state.
    bool diedHalfWay() const {
        return fs::exists(journal()) && testsupport::readFile(bank()) !=
                                            testsupport::readFile(m_pristine.path() / "bank.db");
    }

    TempDir m_school;
    TempDir m_pristine;
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    int m_points = 0;
};

TEST_F(ReadOnlyReaderTest, AReaderThatMayNotWriteReadsTheLastCommittedStateAtEveryStep) {
    int halfWay = 0;
    for (int n = 1; n <= m_points; ++n) {
        SCOPED_TRACE("killed at point " + std::to_string(n) + " of " + std::to_string(m_points));
        ASSERT_TRUE(killAt(n));
        halfWay += diedHalfWay() ? 1 : 0;
        Reader reader(m_school.path());
        const int code = reader.run([&](const fs::path& own) {
            RecordStore store(m_school.path(), {.workingDirectory = own});
            const auto found = textsOf(store, tables::kCarBank);
            // What a candidate's start does with the bank: copy it into a
            // working table of its own.
            const bool copied = store.openTable(tables::kCarBank) &&
                                store.copyRecords(tables::kWorkingCopy) &&
                                textsOf(store, tables::kWorkingCopy) == found;
            if (found != m_before && found != m_after)
                return 1;
            return copied ? 0 : 2;
        });
        EXPECT_EQ(code, 0);
    }
    // Some kills must have left a file only a writer may roll back, or this
    // test proves nothing.
    EXPECT_GT(halfWay, 0);
}

TEST_F(ReadOnlyReaderTest, TheReaderRefusesWritesThenFollowsTheTableOnceAWriterRecoveredIt) {
    int n = 1;
    while (n <= m_points && !(killAt(n) && diedHalfWay()))
        ++n;
    ASSERT_LE(n, m_points) << "no kill left the file half-written";

    int opened[2];
    int recovered[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(recovered), 0);
    Reader reader(m_school.path());
    const pid_t child = reader.start([&](const fs::path& own) {
        RecordStore store(m_school.path(), {.workingDirectory = own});
        if (textsOf(store, tables::kCarBank) != m_before)
            return 1;
        Status why;
        store.goFirst();
        if (store.writeFields({{std::string(tables::field::kText), std::string("x")}}, &why) ||
            why.code() != Status::Code::ReadOnly)
            return 2;
        char byte = 'o';
        if (::write(opened[1], &byte, 1) != 1 || ::read(recovered[0], &byte, 1) != 1)
            return 3;
        // The same open table, without opening it again.
        store.goFirst();
        return store.readText(tables::field::kText) == "written after the recovery" ? 0 : 4;
    });
    char byte = 0;
    ASSERT_EQ(::read(opened[0], &byte, 1), 1);
    reader.giveBackWrites();
    {
        // The next administrator's program rolls the journal back at its
        // first read, then writes.
        RecordStore writer(m_school.path());
        ASSERT_EQ(textsOf(writer, tables::kCarBank), m_before);
        EXPECT_FALSE(fs::exists(journal()));
        writer.goFirst();
        ASSERT_TRUE(writer.writeFields(
            {{std::string(tables::field::kText), std::string("written after the recovery")}}));
    }
    ASSERT_EQ(::write(recovered[1], "r", 1), 1);
    EXPECT_EQ(testsupport::exitCodeOf(child), 0);
    for (int fd : {opened[0], opened[1], recovered[0], recovered[1]})
        ::close(fd);
}

}  // namespace
}  // namespace store
