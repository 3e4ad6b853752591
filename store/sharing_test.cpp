// Several stores, and several processes, on the same table files.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "store/fault_env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace store {
namespace {

using testsupport::exitCodeOf;
using testsupport::integrityOf;
using testsupport::makeBank;
using testsupport::numberedQuestions;
using testsupport::question;
using testsupport::spawn;
using testsupport::TempDir;
using testsupport::texts;
using Strings = std::vector<std::string>;

// Whether another process holds a read lock that stops a writer from
// committing to `path` (SQLite's shared lock bytes), asked from a child: a
// process never sees its own locks.
bool anotherProcessHoldsAReadLock(const std::filesystem::path& path) {
    // spawn runs the lambda in a child and exitCodeOf gives its exit code; F_GETLK asks whether a
    // write lock over the range would be blocked, and l_type stays F_UNLCK only if no other
    // process, here the parent, holds a conflicting lock. A failed open also yields 1.
    return exitCodeOf(spawn([&] {
               const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
               struct flock probe {};
               probe.l_type = F_WRLCK;
               probe.l_whence = SEEK_SET;
               probe.l_start = 0x40000000 + 2;  // SQLite's shared range
               probe.l_len = 510;
               return fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? 0
                                                                                              : 1;
           })) == 0;
}

TEST(SharingTest, AWholeCopyHoldsItsReadLockUntilTheCopyIsWhole) {
    // Opening and closing a handle of our own on the source would drop every
    // lock this process holds on it, and a writer could change it mid-copy.
    TempDir dir;
    FaultEnv faults;
    RecordStore store(dir.path(), {.env = &faults});
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(3)));
    ASSERT_TRUE(store.openTable("bank"));
    std::optional<bool> lockedWhileCopying;
    // The hook runs at each fault point; at kCopy, inside the copy, it probes the lock and returns
    // true so the copy goes on.
    faults.setHook([&](std::string_view point) {
        if (point == points::kCopy)
            lockedWhileCopying = anotherProcessHoldsAReadLock(store.tablePath("bank"));
        return true;
    });
    const bool copied = store.copyRecords("copy");
    faults.setHook({});
    ASSERT_TRUE(copied);
    // The optional stays empty if kCopy is never reached, so this also proves the probe ran.
    EXPECT_EQ(lockedWhileCopying, std::optional<bool>(true));
}

TEST(SharingTest, TwoProcessesAppendingAtOnceLoseNothing) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(10)));
    // Two processes of 150 appends each: 10 + 300 records are expected.
    constexpr int kEach = 150;
    auto appendMany = [&](const std::string& who) {
        RecordStore mine(dir.path());
        if (!mine.openTable("bank"))
            return 1;
        for (int i = 0; i < kEach; ++i) {
            if (!mine.appendRecord(question(i, who + std::to_string(i), 1)))
                return 2;
            // Reading back after every append shows each store finds its own last record despite
            // the other's appends; exit codes 1, 2 and 3 tell which step failed.
            mine.goLast();
            if (mine.readText("内容").empty())
                return 3;
        }
        return 0;
    };
    const pid_t child = spawn([&] { return appendMany("child"); });
    EXPECT_EQ(appendMany("parent"), 0);
    EXPECT_EQ(exitCodeOf(child), 0);

    ASSERT_TRUE(store.openTable("bank"));
    EXPECT_EQ(store.recordCount(), 10 + 2 * kEach);
    // The child's last append is there exactly once: neither lost nor doubled.
    EXPECT_EQ(store.countWhere(Condition::fieldEquals("内容", "child149")), 1);
    EXPECT_EQ(integrityOf(store.tablePath("bank")), "ok");
}

TEST(SharingTest, AWriterKilledInsideATransactionLeavesTheTableWhole) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(50)));
    const pid_t child = testsupport::runUntilStopped([&] {
        RecordStore mine(dir.path());
        if (!mine.openTable("bank"))
            return;
        if (!mine.begin())
            return;
        for (int i = 0; i < 400; ++i)
            if (!mine.appendRecord(question(i, "half-done", 1, 1, Bytes(2000, 9))))
                return;
        if (!mine.goTo(1))
            return;
        mine.markDeleted(Condition::fieldEquals("类号", 1));
        if (!mine.purge() || !mine.writeFields(true, {{"答案", "X"}}))
            return;
        testsupport::stopHere();  // killed here, before any commit
    });
    ASSERT_GT(child, 0);
    testsupport::killChild(child);

    // The first opener finds the dead writer's journal and rolls it back.
    ASSERT_TRUE(store.openTable("bank"));
    // 50 records and no "X" answers: none of the appends, the purge or the writes took effect.
    EXPECT_EQ(store.recordCount(), 50);
    EXPECT_EQ(store.countWhere(Condition::fieldEquals("答案", "X")), 0);
    EXPECT_EQ(integrityOf(store.tablePath("bank")), "ok");
}

