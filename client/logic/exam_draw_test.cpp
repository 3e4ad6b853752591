/*
 * Tests the exam draw against a store in a temporary directory. Each test builds a scheme and a
 * bank through testsupport, then runs either the whole exam start (startExamTables) or just the
 * working-copy and shuffle steps, and reads columns back from whichever table is current. The
 * fixture holds the store, a RunState naming the car bank, and a SequenceRandom whose engine keeps
 * running across calls. Because of that engine, every shuffle is reproducible, and each start
 * still differs from the one before. The checks cover per-class category counts, type order and
 * 8888 serials, which tables stay open, the k-th-remaining shuffle rule, uniformity, and the run
 * state left by a start or a failure.
 */
#include "client/logic/exam_draw.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>

#include "client/logic/modes.h"
#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "platform/fake_platform.h"
#include "platform/random.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;
using testsupport::numberColumn;
using testsupport::textColumn;

// Class label used by most scheme rows. It must equal candidateClass exactly, so "C1" and the
// variant with a trailing space below do not match it.
constexpr const char* kCars = "C1 C2 C3 C4";

using testsupport::SchemeRow;

// A generator seeded once, whose clock seeding only counts: consecutive
// shuffles then draw different, but reproducible, orders.
class SequenceRandom final : public platform::Random {
public:
    void seed(std::uint32_t seed) override { m_engine.seed(seed); }
    // Only counting, never reseeding, keeps the engine's sequence going across calls. Consecutive
    // shuffles therefore differ, while every test run sees the same orders. clockSeeds() lets a
    // test check that each start seeds exactly once.
    void seedFromClock() override { ++m_clockSeeds; }
    int between(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    int clockSeeds() const { return m_clockSeeds; }

private:
    // The fixed start value keeps the chi-square statistic and the different-papers check the same
    // on every run.
    std::mt19937 m_engine{20240304};
    int m_clockSeeds = 0;
};

class ClientDraw : public ::testing::Test {
protected:
    void makeScheme(const std::vector<SchemeRow>& rows) {
        ASSERT_TRUE(testsupport::makeScheme(m_store, rows));
    }

    // `sizes[c]` questions of category c, interleaved over the categories and
    // alternating between true/false and choice questions.
    void makeBank(const std::map<int, int>& sizes) {
        // Round robin: each pass adds at most one question per category and stops after a pass
        // that adds none. For example, sizes {1:2, 2:1} give "1-0", "2-0", "1-1". Even indices are
        // true/false and odd indices are choice questions.
        std::vector<testsupport::Question> bank;
        std::map<int, int> made;
        for (bool more = true; more;) {
            more = false;
            for (const auto& [category, size] : sizes) {
                if (made[category] < size) {
                    const int index = made[category]++;
                    bank.push_back({index % 2 ? tables::kChoice : tables::kTrueFalse,
                                    std::to_string(category) + "-" + std::to_string(index), "", "A",
                                    category});
                    more = true;
                }
            }
        }
        ASSERT_TRUE(testsupport::makeBank(m_store, std::string(tables::kCarBank), bank));
    }

    // Category histogram of the current table, which after a draw is the paper.
    std::map<int, int> paperCategories() {
        std::map<int, int> counts;
        for (int category : numberColumn(m_store, field::kCategory))
            ++counts[category];
        return counts;
    }

    // Each call replaces the working copy, shuffle and paper, and restarts the exam state.
    DrawResult draw(const std::string& group) {
        m_state.candidateClass = group;
        return startExamTables(m_store, m_state, m_random);
    }

    testsupport::TempDir m_dir;
    store::RecordStore m_store{m_dir.path()};
    RunState m_state{.bankFile = std::string(tables::kCarBank)};
    SequenceRandom m_random;
};

// Rows with count 0 or below go into the scheme but not into the expectation, since they draw
// nothing. Positive counts are truncated, matching the draw.
TEST_F(ClientDraw, EveryDemoGroupDrawsItsSchemeCounts) {
    // Needs the demo scheme of data/tables.
    QFile file(QStringLiteral(CLIENT_DEMO_SCHEME));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<SchemeRow> rows;
    std::map<std::string, std::map<int, int>> expected;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject row = value.toObject();
        rows.push_back({row.value(QString::fromUtf8(field::kSchemeCategory)).toDouble(),
                        row.value(QString::fromUtf8(field::kSchemeClass)).toString().toStdString(),
                        row.value(QString::fromUtf8(field::kSchemeCount)).toDouble()});
        if (rows.back().count > 0)
            expected[rows.back().group][static_cast<int>(rows.back().category)] =
                static_cast<int>(rows.back().count);
    }
    ASSERT_FALSE(expected.empty());
    makeScheme(rows);
    std::map<int, int> sizes;
    // Categories 1 to 10 get 35 questions each, so any demo count up to 35 in those categories is
    // drawn in full rather than cut short by the bank.
    for (int category = 1; category <= 10; ++category)
        sizes[category] = 35;
    makeBank(sizes);

