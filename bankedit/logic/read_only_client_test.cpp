// An administrator's insert killed at any step (a power cut, a kill) never
// leaves a bank that the candidates, who may only read the school's tables,
// cannot start on: the client's start on another account reads the bank as
// it was before the insert, or as the insert left it once whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "bankedit/logic/record_editing.h"
#include "bankedit/logic/test_bank.h"
#include "client/logic/run_state.h"
#include "client/logic/startup.h"
#include "store/fault_env.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace bankedit {
namespace {

using test::kBank;
using testsupport::TempDir;
using Snapshot = std::vector<std::vector<store::Value>>;
namespace fs = std::filesystem;
namespace tables = store::tables;

const std::string kClass = "C1 C2 C3 C4";
constexpr int kCategories[] = {2, 1, 3};

// The candidate's working copy of `bank`: the questions of each category of
// the scheme, in the scheme's order.
std::vector<std::string> workingCopyOf(const Snapshot& bank) {
    constexpr std::size_t kText = 1;
    constexpr std::size_t kCategory = 7;
    std::vector<std::string> texts;
    for (int category : kCategories)
        for (const auto& record : bank)
            if (static_cast<int>(record[kCategory].number()) == category)
                texts.push_back(record[kText].text());
    return texts;
}

// The pictures of that working copy, in its order.
std::vector<store::Bytes> workingPicturesOf(const Snapshot& bank) {
    constexpr std::size_t kPicture = 4;
    constexpr std::size_t kCategory = 7;
    std::vector<store::Bytes> pictures;
    for (int category : kCategories)
        for (const auto& record : bank)
            if (static_cast<int>(record[kCategory].number()) == category)
                pictures.push_back(record[kPicture].bytes());
    return pictures;
}

struct InsertCase {
    const char* name;
    std::int32_t at;
    Edit (*edit)(store::RecordStore&);
    // The bank keeps its pictures apart, so the candidate's copy reads them
    // from the bank's file, hot journal or not.
    bool picturesApart = false;
};

const InsertCase kInserts[] = {
    {"InsertMovingTheRecordsBehind", 7, insertEmptyRecord},
    {"InsertMovingTheRecordsInFront", 3, insertEmptyRecord},
    {"PasteMovingTheRecordsBehind", 8, pasteClipboard},
    {"InsertInABankThatKeepsPicturesApart", 7, insertEmptyRecord, true},
};

class ReadOnlyClientTest : public ::testing::TestWithParam<InsertCase> {
protected:
    void SetUp() override {
        store::RecordStore store(m_school.path());
        ASSERT_TRUE(testsupport::makeBank(store, kBank, test::bankQuestions()));
        if (GetParam().picturesApart) {
            ASSERT_TRUE(bringBankUpToDate(store, kBank));
        }
        std::vector<testsupport::SchemeRow> scheme;
        for (int category : kCategories)
            scheme.push_back({static_cast<double>(category), kClass, 5});
        ASSERT_TRUE(testsupport::makeScheme(store, scheme));
        ASSERT_TRUE(openBankAt(store, kBank, 4));
        ASSERT_TRUE(copyToClipboard(store, 2));
        m_before = workingCopyOf(test::snapshot(store));
        m_pictures = workingPicturesOf(test::snapshot(store));
        store.closeAllTables();
        fs::copy_file(bankFile(), m_pristine.path() / "bank.db");

        ASSERT_TRUE(edit(store));
        // An empty record is of no category, so the candidate's copy may not
        // change; the records the insert moved to fresh ids must still each
        // be there once, in order.
        m_after = workingCopyOf(test::snapshot(store));
        m_picturesAfter = workingPicturesOf(test::snapshot(store));
        store.closeAllTables();

        restore();
        store::FaultEnv counting;
        m_points = testsupport::pointsReached(counting, [&] {
            store::RecordStore counted(m_school.path(), {.env = &counting});
            static_cast<void>(edit(counted));
        });
        ASSERT_GT(m_points, 3);
    }

    bool edit(store::RecordStore& store) const {
        return openBankAt(store, kBank, GetParam().at) && GetParam().edit(store) == Edit::Done;
    }

    fs::path bankFile() const { return m_school.path() / "jiaxiao.db"; }

    void restore() {
        fs::remove(m_school.path() / "jiaxiao.db-journal");
        fs::copy_file(m_pristine.path() / "bank.db", bankFile(),
                      fs::copy_options::overwrite_existing);
    }

    TempDir m_school;
    TempDir m_pristine;
    std::vector<std::string> m_before;
    std::vector<std::string> m_after;
    std::vector<store::Bytes> m_pictures;
    std::vector<store::Bytes> m_picturesAfter;
    int m_points = 0;
};

TEST_P(ReadOnlyClientTest, ACandidateStartsOnTheLastCommittedBankAfterAKillAtEveryStep) {
    int halfWritten = 0;
    for (int n = 1; n <= m_points; ++n) {
        SCOPED_TRACE("killed at point " + std::to_string(n) + " of " + std::to_string(m_points));
        restore();
        store::FaultEnv faults;
        ASSERT_TRUE(testsupport::killedAtPoint(faults, n, [&] {
            store::RecordStore store(m_school.path(), {.env = &faults});
            static_cast<void>(edit(store));
        }));
        if (fs::exists(m_school.path() / "jiaxiao.db-journal") &&
            testsupport::readFile(bankFile()) !=
                testsupport::readFile(m_pristine.path() / "bank.db"))
            ++halfWritten;

        testsupport::Reader candidate(m_school.path());
        const int code = candidate.run([&](const fs::path& own) {
            store::RecordStore store(m_school.path(), {.workingDirectory = own});
            client::RunState state;
            state.candidateClass = kClass;
            state.bankFile = kBank;
            if (client::buildWorkingCopy(store, state) != client::StartupResult::Ok)
                return 1;
            if (!store.openTable(tables::kWorkingCopy))
                return 2;
            const auto found = test::texts(store);
            if (found != m_before && found != m_after)
                return 3;
            // The copy's pictures are the bank's, read through the bank's
            // file whatever state the kill left it in.
            std::vector<store::Bytes> pictures;
            for (const auto& row : store.readRows({std::string(tables::field::kPicture)}))
                pictures.push_back(row.front().bytes());
            return pictures == (found == m_before ? m_pictures : m_picturesAfter) ? 0 : 4;
        });
        EXPECT_EQ(code, 0);
    }
    // Some kills must have left the bank's file half-written, with a journal
    // only a writer may roll back, or this test proves nothing.
    EXPECT_GT(halfWritten, 0);
}

INSTANTIATE_TEST_SUITE_P(Inserts, ReadOnlyClientTest, ::testing::ValuesIn(kInserts),
                         testsupport::ByName{});

}  // namespace
}  // namespace bankedit
