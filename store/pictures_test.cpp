// Pictures kept apart from the records (store/pictures.h): the file a bank
// is, copies that share a bank's pictures, sessions that see the bank as it
// was, compaction, and what renumbering and moves write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/pictures.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::Question;
using testsupport::TempDir;
using Pictures = std::vector<Bytes>;

// The bank's table name and the name of a session's working copy of it. Compaction and the
// working-copy tests open both by these names.
constexpr std::string_view kBank = "jiaxiao";
constexpr std::string_view kWorking = "jiaxiao_tmp";
const std::string kPicture(tables::field::kPicture);
const std::string kCategory(tables::field::kCategory);

// Gives the same bytes for the same seed and size, so a test can regenerate a picture to compare
// against. Each mt19937 output is cut to its low byte.
Bytes noise(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// InRecords builds the bank with createTable from tables::bankLayout(). Apart builds it by kind
// with createTableOfKind, which PictureFile shows gives a file whose layout table reads "bank 2".
enum class Layout { InRecords, Apart };

// Bank `name` of `layout` holding one question per picture, in order.
bool makeBank(RecordStore& store, std::string_view name, const Pictures& pictures,
              Layout layout = Layout::Apart) {
    const bool created = layout == Layout::Apart ? store.createTableOfKind(name, tables::kBankKind)
                                                 : store.createTable(name, tables::bankLayout());
    if (!created || !store.openTable(name))
        return false;
    // All appends commit together. A failed append returns with the transaction uncommitted.
    Transaction transaction(store);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Question question;
        question.text = "q" + std::to_string(i + 1);
        question.picture = pictures[i];
        // Categories cycle 1, 2, 3, 1, 2, 3. With six pictures p0..p5, categories 1 or 3 pick p0,
        // p2, p3 and p5, and sorting by category gives p0, p3, p1, p4, p2, p5.
        question.category = static_cast<int>(i % 3) + 1;
        if (!store.appendRecord(testsupport::record(question, static_cast<double>(i + 1))))
            return false;
    }
    const bool committed = transaction.commit();
    // Closed so that each test opens the bank itself.
    store.closeTable(name);
    return committed;
}

// The pictures of table `name`, record by record, as a store opened afresh
// on `directory` reads them.
Pictures picturesOf(const std::filesystem::path& directory, std::string_view name) {
    // A separate store on the same directory reads only what has been committed, and resolves a
    // copy's picture home afresh. A table that cannot be opened reads as no pictures.
    RecordStore store(directory);
    Pictures pictures;
    if (!store.openTable(name))
        return pictures;
    for (const auto& row : store.readRows({kPicture}))
        pictures.push_back(row.front().bytes());
    return pictures;
}