    for (const auto& [group, counts] : expected) {
        SCOPED_TRACE(group);
        ASSERT_EQ(draw(group), DrawResult::Ok);
        EXPECT_EQ(paperCategories(), counts);
        const std::vector<int> types = numberColumn(m_store, field::kQuestionType);
        // Within a group, the paper must be ascending by 题型. Every record carries serial 8888, and
        // the question count equals the paper's size.
        EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
        const std::vector<int> serials = numberColumn(m_store, field::kSerial);
        EXPECT_TRUE(std::all_of(serials.begin(), serials.end(), [](int s) { return s == 8888; }));
        EXPECT_EQ(m_state.sessionQuestionCount, static_cast<int>(serials.size()));
    }
}

// One parameterised draw: scheme rows as {category, class, count}, bank size per category, the
// class drawn, and the expected category counts of the paper. name becomes the instance name.
struct DrawCase {
    const char* name;
    std::vector<SchemeRow> scheme;
    std::map<int, int> bank;
    std::string group;
    std::map<int, int> paper;
};

class ClientDrawCases : public ClientDraw, public ::testing::WithParamInterface<DrawCase> {};

// Besides the counts, checks the tables the draw leaves: the paper is current, and the shuffle and
// scheme tables are closed.
TEST_P(ClientDrawCases, PaperHoldsTheCategoryCounts) {
    makeScheme(GetParam().scheme);
    makeBank(GetParam().bank);
    ASSERT_EQ(draw(GetParam().group), DrawResult::Ok);
    EXPECT_EQ(paperCategories(), GetParam().paper);
    EXPECT_EQ(m_store.currentTableName(), tables::kExamPaper);
    EXPECT_FALSE(m_store.isOpen(tables::kShuffled));
    EXPECT_FALSE(m_store.isOpen(tables::kExamScheme));
}

