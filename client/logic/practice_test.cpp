/*
 * Exercises the three practice starts against a real RecordStore in a temporary directory. Each
 * test builds an exam scheme and a car bank through testsupport, calls a start routine with a
 * FakeRandom, and then reads the current table's columns back to check order, serial numbers and
 * RunState. The fixture's scheme rows and makeBank's three categories per round together decide
 * which questions survive the class filter, so every expected column below follows from both. In
 * the targeted tests answer() writes 答案 and 程度 into the current table between passes, so the order
 * of calls matters there.
 */
#include "client/logic/practice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/logic/modes.h"
#include "client/logic/presentation.h"
#include "client/logic/run_state.h"
#include "platform/fake_platform.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;
using testsupport::numberColumn;
using testsupport::textColumn;

// The class string goes both into the scheme rows and into RunState's candidateClass, so the
// filter finds the car rows for this candidate.
constexpr const char* kCars = "C1 C2 C3 C4";

class ClientPractice : public ::testing::Test {
protected:
    void SetUp() override {
        // Category 3 is excluded for cars; category 7 has no car row at all
        // (only another class excludes it), so it stays.
        ASSERT_TRUE(testsupport::makeScheme(
            m_store, {{1, kCars, 5}, {3, kCars, 0}, {7, "M", 0}, {3, kCars, 1e-8}}));
    }