// Answers of SQLite itself on a table file, as any SQLite tool sees it.
class SqliteFile {
public:
    // Plain SQLite, read-only and apart from RecordStore, so tests see the file as stored. If the
    // open fails, each statement fails to prepare, and the queries return their empty or -1
    // results.
    explicit SqliteFile(const std::filesystem::path& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~SqliteFile() { sqlite3_close(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // The first column of every row of `sql`, as blobs (NULL: nullopt).
    std::vector<std::optional<Bytes>> blobs(const std::string& sql) {
        std::vector<std::optional<Bytes>> result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return result;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // NULL is told apart from an empty blob. The LEFT JOIN in PictureFile yields NULL
            // where a reference matches no picture, while the record itself holds an empty blob.
            if (sqlite3_column_type(statement, 0) == SQLITE_NULL) {
                result.emplace_back();
                continue;
            }
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 0));
            // A zero-length blob still builds an empty Bytes, which differs from nullopt.
            result.emplace_back(Bytes(data, data + sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return result;
    }
    // The first column of the first row, as an integer. It is -1 when the statement fails or
    // yields no row, for example on a file without a pictures table.
    std::int64_t number(const std::string& sql) {
        std::int64_t result = -1;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return result;
    }
    // The first column of the first row, as text. It is empty when the statement fails, yields no
    // row or yields NULL.
    std::string text(const std::string& sql) {
        std::string result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// The number of rows in the file's pictures table, or -1 when the file has no such table.
std::int64_t picturesKept(const std::filesystem::path& file) {
    return SqliteFile(file).number("SELECT count(*) FROM pictures");
}

// ---- The file ----

TEST(PictureFile, ABankKeepsEachPictureOnceAndAnySqliteToolReadsEveryField) {
    TempDir dir;
    RecordStore store(dir.path());
    const Bytes p = noise(1, 5000);
    const Bytes q = noise(2, 7000);
    ASSERT_TRUE(makeBank(store, kBank, {p, p, {}, q}));
    const auto file = store.tablePath(kBank);

    SqliteFile sqlite(file);
    // The pictures {p, p, none, q} give four records but two kept pictures: p is kept once, and no
    // picture keeps nothing.
    EXPECT_EQ(sqlite.number("SELECT count(*) FROM records"), 4);
    EXPECT_EQ(sqlite.number("SELECT count(*) FROM pictures"), 2);
    // The record holds the hash, or nothing for no picture.
    EXPECT_EQ(sqlite.blobs("SELECT 图片 FROM records ORDER BY rowid"),
              (std::vector<std::optional<Bytes>>{pictureReference(p), pictureReference(p), Bytes(),
                                                 pictureReference(q)}));
    // Joining each record's reference to the pictures table turns it back into bytes. The empty
    // reference matches no row, so it reads as NULL.
    EXPECT_EQ(sqlite.blobs("SELECT pictures.bytes FROM records LEFT JOIN pictures ON "
                           "pictures.hash = records.图片 ORDER BY records.rowid"),
              (std::vector<std::optional<Bytes>>{p, p, std::nullopt, q}));
    EXPECT_EQ(sqlite.text("SELECT kind || ' ' || version FROM layout"), "bank 2");
    EXPECT_EQ(testsupport::integrityOf(file), "ok");

    // Through RecordStore, the byte field reads as picture bytes, not as the reference stored in
    // the file.
    EXPECT_EQ(picturesOf(dir.path(), kBank), (Pictures{p, p, {}, q}));
    ASSERT_TRUE(store.openTable(kBank));
    ASSERT_TRUE(store.goTo(4));
    EXPECT_EQ(store.readBytes(kPicture), q);
    EXPECT_TRUE(store.pictureKeeping().apart);
    EXPECT_TRUE(store.pictureKeeping().ownHome);
}

// ---- The same contract in both layouts ----

class PictureLayouts : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
        // Each parameter builds {p, p, none, q} in its layout, so every assertion below checks
        // both layouts against the same contract.
        ASSERT_TRUE(makeBank(m_store, kBank, {m_p, m_p, {}, m_q}, GetParam()));
    }

    TempDir m_dir;
    RecordStore m_store{m_dir.path()};
    const Bytes m_p = noise(1, 3000);
    const Bytes m_q = noise(2, 4000);
    const Bytes m_r = noise(3, 5000);
};

TEST_P(PictureLayouts, EveryOperationReadsWritesComparesAndCopiesThePictureBytes) {
    ASSERT_TRUE(m_store.openTable(kBank));
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals(kPicture, m_p)), 2);
    // Two records differ from p: q and the empty picture. Comparisons are made on picture bytes in
    // both layouts.
    EXPECT_EQ(m_store.countWhere(Condition::fieldNotEquals(kPicture, m_p)), 2);
    EXPECT_EQ(m_store.countWhere(Condition::fieldEquals(kPicture, Bytes())), 1);
    EXPECT_EQ(m_store.countEach({Condition::fieldEquals(kPicture, m_q)}),
              std::vector<std::int64_t>{1});
    EXPECT_TRUE(m_store.findNext(Condition::fieldEquals(kPicture, m_q)));
    EXPECT_EQ(m_store.recordNumber(), 4);

    // Trace from {p, p, none, q}. Writing r to record 3 gives {p, p, r, q}, and writeRecord puts r
    // there again. Appending q gives {p, p, r, q, q}, and inserting r at 0 puts it in front: {r,
    // p, p, r, q, q}.
    ASSERT_TRUE(m_store.goTo(3));
    ASSERT_TRUE(m_store.writeFields({{kPicture, m_r}}));
    ASSERT_TRUE(m_store.writeRecord({std::nullopt, std::nullopt, std::nullopt, std::nullopt, m_r}));
    ASSERT_TRUE(m_store.appendRecord(testsupport::record({.picture = m_q}, 5)));
    ASSERT_TRUE(m_store.insertRecord(0, testsupport::record({.picture = m_r}, 0)));
    EXPECT_EQ(picturesOf(m_dir.path(), kBank), (Pictures{m_r, m_p, m_p, m_r, m_q, m_q}));
    {
        // A rolled back write leaves no picture behind.
        Transaction transaction(m_store);
        // The transaction is never committed, so once its scope ends, record 1 must read r again
        // and not the noise written here.
        ASSERT_TRUE(m_store.goTo(1));
        ASSERT_TRUE(m_store.writeFields({{kPicture, noise(9, 100)}}));
    }
    ASSERT_TRUE(m_store.goTo(1));
    EXPECT_EQ(m_store.readBytes(kPicture), m_r);

    const auto withQ = Condition::fieldEquals(kPicture, m_q);
    // These copy from the bank as the selected table. After openTable("work"), "work" is the
    // target of appendFrom and insertFrom until selectTable switches back.
    ASSERT_TRUE(m_store.copyRecords("some", withQ));
    ASSERT_TRUE(m_store.sortInto("sorted", tables::field::kCategory));
    // Record numbers count from 1: record 6 is q and record 1 is r, which gives {q, r, q}.
    ASSERT_TRUE(m_store.copyInOrder("order", {6, 1, 6}));
    ASSERT_TRUE(m_store.copyStructure("work"));
    ASSERT_TRUE(m_store.openTable("work"));
    ASSERT_TRUE(m_store.appendFrom(kBank, withQ));
    // "work" starts empty and gets {q, q} from appendFrom. Inserting the bank's record 2 at 0 puts
    // p in front: {p, q, q}.
    ASSERT_TRUE(m_store.insertFrom(0, kBank, Condition::recordNumber(Compare::Equal, 2)));
    EXPECT_EQ(picturesOf(m_dir.path(), "some"), (Pictures{m_q, m_q}));
    EXPECT_EQ(picturesOf(m_dir.path(), "order"), (Pictures{m_q, m_r, m_q}));
    EXPECT_EQ(picturesOf(m_dir.path(), "work"), (Pictures{m_p, m_q, m_q}));
    EXPECT_EQ(picturesOf(m_dir.path(), "sorted").size(), 6u);

    ASSERT_TRUE(m_store.selectTable(kBank));
    // Removing both p records from {r, p, p, r, q, q} leaves {r, r, q, q}.
    ASSERT_TRUE(m_store.removeWhere(Condition::fieldEquals(kPicture, m_p)));
    EXPECT_EQ(picturesOf(m_dir.path(), kBank), (Pictures{m_r, m_r, m_q, m_q}));
}

// Names each instantiation's tests by its layout.
std::string layoutName(const ::testing::TestParamInfo<Layout>& layout) {
    return layout.param == Layout::Apart ? "Apart" : "InRecords";
}

INSTANTIATE_TEST_SUITE_P(Layouts, PictureLayouts,
                         ::testing::Values(Layout::InRecords, Layout::Apart), layoutName);

// ---- Copies that share the bank's pictures ----

class SharedPictures : public ::testing::Test {
protected:
    // Pictures large enough that a copy holding any of them shows in its size.
    static constexpr std::size_t kLarge = 256 * 1024;

