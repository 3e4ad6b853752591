// Layout versions and the upgrade routine, on tables written by the build
// before tables carried versions (store/testdata/, see its README).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "store/fault_env.h"
#include "store/pictures.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace store {

// For readable failures.
void PrintTo(const FieldDef& field, std::ostream* out) {
    *out << field.name
         << (field.kind == FieldKind::Text     ? " text"
             : field.kind == FieldKind::Number ? " number"
                                               : " bytes");
}

namespace {

using testsupport::TempDir;
using Rows = std::vector<std::vector<Value>>;

// Reads the whole file as raw bytes, so a test can check that a refused or failed operation left
// the file identical byte for byte.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Field names in stored order, so readRows returns each record with every field in the table's
// order.
std::vector<std::string> namesOf(const std::vector<FieldDef>& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.name);
    return names;
}

// A fixture table and the version after the current one that its kind gets
// in these tests: one field more, with an initial value.
struct Fixture {
    // Names the parameterised case, in test names and in failure output.
    const char* name;
    std::string_view table;
    // Empty for the plain table; the sealed table opens only with its password.
    std::string_view password;
    // The field that the next version appends; `initial` is what the upgrade writes into it in
    // every record.
    FieldDef added;
    Value initial;
};

// One plain table opened without a password and one sealed table opened with its password, each
// growing by a field of a different kind, so the upgrade runs on both file forms.
const Fixture kFixtures[] = {
    {"PlainTable", tables::kCategories, {}, {"说明", FieldKind::Text}, "无"},
    {"SealedTable", tables::kSysPara, tables::kAccessPassword, {"语音提示", FieldKind::Number}, 1},
};

void PrintTo(const Fixture& fixture, std::ostream* out) {
    *out << fixture.name;
}

// The program's layouts with `kind` at `version`, grown by `added`.
Layouts layoutsWith(std::string_view kind, int version, const FieldDef& added,
                    const Value& initial) {
    // Starts from the program's current layouts and changes only the entry for `kind`. Its version
    // is set to `version`, not bumped; the field goes after the existing ones; and initialValues
    // is replaced by that field alone. A kind at version 1 with 5 fields, asked for version 2,
    // becomes version 2 with 6 fields; the other kinds stay as they are.
    Layouts layouts = tables::currentLayouts();
    for (auto& layout : layouts) {
        if (layout.kind != kind)
            continue;
        layout.version = version;
        layout.fields.push_back(added);
        layout.initialValues = {{added.name, initial}};
    }
    return layouts;
}

class LayoutTest : public ::testing::TestWithParam<Fixture> {
protected:
    // Each test works on its own copy of the fixture file in a fresh temporary directory, so the
    // checked-in file is never written.
    void SetUp() override {
        const auto& fixture = GetParam();
        std::filesystem::copy_file(
            std::filesystem::path(STORE_TESTDATA_DIR) / (std::string(fixture.table) + ".db"),
            file());
        // The next layout is one past the program's current version of this kind, so that kind
        // must be known.
        const auto* current = findLayout(tables::currentLayouts(), fixture.table);
        ASSERT_NE(current, nullptr);
        m_nextLayouts =
            layoutsWith(fixture.table, current->version + 1, fixture.added, fixture.initial);
        // Old fields and records are read by a store scoped to SetUp, so its connection is gone
        // before a test touches the file.
        RecordStore store(m_dir.path());
        ASSERT_TRUE(store.openTable(fixture.table, fixture.password));
        m_oldFields = store.fields();
        m_records = store.readRows(namesOf(m_oldFields));
        // An empty table would let every record comparison pass without checking anything.
        ASSERT_FALSE(m_records.empty());
    }

    std::filesystem::path file() const {
        return m_dir.path() / (std::string(GetParam().table) + ".db");
    }

