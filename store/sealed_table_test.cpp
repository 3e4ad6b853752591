/*
 * Tests for a table created with a password: it opens only with that password, its file shows
 * neither its content nor the SQLite header, any flipped or cut byte makes it unreadable, and
 * copies stay sealed. The fixture creates "reg" sealed with one admin record and closes it, so
 * every test starts from the file alone. A second, parameterised group runs each kind of write
 * once while replacing the file is made to fail, checks that memory and disk both still hold the
 * old rows, then runs the same write again and expects it to go through.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::TempDir;

// Every test that expects success opens "reg" with this password.
constexpr std::string_view kPassword = tables::kAccessPassword;

class SealedTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.createTable("reg", tables::userLayout(), kPassword));
        ASSERT_TRUE(m_store.openTable("reg", kPassword));
        ASSERT_TRUE(m_store.appendRecord(testsupport::admin()));
        // Nothing stays open or cached in m_store, so each test reads the sealed file afresh.
        m_store.closeAllTables();
    }

    // The raw bytes as on disk, read in binary mode so no byte is translated.
    std::vector<char> fileBytes() {
        std::ifstream in(m_store.tablePath("reg"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::vector<char>& bytes) {
        // trunc matters for the truncated case: without it the old tail bytes would remain past
        // the shorter image.
        std::ofstream out(m_store.tablePath("reg"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    TempDir m_dir;
    FaultEnv m_faults;
    RecordStore m_store{m_dir.path(), {.env = &m_faults}};
};

TEST_F(SealedTableTest, OpensOnlyWithItsPasswordAndHidesItsContent) {
    EXPECT_FALSE(m_store.openTable("reg"));
    EXPECT_FALSE(m_store.openTable("reg", "wrong"));
    EXPECT_FALSE(m_store.openTable("reg", "pzk_murelt"));
    const auto bytes = fileBytes();
    const std::string text(bytes.begin(), bytes.end());
    // Neither the stored secret nor the SQLite header text appears in the bytes, so the file is
    // not a plain database with readable values.
    EXPECT_EQ(text.find(testsupport::kAdminPassword), std::string::npos);
    EXPECT_EQ(text.find("SQLite format"), std::string::npos);

    RecordStore fresh(m_dir.path());  // no cached key
    ASSERT_TRUE(fresh.openTable("reg", kPassword));
    EXPECT_EQ(fresh.readText("密码"), testsupport::kAdminPassword);
}

TEST_F(SealedTableTest, WritesPersistSealedAndAreSeenByOthers) {
    RecordStore other(m_dir.path());
    ASSERT_TRUE(other.openTable("reg", kPassword));
    ASSERT_TRUE(m_store.openTable("reg", kPassword));
    ASSERT_TRUE(m_store.writeFields({{"密码", "new-secret"}}));
    // The other store, opened before the write, sees the new value without reopening.
    EXPECT_EQ(other.readText("密码"), "new-secret");
    m_store.closeAllTables();

    RecordStore fresh(m_dir.path());
    ASSERT_TRUE(fresh.openTable("reg", kPassword));
    EXPECT_EQ(fresh.readText("密码"), "new-secret");
    // Copies of a sealed table are sealed too.
    ASSERT_TRUE(fresh.copyRecords("reg_copy"));
    EXPECT_FALSE(fresh.openTable("reg_copy"));
    ASSERT_TRUE(fresh.openTable("reg_copy", kPassword));
    EXPECT_EQ(fresh.recordCount(), 1);
}

TEST_F(SealedTableTest, AnyChangedByteMakesTheFileUnreadable) {
    const auto original = fileBytes();
    // Offsets run from near the start to the last byte; each try flips the lowest bit of one byte
    // in a fresh copy, so it is always a single-byte change.
    for (std::size_t at : {std::size_t{3}, std::size_t{10}, std::size_t{20}, std::size_t{45},
                           original.size() / 2, original.size() - 1}) {
        auto tampered = original;
        tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
        writeBytes(tampered);
        RecordStore fresh(m_dir.path());
        // A new store for each offset, so nothing from an earlier try can stand in for the file.
        EXPECT_FALSE(fresh.openTable("reg", kPassword)) << "byte " << at;
    }
    // Cutting the last five bytes must fail as well; writing the original back must then open
    // again, showing the failures came from the changed bytes.
    auto truncated = original;
    truncated.resize(original.size() - 5);
    writeBytes(truncated);
    EXPECT_FALSE(m_store.openTable("reg", kPassword));
    writeBytes(original);
    EXPECT_TRUE(m_store.openTable("reg", kPassword));
}

TEST_F(SealedTableTest, APlainTableIsNotTakenForASealedOne) {
    ASSERT_TRUE(m_store.createTable("plain", tables::userLayout()));
    // A password given for a plain table makes the open fail rather than being ignored.
    EXPECT_FALSE(m_store.openTable("plain", kPassword));
    EXPECT_TRUE(m_store.openTable("plain"));
}

// Writes to a sealed table, each tried once while the new image cannot
// replace the file and once more after.
struct SealedWrite {
    const char* name;
    // A plain function pointer: the lambdas below capture nothing and read the globals that
    // follow.
    bool (*run)(RecordStore& store);
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const SealedWrite& write, std::ostream* out) {
    *out << write.name;
}

const std::string kNewPassword = "changed";
const std::string kPasswordField(tables::field::kPassword);

const SealedWrite kSealedWrites[] = {
    {"WriteFields",
     [](RecordStore& s) {
         return s.writeFields({{kPasswordField, kNewPassword}});
     }},
    {"WriteFieldsOfAllRecords",
     [](RecordStore& s) {
         return s.writeFields(true, {{kPasswordField, kNewPassword}});
     }},
    {"AppendRecord",
     [](RecordStore& s) { return s.appendRecord(testsupport::user("guest", kNewPassword)); }},
    {"InsertRecord",
     [](RecordStore& s) { return s.insertRecord(0, testsupport::user("guest", kNewPassword)); }},
    {"Purge",
     [](RecordStore& s) {
         // With no condition the current record is marked, then purge removes it.
         s.markDeleted();
         return s.purge();
     }},
    {"RemoveWhere",
     [](RecordStore& s) { return s.removeWhere(Condition::recordNumber(Compare::Equal, 1)); }},
    {"TransactionCommit",
     [](RecordStore& s) {
         // commit() is reached only when both writes succeeded.
         Transaction transaction(s);
         return s.writeFields({{kPasswordField, kNewPassword}}) &&
                s.appendRecord(testsupport::user("guest", kNewPassword)) && transaction.commit();
     }},
};

class SealedWriteFailure : public SealedTableTest,
                           public ::testing::WithParamInterface<SealedWrite> {
protected:
    // Every field of this layout is text.
    std::vector<std::vector<std::string>> rows(RecordStore& store) {
        // Every layout field is asked for, so the comparison covers whole rows.
        std::vector<std::string> names;
        for (const auto& field : tables::userLayout())
            names.push_back(field.name);
        std::vector<std::vector<std::string>> result;
        for (const auto& row : store.readRows(names)) {
            result.emplace_back();
            for (const auto& value : row)
                result.back().push_back(value.text());
        }
        return result;
    }
};

// The change must not live on in memory when the file keeps the old image:
// the program would go on showing and using values that are not on disk.
TEST_P(SealedWriteFailure, LeavesWhatTheStoreReadsAsOnDisk) {
    ASSERT_TRUE(m_store.openTable("reg", kPassword));
    // A second record lets count and position be checked; goTo(1) puts the position on the admin
    // record whose password is checked below.
    ASSERT_TRUE(m_store.appendRecord(testsupport::user("teacher", "t-pass")));
    ASSERT_TRUE(m_store.goTo(1));
    const auto before = rows(m_store);

    // Replacing the file with the new sealed image fails, so the write must report false.
    m_faults.failAt(points::kReplace);
    EXPECT_FALSE(GetParam().run(m_store));
    // Clears the fault, so the reads and the retry below run normally.
    m_faults.setHook(nullptr);
    EXPECT_EQ(rows(m_store), before);
    EXPECT_EQ(m_store.recordCount(), 2);
    EXPECT_EQ(m_store.recordNumber(), 1);
    EXPECT_EQ(m_store.readText(kPasswordField), testsupport::kAdminPassword);
    // A new store shares nothing in memory with m_store, so it shows what the file holds.
    RecordStore fresh(m_dir.path());
    ASSERT_TRUE(fresh.openTable("reg", kPassword));
    EXPECT_EQ(rows(fresh), before);

    // Nothing is left half-done: the same write goes through now.
    EXPECT_TRUE(GetParam().run(m_store));
    EXPECT_NE(rows(m_store), before);
    // fresh was opened before the retry, yet sees the same rows: the change reached the file.
    EXPECT_EQ(rows(fresh), rows(m_store));
}

// ByName names each instance after its SealedWrite name.
INSTANTIATE_TEST_SUITE_P(Writes, SealedWriteFailure, ::testing::ValuesIn(kSealedWrites),
                         testsupport::ByName());

}  // namespace
}  // namespace store