    void SetUp() override {
        for (unsigned i = 0; i < 6; ++i)
            m_pictures.push_back(noise(i, kLarge));
        ASSERT_TRUE(makeBank(m_store, kBank, m_pictures));
        ASSERT_TRUE(m_store.openTable(kBank));
    }
    std::filesystem::path file(std::string_view name) const { return m_store.tablePath(name); }
    // What `name` names as its picture home; "" when it is its own.
    std::string homeOf(std::string_view name) const {
        // Reads the home a copy records. This is also "" when the file has no picture_source row.
        return SqliteFile(file(name)).text("SELECT name FROM picture_source");
    }
    bool holdsNoPictureBytes(std::string_view name) const {
        // Both checks are needed. An empty pictures table alone would miss picture bytes held in
        // the records themselves, and a file smaller than one kLarge picture cannot hold any of
        // them.
        return picturesKept(file(name)) == 0 && std::filesystem::file_size(file(name)) < kLarge;
    }

    TempDir m_dir;
    RecordStore m_store{m_dir.path()};
    Pictures m_pictures;
};

TEST_F(SharedPictures, EveryCopyOfABankHoldsReferencesAndReadsTheBanksPictures) {
    const auto odd = Condition::fieldEquals(kCategory, 1) || Condition::fieldEquals(kCategory, 3);
    struct Copy {
        const char* name;
        std::function<bool(RecordStore&)> make;
        Pictures expected;
    };
    const auto& p = m_pictures;
    const std::vector<Copy> copies = {
        {"whole", [](RecordStore& s) { return s.copyRecords("whole"); }, p},
        {"some",
         [&](RecordStore& s) { return s.copyRecords("some", odd); },
         {p[0], p[2], p[3], p[5]}},
        {"sorted",
         [](RecordStore& s) { return s.sortInto("sorted", tables::field::kCategory); },
         {p[0], p[3], p[1], p[4], p[2], p[5]}},
        {"order",
         [](RecordStore& s) {
             // Picks records 5, 2 and 5, that is p4, p1 and p4.
             return s.copyInOrder("order", {5, 2, 5});
         },
         {p[4], p[1], p[4]}},
        {"appended",
         [&](RecordStore& s) {
             // appendFrom gives {p0, p2, p3, p5}. insertFrom(1, ...) puts the even-category
             // records p1 and p4 after record 1, which gives {p0, p1, p4, p2, p3, p5}.
             return s.copyStructure("appended") && s.openTable("appended") &&
                    s.appendFrom(kBank, odd) && s.insertFrom(1, kBank, !odd);
         },
         {p[0], p[1], p[4], p[2], p[3], p[5]}},
        // A copy of a copy names the bank, not the copy.
        {"again",
         [](RecordStore& s) {
             // "again" is copied from the copy "first" and keeps records 1 and 2, yet its home
             // must still be the bank.
             return s.copyRecords("first") && s.openTable("first") &&
                    s.copyRecords("again", Condition::recordNumber(Compare::Less, 3));
         },
         {p[0], p[1]}},
    };
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.name);
        // Each make may leave another table open, so the bank is reopened before each copy.
        ASSERT_TRUE(m_store.openTable(kBank));
        ASSERT_TRUE(copy.make(m_store));
        // Closed so that plain SQLite and a fresh store read what was written.
        m_store.closeAllTables();
        EXPECT_TRUE(holdsNoPictureBytes(copy.name));
        EXPECT_EQ(homeOf(copy.name), kBank);
        EXPECT_EQ(picturesOf(m_dir.path(), copy.name), copy.expected);
    }
}