    // What a store that knows `layouts` reads: the layout version, and the
    // records with every field of the table.
    struct Seen {
        // Stays 0 when the table does not open.
        int version = 0;
        std::vector<FieldDef> fields;
        Rows records;
    };
    // A fresh store per call reads the file as a later run of the program would; fields and
    // records stay empty when the open fails.
    Seen seenBy(const Layouts& layouts) {
        RecordStore store(m_dir.path(), {.layouts = &layouts});
        Seen seen;
        if (store.openTable(GetParam().table, GetParam().password)) {
            seen.version = store.layoutVersion();
            seen.fields = store.fields();
            seen.records = store.readRows(namesOf(seen.fields));
        }
        return seen;
    }

    // The next layout, to which the tests upgrade the table of the build
    // before versions: every field the table lacks is added, not only the
    // fixture's.
    const TableLayout& nextLayout() const { return *findLayout(m_nextLayouts, GetParam().table); }
    int nextVersion() const { return nextLayout().version; }
    std::vector<FieldDef> upgradedFields() const { return nextLayout().fields; }

    // The records as the next version must hold them: the added fields with
    // their initial values, or their kinds' empty values.
    Rows upgradedRecords() const {
        const std::vector<FieldDef> fields = upgradedFields();
        Rows rows = m_records;
        for (auto& row : rows) {
            for (std::size_t i = m_oldFields.size(); i < fields.size(); ++i) {
                Value value = Value::emptyOf(fields[i].kind);
                for (const auto& [name, initial] : nextLayout().initialValues)
                    if (name == fields[i].name)
                        value = initial;
                row.push_back(value);
            }
        }
        return rows;
    }

    // What this program knows, and what the next one will.
    std::vector<const Layouts*> knownLayouts() const {
        return {&tables::currentLayouts(), &m_nextLayouts};
    }

    // The table's name and its kind coincide for these fixtures, so the same string serves as
    // both.
    bool upgrade(RecordStore& store, Status* why = nullptr) {
        return store.upgradeTable(GetParam().table, GetParam().table, GetParam().password, why);
    }

    TempDir m_dir;
    Layouts m_nextLayouts;
    std::vector<FieldDef> m_oldFields;
    Rows m_records;
};

// Opening under either set of layouts reads version 1 with the old fields and records, and leaves
// the file's bytes as they were: opening never upgrades.
TEST_P(LayoutTest, ATableOfTheBuildBeforeVersionsOpensUnchangedAsVersion1) {
    const std::string before = fileBytes(file());
    for (const Layouts* layouts : knownLayouts()) {
        const Seen seen = seenBy(*layouts);
        EXPECT_EQ(seen.version, 1);
        EXPECT_EQ(seen.fields, m_oldFields);
        EXPECT_EQ(seen.records, m_records);
    }
    // The layouts that came since only add fields after the old ones.
    const auto* layout = findLayout(tables::currentLayouts(), GetParam().table);
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(layout->fields.size(), m_oldFields.size());
    EXPECT_EQ(m_oldFields,
              std::vector<FieldDef>(
                  layout->fields.begin(),
                  layout->fields.begin() + static_cast<std::ptrdiff_t>(m_oldFields.size())));
    EXPECT_EQ(fileBytes(file()), before);
}