TEST(SharingTest, AWriterKilledAtRandomMomentsNeverCorruptsTheTable) {
    TempDir dir;
    RecordStore store(dir.path());
    ASSERT_TRUE(makeBank(store, "bank", numberedQuestions(20)));
    for (int round = 0; round < 5; ++round) {
        const pid_t child = spawn([&] {
            RecordStore mine(dir.path());
            if (!mine.openTable("bank"))
                return 1;
            for (int i = 0;; ++i) {
                // One transaction per batch; each step's result is dropped, since the loop only
                // has to keep writing until killed.
                Transaction transaction(mine);
                // It runs until killed; a batch that fails gives way to the next.
                for (int j = 0; j < 20; ++j)
                    static_cast<void>(
                        mine.appendRecord(question(i, "batch", 2, 1, Bytes(5000, 1))));
                mine.markDeleted(Condition::fieldEquals("内容", "batch"));
                static_cast<void>(mine.purge());
                static_cast<void>(transaction.commit());
            }
        });
        // Rounds wait 30, 47, 64, 81 and 98 ms, so the kill lands at a different point of a batch
        // each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
        testsupport::killChild(child);
        RecordStore fresh(dir.path());
        ASSERT_TRUE(fresh.openTable("bank"));
        // Each batch is purged in the transaction that added it.
        EXPECT_EQ(fresh.recordCount(), 20) << "round " << round;
        EXPECT_EQ(integrityOf(fresh.tablePath("bank")), "ok");
    }
}

class HeldPositionTest : public ::testing::Test {
protected:
    // The reader stands on record 5 of 8 while m_other changes the table.
    void SetUp() override {
        ASSERT_TRUE(makeBank(m_reader, "bank", numberedQuestions(8)));
        ASSERT_TRUE(m_reader.openTable("bank"));
        ASSERT_TRUE(m_other.openTable("bank"));
        ASSERT_TRUE(m_reader.goTo(5));
    }
    TempDir m_dir;
    RecordStore m_reader{m_dir.path()};
    RecordStore m_other{m_dir.path()};
};

TEST_F(HeldPositionTest, PurgeElsewhereRenumbersButKeepsTheRecord) {
    // Records 1 and 2 go, so q5 becomes number 3 of 6; the write through the reader then lands on
    // q5, which m_other finds at 3.
    m_other.markDeleted(Condition::recordNumber(Compare::LessOrEqual, 2));
    ASSERT_TRUE(m_other.purge());
    EXPECT_EQ(m_reader.readText("内容"), "q5");
    EXPECT_EQ(m_reader.recordNumber(), 3);
    EXPECT_EQ(m_reader.recordCount(), 6);
    ASSERT_TRUE(m_reader.writeFields({{"答案", "C"}}));
    ASSERT_TRUE(m_other.goTo(3));
    EXPECT_EQ(m_other.readText("答案"), "C");
}

TEST_F(HeldPositionTest, ARecordRemovedElsewhereIsNeverShownOrWrittenAsAnother) {
    ASSERT_TRUE(m_other.goTo(5));
    // With no condition the current record, q5, is marked.
    m_other.markDeleted();
    ASSERT_TRUE(m_other.purge());
    // A new record takes the end; it must not pass for the removed one.
    m_other.goLast();
    m_other.markDeleted();
    ASSERT_TRUE(m_other.purge());
    ASSERT_TRUE(m_other.appendRecord(question(99, "newcomer", 1)));

    // The reader's record is gone: its text reads empty, the write fails, and no other record took
    // the "C".
    EXPECT_EQ(m_reader.readText("内容"), "");
    EXPECT_FALSE(m_reader.writeFields({{"答案", "C"}}));
    EXPECT_EQ(m_other.countWhere(Condition::fieldEquals("答案", "C")), 0);
    // From the lost position skip() reaches q6; skip(-1) from q6 reaches q4, as q5 is gone.
    m_reader.skip();
    EXPECT_EQ(m_reader.readText("内容"), "q6");
    m_reader.skip(-1);
    EXPECT_EQ(m_reader.readText("内容"), "q4");
    // q5 and q8 were purged and "newcomer" appended, giving seven records.
    EXPECT_EQ(texts(m_reader), (Strings{"q1", "q2", "q3", "q4", "q6", "q7", "newcomer"}));
}

}  // namespace
}  // namespace store