TEST_F(SharedPictures, PicturesTheBankLacksStayWithTheCopyAndTravelWithItsRecords) {
    ASSERT_TRUE(m_store.copyRecords(kWorking));
    ASSERT_TRUE(m_store.openTable(kWorking));
    const Bytes added = noise(99, 5000);
    ASSERT_TRUE(m_store.goTo(1));
    // The bank already holds picture 3, so the copy refers to the bank's and keeps nothing itself.
    ASSERT_TRUE(m_store.writeFields({{kPicture, m_pictures[3]}}));
    EXPECT_EQ(picturesKept(file(kWorking)), 0);
    ASSERT_TRUE(m_store.goTo(2));
    // The bank lacks this picture, so the working copy keeps it in its own pictures table.
    ASSERT_TRUE(m_store.writeFields({{kPicture, added}}));
    EXPECT_EQ(picturesKept(file(kWorking)), 1);

    // Whole (the file as it stands), filtered (inside SQLite) and from inside
    // a write (record by record): each copy can show it.
    ASSERT_TRUE(m_store.copyRecords("whole"));
    ASSERT_TRUE(m_store.copyRecords("second", Condition::recordNumber(Compare::Equal, 2)));
    {
        Transaction transaction(m_store);
        ASSERT_TRUE(m_store.goTo(6));
        ASSERT_TRUE(m_store.writeFields({{std::string(tables::field::kAnswer), "A"}}));
        // The copy is made inside an uncommitted write on the working copy. It must still carry
        // the picture the working copy keeps.
        ASSERT_TRUE(m_store.copyInOrder("order", {2}));
    }
    for (const char* copy : {"whole", "second", "order"}) {
        SCOPED_TRACE(copy);
        const auto pictures = picturesOf(m_dir.path(), copy);
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), added), pictures.end());
    }

    // Pasted into the bank, it becomes the bank's.
    ASSERT_TRUE(m_store.openTable(kBank));
    // Records 1 and 2 of the working copy, {p3, added}, go in front of the bank. The working
    // copy's file is then removed, so the bank can only read "added" if it took the bytes in.
    // Seven pictures are then kept: the six originals plus "added", since p3 was held already.
    ASSERT_TRUE(m_store.insertFrom(0, kWorking, Condition::recordNumber(Compare::Less, 3)));
    m_store.closeAllTables();
    ASSERT_TRUE(std::filesystem::remove(file(kWorking)));
    EXPECT_EQ(picturesOf(m_dir.path(), kBank)[1], added);
    EXPECT_EQ(picturesKept(file(kBank)), 7);
}