// The store knows the next layout, but the table has not been upgraded yet.
TEST_P(LayoutTest, AnUpgradeAddsTheNewFieldsWithTheirValuesAndRecordsTheVersion) {
    RecordStore store(m_dir.path(), {.layouts = &m_nextLayouts});
    ASSERT_TRUE(store.openTable(GetParam().table, GetParam().password));
    // An old table cannot take a write to a field it lacks.
    EXPECT_FALSE(store.writeFields({{GetParam().added.name, GetParam().initial}}));
    Status why;
    // After the upgrade the same store, without reopening, reports the new version and fields and
    // accepts the write it refused a moment ago; a fresh store then reads the added field in every
    // record.
    ASSERT_TRUE(upgrade(store, &why)) << why.toString();

    // The open table follows, as it follows another process's change.
    EXPECT_EQ(store.layoutVersion(), nextVersion());
    EXPECT_EQ(store.fields(), upgradedFields());
    EXPECT_TRUE(store.writeFields({{GetParam().added.name, GetParam().initial}}));
    const Seen seen = seenBy(m_nextLayouts);
    EXPECT_EQ(seen.version, nextVersion());
    EXPECT_EQ(seen.fields, upgradedFields());
    EXPECT_EQ(seen.records, upgradedRecords());

    // A table at the version asked for is left alone.
    const std::string upgraded = fileBytes(file());
    EXPECT_TRUE(upgrade(store));
    EXPECT_EQ(fileBytes(file()), upgraded);
}

// The table is upgraded first and then copied three ways: every record, only record number 1, and
// the structure with no records. Each copy, opened by a separate store, must carry the next
// version and its fields.
TEST_P(LayoutTest, CopiesKeepTheLayoutVersion) {
    RecordStore store(m_dir.path(), {.layouts = &m_nextLayouts});
    ASSERT_TRUE(upgrade(store));
    ASSERT_TRUE(store.openTable(GetParam().table, GetParam().password));
    const std::vector<std::pair<const char*, bool (*)(RecordStore&)>> copies = {
        {"whole", [](RecordStore& s) { return s.copyRecords("whole"); }},
        {"some",
         [](RecordStore& s) {
             return s.copyRecords("some", Condition::recordNumber(Compare::Equal, 1));
         }},
        {"empty", [](RecordStore& s) { return s.copyStructure("empty"); }},
    };
    for (const auto& [target, copy] : copies) {
        SCOPED_TRACE(target);
        // The source is selected again before each copy, so every copy is made from the upgraded
        // table.
        ASSERT_TRUE(store.selectTable(GetParam().table));
        ASSERT_TRUE(copy(store));
        RecordStore reader(m_dir.path(), {.layouts = &m_nextLayouts});
        ASSERT_TRUE(reader.openTable(target, GetParam().password));
        EXPECT_EQ(reader.layoutVersion(), nextVersion());
        EXPECT_EQ(reader.fields(), upgradedFields());
    }
}

// A first, undisturbed upgrade counts the points it passes. Each later round restores the old
// bytes and fails exactly the k-th point.
TEST_P(LayoutTest, AnUpgradeFailingAtAnyStepLeavesTheOldTable) {
    const std::string before = fileBytes(file());
    FaultEnv counting;
    {
        RecordStore store(m_dir.path(), {.env = &counting, .layouts = &m_nextLayouts});
        ASSERT_TRUE(upgrade(store));
    }
    const int points = counting.pointsReached();
    ASSERT_GT(points, 2);
    int failures = 0;
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE("failing point " + std::to_string(k) + " of " + std::to_string(points));
        // The file is removed and written anew from the saved bytes, so each round starts from the
        // old table.
        std::filesystem::remove(file());
        std::ofstream(file(), std::ios::binary) << before;
        FaultEnv faults;
        int seen = 0;
        // Counts every point this store reaches and answers false only at the k-th, so exactly one
        // step fails per round.
        faults.setHook([&seen, k](std::string_view) { return ++seen != k; });
        RecordStore store(m_dir.path(), {.env = &faults, .layouts = &m_nextLayouts});
        Status why;
        // Some points do not make the upgrade fail (past the commit, the write stands whatever is
        // answered); the table must then hold the upgraded records.
        if (upgrade(store, &why)) {
            EXPECT_EQ(seenBy(m_nextLayouts).records, upgradedRecords());
            continue;
        }
        ++failures;
        // FaultEnv reports its refusal as an I/O error. The old bytes must be untouched, and the
        // same store, with the hook cleared, must then finish the upgrade.
        EXPECT_EQ(why.code(), Status::Code::IOError) << why.toString();
        EXPECT_EQ(fileBytes(file()), before);
        faults.setHook(nullptr);
        EXPECT_TRUE(upgrade(store));
        EXPECT_EQ(seenBy(m_nextLayouts).records, upgradedRecords());
    }
    // Makes sure that at least one answered failure actually stopped the upgrade.
    EXPECT_GT(failures, 0);
}