// Case traces: listed twice as 5 and 8 gives 8, not 13. 1e-8 counts as 0 within the tolerance, so
// only category 4 gives its 2. A count of 2.9 gives 2. "C1", "M" and the class with a trailing
// space match nothing. Category 1 has no scheme row and stays out. The empty prefix and the lambda
// name each instance after its DrawCase.
INSTANTIATE_TEST_SUITE_P(
    , ClientDrawCases,
    ::testing::Values(
        DrawCase{"ShortCategoryGivesAllItHas", {{1, kCars, 5}}, {{1, 3}, {2, 10}}, kCars, {{1, 3}}},
        DrawCase{"CategoryListedTwiceGivesTheLargerCount",
                 {{1, kCars, 5}, {2, kCars, 1}, {1, kCars, 8}},
                 {{1, 20}, {2, 20}},
                 kCars,
                 {{1, 8}, {2, 1}}},
        DrawCase{"ZeroAndNegativeCountsTakeNothing",
                 {{1, kCars, 0}, {2, kCars, -3}, {3, kCars, 1e-8}, {4, kCars, 2}},
                 {{1, 5}, {2, 5}, {3, 5}, {4, 5}},
                 kCars,
                 {{4, 2}}},
        DrawCase{"FractionalCountIsTruncated", {{1, kCars, 2.9}}, {{1, 5}}, kCars, {{1, 2}}},
        DrawCase{"OnlyTheExactGroupLabelCounts",
                 {{1, kCars, 3}, {2, "C1", 3}, {3, "C1 C2 C3 C4 ", 3}},
                 {{1, 5}, {2, 5}, {3, 5}},
                 kCars,
                 {{1, 3}}},
        DrawCase{"UnknownGroupGivesAnEmptyPaper", {{1, kCars, 3}}, {{1, 5}}, "C1", {}},
        DrawCase{"CategoryWithoutSchemeRowGivesNothing",
                 {{2, kCars, 4}, {3, "M", 4}},
                 {{1, 6}, {2, 6}, {3, 6}},
                 kCars,
                 {{2, 4}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(ClientDraw, BankOfMoreThan8888QuestionsKeepsOnlyTheDrawn) {
    // 编号 runs up to N in the shuffled set; the question numbered 8888 there
    // must not slip into the paper.
    makeScheme({{1, kCars, 1}});
    // 9001 records, so the shuffle's 编号 runs past 8888. The scheme draws none of the 9000
    // category-2 records.
    makeBank({{1, 1}, {2, 9000}});
    ASSERT_EQ(draw(kCars), DrawResult::Ok);
    EXPECT_EQ(paperCategories(), (std::map<int, int>{{1, 1}}));
}

TEST_F(ClientDraw, CategoriesMatchWithinTheToleranceNotByTruncation) {
    // 1.5 belongs to no category; 2.99999999 is category 3, as every count
    // and condition of the store sees it.
    makeScheme({{1, kCars, 10}, {2, kCars, 10}, {3, kCars, 10}});
    // Built by hand because makeBank only gives whole-number categories.
    ASSERT_TRUE(m_store.createTable(tables::kCarBank, tables::bankLayout()));
    ASSERT_TRUE(m_store.openTable(tables::kCarBank));
    const std::pair<const char*, double> questions[] = {
        {"one", 1.0}, {"one and a half", 1.5}, {"almost three", 2.99999999}, {"two", 2.0}};
    for (const auto& [text, category] : questions)
        ASSERT_TRUE(
            m_store.appendRecord({1, text, "", "A", store::Bytes{}, tables::kChoice, 0, category}));
    m_store.closeAllTables();

    ASSERT_EQ(draw(kCars), DrawResult::Ok);
    std::map<std::string, double> paper;
    // The category is read as a double, so the paper shows 2.99999999 kept unchanged while still
    // being drawn as category 3.
    for (m_store.goFirst(); !m_store.atEnd(); m_store.skip())
        paper[m_store.readText(field::kText)] = m_store.readNumber(field::kCategory);
    EXPECT_EQ(paper, (std::map<std::string, double>{
                         {"one", 1.0}, {"almost three", 2.99999999}, {"two", 2.0}}));
}

TEST_F(ClientDraw, ShuffleTakesTheKthRemainingRecord) {
    makeBank({{1, 4}});
    platform::FakeRandom random;
    // From 1 2 3 4: the 2nd (2), then the 1st of 1 3 4 (1), the 2nd of 3 4
    // (4), the last (3).
    for (int k : {2, 1, 2, 1})
        random.queue(k);
    // The working copy must be current before shuffling. Since the bank has a single category, it
    // holds "1-0" to "1-3" in bank order.
    ASSERT_EQ(prepareWorkingCopy(m_store, m_state), DrawResult::Ok);
    ASSERT_EQ(shuffleWorkingCopy(m_store, random), DrawResult::Ok);
    EXPECT_EQ(random.seedFromClockCalls(), 1);
    EXPECT_EQ(m_store.currentTableName(), tables::kShuffled);
    EXPECT_FALSE(m_store.isOpen(tables::kWorkingCopy));
    EXPECT_EQ(textColumn(m_store, field::kText),
              (std::vector<std::string>{"1-1", "1-0", "1-3", "1-2"}));
    // 编号 follows the new order, not the bank's.
    EXPECT_EQ(numberColumn(m_store, field::kSerial), (std::vector<int>{1, 2, 3, 4}));

    // The working copy keeps the bank's order and numbers.
    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    EXPECT_EQ(textColumn(m_store, field::kText),
              (std::vector<std::string>{"1-0", "1-1", "1-2", "1-3"}));
    EXPECT_EQ(numberColumn(m_store, field::kSerial), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ClientDraw, ShuffleIsAPermutationOfALargeBank) {
    makeBank({{1, 300}, {2, 200}});
    ASSERT_EQ(prepareWorkingCopy(m_store, m_state), DrawResult::Ok);
    ASSERT_EQ(shuffleWorkingCopy(m_store, m_random), DrawResult::Ok);
    std::vector<std::string> texts = textColumn(m_store, field::kText);
    ASSERT_EQ(texts.size(), 500u);
    std::vector<int> serials = numberColumn(m_store, field::kSerial);
    // The serials are exactly 1..500 in order. After sorting, no two neighbouring texts are equal.
    // Since the bank's texts are all distinct, each of the 500 appears exactly once.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(serials[static_cast<std::size_t>(i)], i + 1);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
}

TEST_F(ClientDraw, ShuffleOrdersAreUniform) {
    // Chi-square over the 24 orders of 4 records; the generator's sequence is
    // fixed, so the statistic is the same at every run.
    makeBank({{1, 4}});
    ASSERT_EQ(prepareWorkingCopy(m_store, m_state), DrawResult::Ok);
    m_store.closeAllTables();
    constexpr int kDraws = 600;
    std::map<std::vector<std::string>, int> seen;
    for (int i = 0; i < kDraws; ++i) {
        // Reopened on each pass because the shuffle closes the working copy.
        ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
        ASSERT_EQ(shuffleWorkingCopy(m_store, m_random), DrawResult::Ok);
        ++seen[textColumn(m_store, field::kText)];
    }
    ASSERT_EQ(seen.size(), 24u);
    // 600 draws over 24 orders gives 25 expected per order.
    const double expected = kDraws / 24.0;
    double chiSquare = 0;
    for (const auto& [order, count] : seen)
        chiSquare += (count - expected) * (count - expected) / expected;
    // 23 degrees of freedom: 49.7 is the 0.1 % tail.
    EXPECT_LT(chiSquare, 49.7);
}

TEST_F(ClientDraw, ConsecutiveStartsDrawDifferentPapersOfTheSameShape) {
    makeScheme({{1, kCars, 10}, {2, kCars, 10}});
    makeBank({{1, 40}, {2, 40}});
    ASSERT_EQ(draw(kCars), DrawResult::Ok);
    const std::map<int, int> firstShape = paperCategories();
    const std::vector<std::string> first = textColumn(m_store, field::kText);
    // Same scheme and bank, so the same shape is expected. The engine has moved on, so the
    // questions differ. The two starts seeded twice, once each.
    ASSERT_EQ(draw(kCars), DrawResult::Ok);
    EXPECT_EQ(paperCategories(), firstShape);
    EXPECT_NE(textColumn(m_store, field::kText), first);
    EXPECT_EQ(m_random.clockSeeds(), 2);
}

TEST_F(ClientDraw, StartSetsTheRunningExam) {
    makeScheme({{1, kCars, 3}});
    makeBank({{1, 5}});
    m_state.parameters.examMinutes = 45;
    // Set to values the start must overwrite.
    m_state.sessionMode = SessionMode::Review;
    m_state.paperScored = true;
    ASSERT_EQ(draw(kCars), DrawResult::Ok);
    EXPECT_EQ(m_state.sessionMode, SessionMode::Exam);
    EXPECT_FALSE(m_state.paperScored);
    // 45 minutes gives a 2700-second countdown.
    EXPECT_EQ(m_state.clockSeconds, 45 * 60);
    EXPECT_EQ(m_state.clockMinutes, 0);
    EXPECT_EQ(m_state.sessionQuestionCount, 3);
    EXPECT_EQ(m_store.recordNumber(), 1);
    // The client keeps its own record of the paper as drawn.
    EXPECT_EQ(m_state.examRecord.size(), 3);
    // The record's question 1 matches the current paper record's type, with the bank's correct
    // answer "A" and no answer yet.
    EXPECT_EQ(*m_state.examRecord.question(1),
              (RecordedQuestion{m_store.readNumber(field::kQuestionType), "A", ""}));
}

TEST_F(ClientDraw, MissingTablesNameTheirMessage) {
    makeBank({{1, 5}});
    m_state.bankFile = "missing";
    m_state.sessionMode = SessionMode::Sequential;
    // The bank is missing: the start fails before touching the run state, so sessionMode stays
    // Sequential.
    EXPECT_EQ(draw(kCars), DrawResult::WorkingCopyFailed);
    EXPECT_EQ(drawMessage(DrawResult::WorkingCopyFailed), text::kOpenDatabaseFailed);
    EXPECT_EQ(m_state.sessionMode, SessionMode::Sequential);

    m_state.bankFile = tables::kCarBank;  // the scheme was never made
    // The bank exists but the scheme table does not: SchemeFailed, with every table closed. The
    // remaining messages are checked directly because these tests provoke no such failure.
    EXPECT_EQ(draw(kCars), DrawResult::SchemeFailed);
    EXPECT_EQ(drawMessage(DrawResult::SchemeFailed), text::kOpenExamSchemeFailed);
    EXPECT_EQ(m_store.currentTableName(), "");
    EXPECT_EQ(drawMessage(DrawResult::ShuffledFailed), text::kOpenShuffledFailed);
    EXPECT_EQ(drawMessage(DrawResult::PaperFailed), text::kOpenPaperFailed);
    EXPECT_EQ(drawMessage(DrawResult::Ok), std::nullopt);
}

}  // namespace
}  // namespace client