TEST_F(SharedPictures, ACopyThatCannotShareKeepsThePicturesItself) {
    const Bytes uncommitted = noise(77, 3000);
    {
        // Only the bank's own connection sees a picture it has not committed.
        Transaction transaction(m_store);
        // The write goes to the current record of the bank, which SetUp opened.
        ASSERT_TRUE(m_store.writeFields({{kPicture, uncommitted}}));
        // "during" cannot find this picture among the bank's committed pictures. After the
        // transaction rolls back, it must still read the picture, so it keeps the bytes itself.
        ASSERT_TRUE(m_store.copyRecords("during", Condition::recordNumber(Compare::Equal, 1)));
    }
    EXPECT_EQ(picturesOf(m_dir.path(), "during"), Pictures{uncommitted});

    // Copies that must stand alone, from a copy that shares.
    ASSERT_TRUE(m_store.copyRecords(kWorking));
    ASSERT_TRUE(m_store.openTable(kWorking));
    // copyStandalone is made from a copy that shares. Once the bank's file is removed below,
    // "backup" and "part" still read every picture, so they hold the bytes themselves.
    ASSERT_TRUE(m_store.copyStandalone("backup"));
    ASSERT_TRUE(m_store.copyStandalone("part", Condition::recordNumber(Compare::Equal, 2)));

    // A copy over the bank's own file cannot find them in the file it replaces.
    ASSERT_TRUE(m_store.copyRecords(kBank, Condition::recordNumber(Compare::Greater, 4)));
    EXPECT_EQ(homeOf(kBank), "");
    EXPECT_EQ(picturesOf(m_dir.path(), kBank), (Pictures{m_pictures[4], m_pictures[5]}));

    m_store.closeAllTables();
    ASSERT_TRUE(std::filesystem::remove(file(kBank)));
    EXPECT_EQ(picturesOf(m_dir.path(), "backup"), m_pictures);
    EXPECT_EQ(picturesOf(m_dir.path(), "part"), Pictures{m_pictures[1]});
}