// The same rounds, but the process is killed with SIGKILL at the k-th point, so nothing after that
// point runs, not even destructors or closes.
TEST_P(LayoutTest, AnUpgradeKilledAtAnyStepLeavesTheOldTableOrTheNewOne) {
    const std::string before = fileBytes(file());
    FaultEnv counting;
    {
        RecordStore store(m_dir.path(), {.env = &counting, .layouts = &m_nextLayouts});
        ASSERT_TRUE(upgrade(store));
    }
    const int points = counting.pointsReached();
    std::set<int> versions;
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE("killed at point " + std::to_string(k) + " of " + std::to_string(points));
        std::filesystem::remove(file());
        std::ofstream(file(), std::ios::binary) << before;
        // Forking keeps each kill from ending the test process itself; the child builds its own
        // Env and store, and _exit skips the test framework's teardown.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FaultEnv faults;
            int seen = 0;
            faults.setHook([&seen, k](std::string_view) {
                if (++seen == k)
                    ::kill(::getpid(), SIGKILL);
                return true;
            });
            RecordStore store(m_dir.path(), {.env = &faults, .layouts = &m_nextLayouts});
            static_cast<void>(upgrade(store));  // killed before it returns
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die by SIGKILL; a normal exit would mean the upgrade finished without
        // reaching point k.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const Seen seen = seenBy(m_nextLayouts);
        versions.insert(seen.version);
        // Each kill leaves one of exactly two tables: version 1 with the old fields and records,
        // or the next version with the upgraded ones.
        if (seen.version == 1) {
            EXPECT_EQ(seen.fields, m_oldFields);
            EXPECT_EQ(seen.records, m_records);
        } else {
            EXPECT_EQ(seen.version, nextVersion());
            EXPECT_EQ(seen.fields, upgradedFields());
            EXPECT_EQ(seen.records, upgradedRecords());
        }
    }
    // Both outcomes must occur across the rounds, so some kill points fall before the new table
    // takes over and some after.
    EXPECT_EQ(versions, (std::set<int>{1, nextVersion()}));
}

// A store that knows version 99 upgrades the table to it. Stores that know only the current or the
// next version must then refuse to open it, upgrade it or append from it, each time with
// NewerLayout, and the file must stay byte for byte as version 99 left it.
TEST_P(LayoutTest, ATableOfANewerLayoutIsRefusedAndLeftAsItIs) {
    const Layouts future = layoutsWith(GetParam().table, 99, GetParam().added, GetParam().initial);
    {
        RecordStore store(m_dir.path(), {.layouts = &future});
        ASSERT_TRUE(upgrade(store));
        ASSERT_TRUE(store.openTable(GetParam().table, GetParam().password));
        ASSERT_EQ(store.layoutVersion(), 99);
    }
    const std::string before = fileBytes(file());
    for (const Layouts* layouts : knownLayouts()) {
        RecordStore store(m_dir.path(), {.layouts = layouts});
        Status why;
        EXPECT_FALSE(store.openTable(GetParam().table, GetParam().password, &why));
        EXPECT_EQ(why.code(), Status::Code::NewerLayout) << why.toString();
        EXPECT_FALSE(upgrade(store, &why));
        EXPECT_EQ(why.code(), Status::Code::NewerLayout) << why.toString();
        // A new table in the same directory can still be made and opened, so the refusal concerns
        // that one table, and appendFrom has a destination.
        ASSERT_TRUE(store.createTable("copy", upgradedFields(), GetParam().password));
        ASSERT_TRUE(store.openTable("copy", GetParam().password));
        EXPECT_FALSE(store.appendFrom(GetParam().table, std::nullopt, GetParam().password, &why));
        EXPECT_EQ(why.code(), Status::Code::NewerLayout) << why.toString();
    }
    EXPECT_EQ(fileBytes(file()), before);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayoutTest, ::testing::ValuesIn(kFixtures),
                         testsupport::ByName());