    // Questions are appended in rounds of categories 1, 3 and 7, so the bank interleaves them.
    // With perCategory 2 the bank reads 1-0, 3-0, 7-0, 1-1, 3-1, 7-1. Once category 3 is removed,
    // the sequential test expects serials 1, 3, 4, 6.
    void makeBank(int perCategory) {
        std::vector<testsupport::Question> bank;
        for (int i = 0; i < perCategory; ++i)
            for (int category : {1, 3, 7})
                bank.push_back({tables::kChoice, std::to_string(category) + "-" + std::to_string(i),
                                "", "A", category});
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kCarBank), bank));
    }

    // Takes a copy and sorts it, so two columns compare as the same set of texts whatever their
    // order.
    std::vector<std::string> sorted(std::vector<std::string> texts) {
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // Answers record i of the current table with `answer` and 程度 `known`.
    void answer(std::int64_t record, const std::string& letter, int known) {
        ASSERT_TRUE(m_store.goTo(record));
        ASSERT_TRUE(m_store.writeFields(
            {{std::string(field::kAnswer), letter}, {std::string(field::kKnown), known}}));
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    // Only the class and the bank file are set. MissingTablesFail relies on sessionMode still
    // being Idle after a failed start.
    RunState m_state{.candidateClass = kCars, .bankFile = std::string(tables::kCarBank)};
    platform::FakeRandom m_random;
};

TEST_F(ClientPractice, SequentialKeepsBankOrderWithoutExcludedCategories) {
    makeBank(2);
    // A non-zero clock makes the reset to 0:00 visible.
    m_state.clockSeconds = 17;
    ASSERT_EQ(startSequentialPractice(m_store, m_state, m_random), DrawResult::Ok);
    EXPECT_EQ(m_store.currentTableName(), tables::kWorkingCopy);
    EXPECT_FALSE(m_store.isOpen(tables::kExamScheme));
    EXPECT_EQ(textColumn(m_store, field::kText),
              (std::vector<std::string>{"1-0", "7-0", "1-1", "7-1"}));
    EXPECT_EQ(numberColumn(m_store, field::kSerial), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(m_state.sessionMode, SessionMode::Sequential);
    EXPECT_EQ(m_state.sessionQuestionCount, 4);
    EXPECT_EQ(m_state.clockSeconds, 0);
}

TEST_F(ClientPractice, RandomShufflesTheSameSetAtEveryStart) {
    // Six per category leaves 12 questions once category 3 is dropped, which is why serials 1..12
    // are expected.
    makeBank(6);
    ASSERT_EQ(startSequentialPractice(m_store, m_state, m_random), DrawResult::Ok);
    const std::vector<std::string> set = textColumn(m_store, field::kText);

    ASSERT_EQ(startRandomPractice(m_store, m_state, m_random), DrawResult::Ok);
    EXPECT_EQ(m_store.currentTableName(), tables::kShuffled);
    const std::vector<std::string> first = textColumn(m_store, field::kText);
    EXPECT_EQ(sorted(first), sorted(set));
    // This only holds if the fixed FakeRandom seed does not shuffle the 12 texts back into bank
    // order.
    EXPECT_NE(first, set);
    EXPECT_EQ(numberColumn(m_store, field::kSerial),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(m_state.sessionMode, SessionMode::Random);

    // FakeRandom restarts from its fixed seed at every clock seeding; move it
    // on as a later time would.
    m_random.queue(12);
    ASSERT_EQ(startRandomPractice(m_store, m_state, m_random), DrawResult::Ok);
    EXPECT_NE(textColumn(m_store, field::kText), first);
    // Two random starts gave two clock seedings, so each start seeds once.
    EXPECT_EQ(m_random.seedFromClockCalls(), 2);
}

TEST_F(ClientPractice, TargetedPassesDropMasteredQuestions) {
    // Five per category leaves 10 questions after the filter.
    makeBank(5);
    EXPECT_FALSE(targetedPracticeContinues(m_state));
    // A non-zero question timer shows that the fresh start resets it.
    m_state.questionSeconds = 9;
    ASSERT_EQ(startTargetedPractice(m_store, m_state, m_random), DrawResult::Ok);
    EXPECT_EQ(m_store.currentTableName(), tables::kTargeted);
    EXPECT_FALSE(m_store.isOpen(tables::kWorkingCopy));
    ASSERT_EQ(m_store.recordCount(), 10);
    EXPECT_EQ(m_state.sessionMode, SessionMode::Targeted);
    EXPECT_EQ(m_state.questionSeconds, 0);
    EXPECT_TRUE(targetedPracticeContinues(m_state));

    // 6 right in time, 2 right too slowly, 1 wrong, 1 unanswered.
    for (int i = 1; i <= 6; ++i)
        answer(i, "A", 1);
    answer(7, "A", 0);
    answer(8, "A", 0);
    answer(9, "B", 0);
    const std::vector<std::string> texts = textColumn(m_store, field::kText);
    const std::vector<std::string> left(texts.begin() + 6, texts.end());
    // The clock is set just before the pass to show that continuing keeps it running instead of
    // resetting it.
    m_state.clockSeconds = 42;
    m_state.clockMinutes = 3;
    ASSERT_EQ(continueTargetedPractice(m_store, m_state), DrawResult::Ok);
    EXPECT_EQ(m_store.recordNumber(), 1);
    EXPECT_EQ(textColumn(m_store, field::kText), left);
    // 答案 is cleared on all four survivors, including the wrong "B".
    EXPECT_EQ(textColumn(m_store, field::kAnswer), std::vector<std::string>(4, ""));
    EXPECT_EQ(m_state.sessionQuestionCount, 4);
    EXPECT_EQ(m_state.clockSeconds, 42);
    EXPECT_EQ(m_state.clockMinutes, 3);
    EXPECT_FALSE(targetedPracticeFinished(m_state));

    for (int i = 1; i <= 4; ++i)
        answer(i, "A", 1);
    m_store.closeAllTables();  // a handler in between may close everything
    // With no table current the pass still returns Ok, so it opens jiaxiao_ydfs itself.
    ASSERT_EQ(continueTargetedPractice(m_store, m_state), DrawResult::Ok);
    // All four were marked 程度 1, so nothing is left and the finished state holds.
    EXPECT_EQ(m_store.recordCount(), 0);
    EXPECT_TRUE(targetedPracticeFinished(m_state));
}

TEST_F(ClientPractice, FreshTargetedStartDiscardsTheOldSet) {
    makeBank(2);
    // Two per category gives 4 questions; marking one as mastered and passing on leaves 3.
    ASSERT_EQ(startTargetedPractice(m_store, m_state, m_random), DrawResult::Ok);
    answer(1, "A", 1);
    ASSERT_EQ(continueTargetedPractice(m_store, m_state), DrawResult::Ok);
    ASSERT_EQ(m_store.recordCount(), 3);

    // Any mode but Targeted means a fresh start, and that start rebuilds the set from the bank
    // with all 4 questions.
    m_state.sessionMode = SessionMode::Review;
    ASSERT_EQ(startTargetedPractice(m_store, m_state, m_random), DrawResult::Ok);
    EXPECT_EQ(m_store.recordCount(), 4);
}

TEST_F(ClientPractice, MissingTablesFail) {
    makeBank(2);
    // An unknown bank fails at the working copy and leaves the mode untouched.
    m_state.bankFile = "missing";
    EXPECT_EQ(startSequentialPractice(m_store, m_state, m_random), DrawResult::WorkingCopyFailed);
    EXPECT_EQ(m_state.sessionMode, SessionMode::Idle);

    m_state.bankFile = tables::kCarBank;
    // Without the scheme file both starts fail at the scheme and leave no table current.
    std::filesystem::remove(m_store.tablePath(tables::kExamScheme));
    EXPECT_EQ(startRandomPractice(m_store, m_state, m_random), DrawResult::SchemeFailed);
    EXPECT_EQ(startTargetedPractice(m_store, m_state, m_random), DrawResult::SchemeFailed);
    EXPECT_EQ(m_store.currentTableName(), "");
    // All starts failed, so jiaxiao_ydfs was never made and the pass fails.
    EXPECT_EQ(continueTargetedPractice(m_store, m_state), DrawResult::TargetedFailed);
}

}  // namespace
}  // namespace client