// ---- Sessions and compaction ----

// An Env whose clock the test sets.
class ClockEnv : public EnvWrapper {
public:
    ClockEnv() : EnvWrapper(Env::standard()) {}
    // The store given this Env takes its time from now(). This clock starts at construction and
    // moves only through advance(), which is how these tests step past kUnreferencedPictureGrace.
    std::chrono::system_clock::time_point now() override { return m_now; }
    void advance(std::chrono::hours hours) { m_now += hours; }

private:
    std::chrono::system_clock::time_point m_now = std::chrono::system_clock::now();
};

class Compaction : public ::testing::Test {
protected:
    void SetUp() override {
        // The bank holds {p, q, q}, and the working copy made here still references p after
        // unreferenceP removes record 1 from the bank.
        ASSERT_TRUE(makeBank(m_store, kBank, {m_p, m_q, m_q}));
        // A session starts: its working copy.
        ASSERT_TRUE(m_store.openTable(kBank));
        ASSERT_TRUE(m_store.copyRecords(kWorking));
        m_store.closeAllTables();
    }
    // The editor takes the first question's picture out of the bank.
    void unreferenceP() {
        RecordStore editor(m_dir.path());
        ASSERT_TRUE(editor.openTable(kBank));
        ASSERT_TRUE(editor.removeWhere(Condition::recordNumber(Compare::Equal, 1)));
    }
    bool compact() { return m_store.compactPictures(kBank); }
    std::int64_t kept() const { return picturesKept(m_store.tablePath(kBank)); }

    // kUnreferencedPictureGrace in hours, 24 * 7 = 168.
    static constexpr auto kGrace =
        std::chrono::duration_cast<std::chrono::hours>(kUnreferencedPictureGrace);
    static constexpr std::chrono::hours kHour{1};

    TempDir m_dir;
    ClockEnv m_clock;
    RecordStore m_store{m_dir.path(), {.env = &m_clock}};
    const Bytes m_p = noise(1, 3000);
    const Bytes m_q = noise(2, 3000);
};

TEST_F(Compaction, ASessionSeesItsPicturesUntilTheyHaveBeenUnreferencedLongerThanTheGrace) {
    unreferenceP();
    // The first compaction finds p unreferenced. 167 hours later a second compaction still keeps
    // both pictures, and the working copy still reads p.
    ASSERT_TRUE(compact());
    m_clock.advance(kGrace - kHour);
    ASSERT_TRUE(compact());
    EXPECT_EQ(kept(), 2);
    EXPECT_EQ(picturesOf(m_dir.path(), kWorking), (Pictures{m_p, m_q, m_q}));

    // Now 169 hours have passed, more than the grace, so p is removed. The working copy's first
    // record then reads as no picture, and the bank reads {q, q}.
    m_clock.advance(2 * kHour);
    ASSERT_TRUE(compact());
    EXPECT_EQ(kept(), 1);
    EXPECT_EQ(picturesOf(m_dir.path(), kWorking), (Pictures{{}, m_q, m_q}));
    EXPECT_EQ(picturesOf(m_dir.path(), kBank), (Pictures{m_q, m_q}));
}