// What an upgrade refuses, each leaving the table as it was.
struct Refusal {
    const char* name;
    std::string_view table;
    std::string_view kind;
    std::string_view password;
    // When true, the upgrade is asked for while a Transaction is still open on the store.
    bool inTransaction;
    // The status code that the refusal must give.
    Status::Code code;
};

// Each case gets one thing wrong: a kind no layout names, a kind other than the table's, an open
// transaction, a table that does not exist, or a wrong password for the sealed table.
const Refusal kRefusals[] = {
    {"UnknownKind", tables::kCategories, "没有", {}, false, Status::Code::InvalidArgument},
    {"TableOfAnotherKind",
     tables::kCategories,
     tables::kLicenceClasses,
     {},
     false,
     Status::Code::InvalidArgument},
    {"InsideATransaction",
     tables::kCategories,
     tables::kCategories,
     {},
     true,
     Status::Code::InvalidArgument},
    {"MissingTable", "没有", tables::kCategories, {}, false, Status::Code::NotFound},
    {"WrongPassword", tables::kSysPara, tables::kSysPara, "wrong", false,
     Status::Code::WrongPassword},
};

class UpgradeRefusal : public ::testing::TestWithParam<Refusal> {};

// Both fixture files are copied so that every case finds its table, and every kind gets one more
// version with one more text field, so an upgrade would have work to do whatever kind is named.
TEST_P(UpgradeRefusal, LeavesTheTableAsItWas) {
    TempDir dir;
    for (std::string_view table : {tables::kCategories, tables::kSysPara})
        std::filesystem::copy_file(
            std::filesystem::path(STORE_TESTDATA_DIR) / (std::string(table) + ".db"),
            dir.path() / (std::string(table) + ".db"));
    const auto& refusal = GetParam();
    Layouts layouts = tables::currentLayouts();
    for (auto& layout : layouts) {
        ++layout.version;
        layout.fields.push_back({"新", FieldKind::Text});
    }
    RecordStore store(dir.path(), {.layouts = &layouts});
    const auto file = store.tablePath(refusal.table);
    const std::string before = fileBytes(file);
    // Committed at once unless the case needs the upgrade to run inside the transaction, which
    // then stays open until the test ends.
    Transaction transaction(store);
    if (!refusal.inTransaction) {
        ASSERT_TRUE(transaction.commit());
    }
    Status why;
    EXPECT_FALSE(store.upgradeTable(refusal.table, refusal.kind, refusal.password, &why));
    EXPECT_EQ(why.code(), refusal.code) << why.toString();
    // A refusal must leave the file exactly as it was.
    EXPECT_EQ(fileBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpgradeRefusal, ::testing::ValuesIn(kRefusals),
                         testsupport::ByName());

// ---- A bank of the build before pictures were kept apart ----

// The ids of the records, and the length of what each one's 图片 column
// holds, as SQLite itself reads the file.
std::vector<std::pair<std::int64_t, int>> idsAndPictureLengths(const std::filesystem::path& file) {
    std::vector<std::pair<std::int64_t, int>> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rowid, length(图片) FROM records ORDER BY rowid", -1,
                           &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.emplace_back(sqlite3_column_int64(statement, 0), sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Works on a bank file in which each record still carries its picture bytes.
class BankUpgrade : public ::testing::Test {
protected:
    static constexpr std::string_view kBank = "jiaxiao";

    // Keeps the old bytes for restoring and comparing, the ids and stored picture lengths as
    // SQLite sees them, and the records as the store reads them, which the upgraded bank must
    // reproduce.
    void SetUp() override {
        std::filesystem::copy_file(std::filesystem::path(STORE_TESTDATA_DIR) / "jiaxiao.db",
                                   file());
        m_before = fileBytes(file());
        m_ids = idsAndPictureLengths(file());
        const Seen seen = seenNow();
        ASSERT_EQ(seen.version, tables::kBankPicturesInRecords);
        m_records = seen.records;
        // The picture checks below rely on exactly these five records.
        ASSERT_EQ(m_records.size(), 5u);
    }

    std::filesystem::path file() const { return m_dir.path() / "jiaxiao.db"; }

    struct Seen {
        int version = 0;
        bool apart = false;
        Rows records;
    };
    // Opens with a store made with default options and reads every field of the bank layout;
    // version 0 and no records when the open fails.
    Seen seenNow() const {
        RecordStore store(m_dir.path());
        Seen seen;
        if (store.openTable(kBank)) {
            seen.version = store.layoutVersion();
            seen.apart = store.pictureKeeping().apart;
            seen.records = store.readRows(namesOf(tables::bankLayout()));
        }
        return seen;
    }
    // The bank's file name differs from its kind, so the kind is given separately; the bank opens
    // with no password.
    static bool upgrade(RecordStore& store, Status* why = nullptr) {
        return store.upgradeTable(kBank, tables::kBankKind, {}, why);
    }
    // The bank as the upgrade leaves it: the same records under the same
    // ids, each picture once in the table of pictures.
    void expectUpgraded() const {
        const Seen seen = seenNow();
        EXPECT_EQ(seen.version, tables::kBankPicturesApart);
        EXPECT_TRUE(seen.apart);
        EXPECT_EQ(seen.records, m_records);
        // Each picture column that held bytes now holds a reference of kPictureReferenceSize
        // bytes, and one that was empty stays 0; the ids keep their values and order.
        const auto now = idsAndPictureLengths(file());
        ASSERT_EQ(now.size(), m_ids.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].first, m_ids[i].first);
            EXPECT_EQ(now[i].second, m_ids[i].second ? int(kPictureReferenceSize) : 0);
        }
        // SQLite's own integrity check of the file must answer ok.
        EXPECT_EQ(testsupport::integrityOf(file()), "ok");
    }

    TempDir m_dir;
    std::string m_before;
    std::vector<std::pair<std::int64_t, int>> m_ids;
    Rows m_records;
};

// Before any upgrade, the store reads pictures straight from the records and can copy them, and
// reading and copying leave the source file's bytes untouched.
TEST_F(BankUpgrade, ABankOfTheBuildBeforeIsReadAsItIsAndItsCopiesHoldTheirPictures) {
    // Records 1 and 4 share a picture, record 3 has none.
    std::vector<std::size_t> sizes;
    // Index 4 is the 图片 field in bank layout order.
    for (const auto& row : m_records)
        sizes.push_back(row[4].bytes().size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3000, 2500, 0, 3000, 1800}));
    {
        RecordStore store(m_dir.path());
        ASSERT_TRUE(store.openTable(kBank));
        EXPECT_FALSE(store.pictureKeeping().apart);
        ASSERT_TRUE(store.copyRecords("whole"));
        ASSERT_TRUE(store.copyRecords("some", Condition::fieldEquals("类号", 2)));
    }
    EXPECT_EQ(fileBytes(file()), m_before);
    // The source is removed before the copies are read, so each copy must hold its pictures
    // itself.
    std::filesystem::remove(file());
    for (const char* copy : {"whole", "some"}) {
        SCOPED_TRACE(copy);
        RecordStore store(m_dir.path());
        ASSERT_TRUE(store.openTable(copy));
        EXPECT_EQ(store.layoutVersion(), tables::kBankPicturesInRecords);
        // 编号 n is matched with m_records[n - 1], so a copy of only some records is still compared
        // record by record.
        for (const auto& row : store.readRows({"编号", "图片"}))
            EXPECT_EQ(row[1], m_records[static_cast<std::size_t>(row[0].number()) - 1][4]);
    }
}

