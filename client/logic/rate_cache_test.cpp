/*
 * Checks that the cache's kept counts match a full recount after each way the table can change:
 * answers taken through the cache, a write by a second store on the same directory, a refused
 * answer, and switching tables. The fixture builds two banks and opens the three-question paper in
 * a sequential session.
 */
#include "client/logic/rate_cache.h"

#include <gtest/gtest.h>

#include "client/logic/run_state.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

class ClientRateCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeBank(m_store, "paper",
                                          {{tables::kTrueFalse, "t", "", "A"},
                                           {tables::kChoice, "c", "B", "C"},
                                           {tables::kChoice, "d", "D", "D"}}));
        ASSERT_TRUE(testsupport::makeBank(m_store, "other", {{tables::kChoice, "e", "", "A"}}));
        ASSERT_TRUE(m_store.openTable("paper"));
        // recordAnswer() refuses outside a session, as the Idle step below shows, so the fixture
        // starts one.
        m_state.sessionMode = SessionMode::Sequential;
    }

    // The kept counts are what counting the table again gives.
    void expectCountsAgree(const char* step) {
        const RateCounts kept = m_cache.counts(m_store);
        const RateCounts counted = countRate(m_store);
        EXPECT_EQ(kept.right, counted.right) << step;
        EXPECT_EQ(kept.wrong, counted.wrong) << step;
    }

    void answer(std::int64_t record, AnswerButton button) {
        ASSERT_TRUE(m_store.goTo(record));
        ASSERT_TRUE(m_cache.recordAnswer(m_store, m_state, button));
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state;
    RateCache m_cache;
};

TEST_F(ClientRateCache, KeptCountsAgreeWithCountingAgainWhateverChangedTheTable) {
    expectCountsAgree("first show");
    answer(1, AnswerButton::B);
    expectCountsAgree("a right answer to an unanswered question");
    answer(2, AnswerButton::C);
    expectCountsAgree("a wrong answer made right");
    answer(3, AnswerButton::A);
    expectCountsAgree("a right answer made wrong");

    // A write the cache did not take: the counts it kept are stale, and the
    // next answer must not be added to them.
    store::RecordStore elsewhere(m_dir.path());
    ASSERT_TRUE(elsewhere.openTable("paper"));
    ASSERT_TRUE(elsewhere.goTo(1));
    // Written by a second store, so the version the cache kept no longer matches the table and the
    // next answer must lead to a recount, not a patch.
    ASSERT_TRUE(elsewhere.writeFields({{std::string(field::kAnswer), std::string("B")}}));
    answer(2, AnswerButton::D);
    expectCountsAgree("an answer after another store's write");

    m_state.sessionMode = SessionMode::Idle;
    ASSERT_TRUE(m_store.goTo(3));
    // In Idle the answer is refused and nothing is written, so the kept counts must stay as they
    // were.
    EXPECT_FALSE(m_cache.recordAnswer(m_store, m_state, AnswerButton::D));
    expectCountsAgree("an answer refused outside a session");

    // Opening another table moves the version, so counts() recounts for it; selecting the first
    // table again must not reuse the other table's counts.
    ASSERT_TRUE(m_store.openTable("other"));
    expectCountsAgree("another table");
    ASSERT_TRUE(m_store.selectTable("paper"));
    expectCountsAgree("back on the first table");
}

}  // namespace
}  // namespace client