TEST_F(Compaction, APictureReferencedAgainStartsItsGraceAfresh) {
    // The session's copy still references P: pasting it back references it.
    struct Again {
        const char* name;
        std::function<bool(RecordStore&)> reference;
    };
    const std::vector<Again> ways = {
        {"appended",
         [&](RecordStore& s) { return s.appendRecord(testsupport::record({.picture = m_p}, 9)); }},
        {"written",
         [&](RecordStore& s) {
             return s.writeFields({{kPicture, m_p}});
         }},
        {"pasted",
         [](RecordStore& s) {
             return s.insertFrom(0, kWorking, Condition::recordNumber(Compare::Equal, 1));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        SetUp();
        unreferenceP();
        ASSERT_TRUE(compact());
        m_clock.advance(kGrace / 2);
        {
            RecordStore editor(m_dir.path());
            ASSERT_TRUE(editor.openTable(kBank));
            // p is referenced again halfway through the grace. A new working copy is taken with
            // the reference, then the bank drops p again.
            ASSERT_TRUE(way.reference(editor));
            // A session starting now copies the reference; then it goes again.
            ASSERT_TRUE(editor.copyRecords(kWorking));
            ASSERT_TRUE(editor.removeWhere(Condition::fieldEquals(kPicture, m_p)));
        }
        // An hour past the first grace p must still be kept, because it was referenced meanwhile.
        // The new session finds p in its one record, and p goes only a whole grace later.
        m_clock.advance(kGrace / 2 + kHour);
        ASSERT_TRUE(compact());
        EXPECT_EQ(kept(), 2);
        const auto session = picturesOf(m_dir.path(), kWorking);
        EXPECT_EQ(std::count(session.begin(), session.end(), m_p), 1);
        m_clock.advance(kGrace);
        ASSERT_TRUE(compact());
        EXPECT_EQ(kept(), 1);
    }
}

TEST_F(Compaction, AFailureAtAnyStepLeavesThePicturesAsTheyWere) {
    unreferenceP();
    ASSERT_TRUE(compact());
    // p is now past its grace, so a successful compaction removes it. The bank file is saved so
    // each run below starts from the same bytes.
    m_clock.advance(kGrace + kHour);
    const std::string before = testsupport::readFile(m_store.tablePath(kBank));
    FaultEnv counting(m_clock);
    // A run without faults counts the fault points a successful compaction reaches. The FaultEnv
    // wraps the test clock, so p is past its grace there too.
    const int points = [&] {
        RecordStore store(m_dir.path(), {.env = &counting});
        EXPECT_TRUE(store.compactPictures(kBank));
        return counting.pointsReached();
    }();
    int failures = 0;
    for (int k = 1; k <= points; ++k) {
        SCOPED_TRACE("failing point " + std::to_string(k));
        testsupport::writeFile(m_store.tablePath(kBank), before);
        FaultEnv faults(m_clock);
        int seen = 0;
        // The hook fails only the k-th point it reaches. A compaction that still succeeds must
        // have removed p; a failed one must leave the bank's file byte for byte as it was.
        faults.setHook([&seen, k](std::string_view) { return ++seen != k; });
        RecordStore store(m_dir.path(), {.env = &faults});
        if (store.compactPictures(kBank)) {
            EXPECT_EQ(kept(), 1);
            continue;
        }
        ++failures;
        EXPECT_EQ(testsupport::readFile(m_store.tablePath(kBank)), before);
    }
    // At least one injected fault must make compaction fail, or the loop would check nothing.
    EXPECT_GT(failures, 0);
}

TEST_F(Compaction, TablesWithoutPicturesApartOrATransactionAreRefused) {
    ASSERT_TRUE(makeBank(m_store, "old", {m_p}, Layout::InRecords));
    Status why;
    // A bank whose records hold the bytes themselves has no pictures to compact.
    EXPECT_FALSE(m_store.compactPictures("old", &why));
    EXPECT_EQ(why.code(), Status::Code::InvalidArgument);
    Transaction transaction(m_store);
    // An open transaction makes the same call fail with InvalidArgument.
    EXPECT_FALSE(m_store.compactPictures(kBank, &why));
    EXPECT_EQ(why.code(), Status::Code::InvalidArgument);
}

TEST(Sessions, ASessionSeesTheBankAsItWasWhenItStartedWhateverIsEditedMeanwhile) {
    TempDir dir;
    RecordStore client(dir.path());
    const Pictures before = {noise(1, 4000), noise(2, 4000), {}};
    ASSERT_TRUE(makeBank(client, kBank, before));
    ASSERT_TRUE(client.openTable(kBank));
    ASSERT_TRUE(client.copyRecords(kWorking));
    ASSERT_TRUE(client.openTable(kWorking));

    {
        RecordStore editor(dir.path());
        ASSERT_TRUE(editor.openTable(kBank));
        // The editor writes a new picture to record 1, removes record 2, renumbers and compacts.
        // None of this reaches the client's working copy, which must still read the three pictures
        // as they were, the empty one included.
        ASSERT_TRUE(editor.writeFields({{kPicture, noise(3, 4000)}}));
        ASSERT_TRUE(editor.removeWhere(Condition::recordNumber(Compare::Equal, 2)));
        ASSERT_TRUE(editor.numberRecords(tables::field::kSerial));
        ASSERT_TRUE(editor.compactPictures(kBank));
    }
    Pictures seen;
    for (client.goFirst(); !client.atEnd(); client.skip())
        seen.push_back(client.readBytes(kPicture));
    EXPECT_EQ(seen, before);
}

// ---- What renumbering and moves write ----

struct Move {
    const char* name;
    std::function<bool(RecordStore&)> run;
};

// Each move runs on the 20-question bank that pagesWritten builds.
const Move kMoves[] = {
    {"RenumberAfterAnInsertInFront",
     [](RecordStore& s) {
         return s.insertRecord(0, {Value(0)}) && s.numberRecords(tables::field::kSerial);
     }},
    {"InsertNearTheStart", [](RecordStore& s) { return s.insertRecord(1, {Value(2)}); }},
    {"InsertMidBank", [](RecordStore& s) { return s.insertRecord(10, {Value(11)}); }},
    {"RemoveOneAndSendTheFirstBack",
     [](RecordStore& s) {
         return s.removeWhere(Condition::recordNumber(Compare::Equal, 2),
                              Condition::recordNumber(Compare::Equal, 1));
     }},
};

// Each Move in kMoves is a parameter. testsupport::ByName names each test.
class WhatMovesWrite : public ::testing::TestWithParam<Move> {};

// The pages of one picture.
constexpr int kPicturePages = 64;

// Writes SQLite makes (database and journal) while `move` runs on a bank of
// 20 questions, each with a picture of kPicturePages pages.
int pagesWritten(Layout layout, const Move& move) {
    TempDir dir;
    FaultEnv counting;
    RecordStore store(dir.path(), {.env = &counting});
    Pictures pictures;
    // Each picture is kPicturePages * 4096 = 262144 bytes.
    for (unsigned i = 0; i < 20; ++i)
        pictures.push_back(noise(i, kPicturePages * 4096));
    if (!makeBank(store, kBank, pictures, layout) || !store.openTable(kBank))
        return -1;
    int writes = 0;
    // The hook is set only after the bank is built, so only the move and its commit are counted.
    // It returns true, so no write is failed.
    counting.setHook([&writes](std::string_view point) {
        writes += point == points::kFileWrite;
        return true;
    });
    Transaction transaction(store);
    if (!move.run(store) || !transaction.commit())
        return -1;
    return writes;
}

TEST_P(WhatMovesWrite, NoPictureBytesOnceThePicturesAreApart) {
    const int apart = pagesWritten(Layout::Apart, GetParam());
    ASSERT_GE(apart, 0);
    // With pictures apart, a move writes fewer times than one picture has pages. With the pictures
    // in the records, the same move must write more, which shows the measure does count picture
    // bytes.
    EXPECT_LT(apart, kPicturePages);
    // The measure sees picture bytes where the records hold them.
    EXPECT_GT(pagesWritten(Layout::InRecords, GetParam()), kPicturePages);
}

INSTANTIATE_TEST_SUITE_P(Moves, WhatMovesWrite, ::testing::ValuesIn(kMoves), testsupport::ByName());

}  // namespace
}  // namespace store