TEST_F(BankUpgrade, AnUpgradeTakesEachPictureOutOnceAndKeepsEveryRecord) {
    RecordStore store(m_dir.path());
    ASSERT_TRUE(store.openTable(kBank));
    Status why;
    ASSERT_TRUE(upgrade(store, &why)) << why.toString();
    // The open table follows at once.
    EXPECT_TRUE(store.pictureKeeping().apart);
    // Record 4 shares its picture with record 1, so reading it back through the reference must
    // give the 3000 bytes it held before.
    ASSERT_TRUE(store.goTo(4));
    EXPECT_EQ(store.readBytes("图片"), m_records[3][4].bytes());
    expectUpgraded();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM pictures", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // Five records, less the one without a picture, leave four pictures, and records 1 and 4 share
    // theirs, so three are stored: each once.
    EXPECT_EQ(sqlite3_column_int(count, 0), 3);
    sqlite3_finalize(count);
    sqlite3_close(db);

    // A bank at the version asked for is left alone.
    const std::string upgraded = fileBytes(file());
    EXPECT_TRUE(upgrade(store));
    EXPECT_EQ(fileBytes(file()), upgraded);
}

// The same failing rounds as for the plain tables, with testsupport doing the counting and the
// restoring; a failed upgrade must leave the bank's bytes exactly as before.
TEST_F(BankUpgrade, AnUpgradeFailingAtAnyStepLeavesTheBankAsItWas) {
    FaultEnv counting;
    const int points = testsupport::pointsReached(counting, [&] {
        RecordStore store(m_dir.path(), {.env = &counting});
        EXPECT_TRUE(upgrade(store));
    });
    int failures = 0;
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE("failing point " + std::to_string(k) + " of " + std::to_string(points));
        testsupport::writeFile(file(), m_before);
        FaultEnv faults;
        int seen = 0;
        faults.setHook([&seen, k](std::string_view) { return ++seen != k; });
        RecordStore store(m_dir.path(), {.env = &faults});
        // An upgrade that still succeeds must leave the whole bank upgraded.
        if (upgrade(store)) {
            expectUpgraded();
            continue;
        }
        ++failures;
        EXPECT_EQ(fileBytes(file()), m_before);
    }
    EXPECT_GT(failures, 0);
}

// Kills the process at each point in turn. The bank read afterwards must be either the old one,
// with its pictures in the records, or the fully upgraded one, and both must occur across the
// rounds.
TEST_F(BankUpgrade, AnUpgradeKilledAtAnyStepLeavesTheOldBankOrTheNewOne) {
    FaultEnv counting;
    const int points = testsupport::pointsReached(counting, [&] {
        RecordStore store(m_dir.path(), {.env = &counting});
        EXPECT_TRUE(upgrade(store));
    });
    std::set<int> versions;
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE("killed at point " + std::to_string(k) + " of " + std::to_string(points));
        testsupport::writeFile(file(), m_before);
        FaultEnv faults;
        ASSERT_TRUE(testsupport::killedAtPoint(faults, k, [&] {
            RecordStore store(m_dir.path(), {.env = &faults});
            static_cast<void>(upgrade(store));
        }));
        const Seen seen = seenNow();
        versions.insert(seen.version);
        if (seen.version == tables::kBankPicturesInRecords) {
            EXPECT_FALSE(seen.apart);
            EXPECT_EQ(seen.records, m_records);
        } else {
            expectUpgraded();
        }
    }
    EXPECT_EQ(versions,
              (std::set<int>{tables::kBankPicturesInRecords, tables::kBankPicturesApart}));
}

}  // namespace
}  // namespace store
