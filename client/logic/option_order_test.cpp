/*
 * Tests option reordering at three levels: parsing and rebuilding choice text, relettering answers
 * and drawing orders from queued random values, and whole session tables built from a
 * four-question bank in a temporary store. The table tests start practices and exams with the
 * shuffle switch set. They then match each record to its bank question by stem and check that a
 * shown letter names the same option text as the bank's letter, rather than a fixed letter. A
 * fault environment lets the last test make commits fail and check that the table keeps its texts.
 */
#include "client/logic/option_order.h"

#include <gtest/gtest.h>

#include <set>

#include "client/logic/answers.h"
#include "client/logic/exam_draw.h"
#include "client/logic/practice.h"
#include "client/logic/presentation.h"
#include "client/logic/rate_cache.h"
#include "client/logic/run_state.h"
#include "client/logic/scoring.h"
#include "platform/fake_platform.h"
#include "store/fault_env.h"
#include "testsupport/faults.h"
#include "testsupport/tables.h"

namespace client {
namespace {

namespace tables = store::tables;
namespace field = store::tables::field;
using testsupport::textColumn;

// Four options in the banks' layout, used as the first bank question and in the relettering tests.
constexpr std::string_view kFour = "多长时间？\nA、6个月\nB、12个月\nC、18个月\nD、24个月";

// A parse case: a name for its label, the input text and the expected parts, nullopt where the
// layout must be refused.
struct ParseCase {
    const char* name;
    std::string_view content;
    std::optional<ChoiceContent> parsed;
};

// Lets gtest print a failing case by its name rather than its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

// The defaults match content with "\n" breaks and nothing after the last option.
ChoiceContent parts(std::string stem, std::vector<std::string> options,
                    std::string lineBreak = "\n", std::string ending = "") {
    return {std::move(stem), std::move(options), std::move(lineBreak), std::move(ending)};
}

// Accepted: two to four options, a stem of two lines, "\r\n", a trailing break, an empty option.
// Refused: a true/false line, zero, one or five options, a skipped or swapped letter, an extra
// line, another mark, empty text.
const ParseCase kParseCases[] = {
    {"FourOptions", kFour, parts("多长时间？", {"6个月", "12个月", "18个月", "24个月"})},
    {"TwoOptions", "对吗？\nA、对\nB、不对", parts("对吗？", {"对", "不对"})},
    {"StemOfTwoLines", "如图所示，\n这是什么？\nA、甲\nB、乙\nC、丙",
     parts("如图所示，\n这是什么？", {"甲", "乙", "丙"})},
    {"WindowsLineBreaks", "问？\r\nA、甲\r\nB、乙", parts("问？", {"甲", "乙"}, "\r\n")},
    {"LineBreakAfterTheLastOption", "问？\nA、甲\nB、乙\n",
     parts("问？", {"甲", "乙"}, "\n", "\n")},
    {"AnEmptyOption", "问？\nA、\nB、乙", parts("问？", {"", "乙"})},
    {"TrueFalseLine", "陈述。\nA、正确  B、错误", std::nullopt},
    {"NoOptions", "问？", std::nullopt},
    {"OneOption", "问？\nA、甲", std::nullopt},
    {"ALetterSkipped", "问？\nA、甲\nC、丙", std::nullopt},
    {"LettersOutOfOrder", "问？\nB、乙\nA、甲", std::nullopt},
    {"FiveOptions", "问？\nA、甲\nB、乙\nC、丙\nD、丁\nE、戊", std::nullopt},
    {"ALineThatIsNoOption", "问？\nA、甲\nB、乙\n注意看图", std::nullopt},
    {"OtherMarks", "问？\nA.甲\nB.乙", std::nullopt},
    {"Empty", "", std::nullopt},
};

class ChoiceParsing : public ::testing::TestWithParam<ParseCase> {};

// Every accepted case must also come back byte for byte when rebuilt in its own order 0, 1, 2,
// ..., which checks that stem, separator and ending are kept exactly.
TEST_P(ChoiceParsing, ReadsTheBanksLayoutAndNothingElse) {
    const ParseCase& c = GetParam();
    const std::optional<ChoiceContent> parsed = parseChoiceContent(c.content);
    EXPECT_EQ(parsed, c.parsed);
    if (parsed) {
        OptionOrder same;
        for (std::size_t i = 0; i < parsed->options.size(); ++i)
            same.push_back(static_cast<int>(i));
        EXPECT_EQ(reorderedContent(*parsed, same), c.content);
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, ChoiceParsing, ::testing::ValuesIn(kParseCases),
                         testsupport::ByName());

// Order {2,0,3,1} shows the bank's C, A, D, B as A..D; the last check shows "\r\n" and a trailing
// break surviving a swap.
TEST(Relettering, ShowsTheOptionsInTheirNewOrderUnderNewLetters) {
    const ChoiceContent content = *parseChoiceContent(kFour);
    const OptionOrder order = {2, 0, 3, 1};
    EXPECT_EQ(reorderedContent(content, order),
              "多长时间？\nA、18个月\nB、6个月\nC、24个月\nD、12个月");
    EXPECT_EQ(orderLetters(order), "CADB");
    EXPECT_EQ(reorderedContent(*parseChoiceContent("问？\r\nA、甲\r\nB、乙\r\n"), {1, 0}),
              "问？\r\nA、乙\r\nB、甲\r\n");
}

// An answer as stored, and the letter it should show under.
struct AnswerCase {
    const char* answer;
    const char* shown;
};

class AnswerRelettering : public ::testing::TestWithParam<AnswerCase> {};

// The bank's A..D shown at positions 2, 4, 1, 3.
TEST_P(AnswerRelettering, AnAnswerFollowsItsOption) {
    // Under {2,0,3,1} original A sits at position 1 ("B"), B at 3 ("D"), C at 0 ("A"), D at 2
    // ("C"); "", "E", "AB" and "a" name no option and stay as they are.
    EXPECT_EQ(reorderedAnswer(GetParam().answer, {2, 0, 3, 1}), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerRelettering,
                         ::testing::Values(AnswerCase{"A", "B"}, AnswerCase{"B", "D"},
                                           AnswerCase{"C", "A"}, AnswerCase{"D", "C"},
                                           AnswerCase{"", ""}, AnswerCase{"E", "E"},
                                           AnswerCase{"AB", "AB"}, AnswerCase{"a", "a"}));

// Order {1,0} holds no index 2, so "C" stays "C" while "A" moves to "B".
TEST(Relettering, AnAnswerBeyondFewerOptionsStaysAsItIs) {
    EXPECT_EQ(reorderedAnswer("A", {1, 0}), "B");
    EXPECT_EQ(reorderedAnswer("C", {1, 0}), "C");
}

// Draws 3,1,2,1 take the third of 0..3, the first of 0,1,3, the second of 1,3 and the last one
// left, giving {2,0,3,1}.
TEST(OptionDraw, TakesTheKthOfTheOptionsLeftAndReachesEveryOrder) {
    platform::FakeRandom random;
    for (int k : {3, 1, 2, 1})
        random.queue(k);
    EXPECT_EQ(drawOrder(4, random), (OptionOrder{2, 0, 3, 1}));

    // Two hundred draws of three options must reach all 3! = 6 orders.
    std::set<OptionOrder> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(drawOrder(3, random));
    EXPECT_EQ(seen.size(), 6u);
}

// A session table of the practice and the exam, with the switch on or off.
class OptionOrderTables : public ::testing::Test {
protected:
    // A scheme for class C1 and a four-question bank: two parsable choices, a true/false line and
    // a choice text with no option lines; only the first sets a stored answer.
    void SetUp() override {
        ASSERT_TRUE(testsupport::makeScheme(m_store, {{1, "C1", 10}}));
        m_bank = {
            {.type = tables::kChoice, .text = std::string(kFour), .answer = "B", .correct = "B"},
            {.type = tables::kTrueFalse, .text = "陈述。\nA、正确  B、错误", .correct = "B"},
            {.type = tables::kChoice, .text = "看图回答", .correct = "C"},
            {.type = tables::kChoice, .text = "对吗？\nA、对\nB、不对", .correct = "A"},
        };
        ASSERT_TRUE(testsupport::makeBank(m_store, tables::kCarBank, m_bank));
        m_state.candidateClass = "C1";
        m_state.bankFile = std::string(tables::kCarBank);
        // Every test but the switch-off one runs with the shuffle on.
        m_state.parameters.setShuffleOptions(true);
    }

    // Each record's 内容, 正确答案 and 答案 of the current table, by 编号 as
    // the bank numbered them.
    std::map<int, std::vector<std::string>> bySerial() {
        // Keyed by serial, so comparisons do not depend on record order.
        std::map<int, std::vector<std::string>> records;
        const auto rows =
            m_store.readRows({std::string(field::kSerial), std::string(field::kText),
                              std::string(field::kCorrectAnswer), std::string(field::kAnswer)});
        for (const auto& row : rows)
            records[static_cast<int>(row[0].number())] = {row[1].text(), row[2].text(),
                                                          row[3].text()};
        return records;
    }

    // The bank question shown as `content`: the same stem, or the same text.
    const testsupport::Question* originalOf(const std::string& content) const {
        // Stems stay the same when options move, so parsable texts match on stem; texts that do
        // not parse, such as the true/false line, must match exactly.
        const auto shown = parseChoiceContent(content);
        for (const testsupport::Question& question : m_bank) {
            const auto parsed = parseChoiceContent(question.text);
            if (shown && parsed ? shown->stem == parsed->stem : content == question.text)
                return &question;
        }
        return nullptr;
    }

    // The option text an answer letter names in `content`.
    static std::string optionOf(const std::string& content, const std::string& letter) {
        // "ABCD".find turns a letter into an index; an unparsable text or a letter beyond the
        // options gives "".
        const auto parsed = parseChoiceContent(content);
        const std::size_t index = std::string_view("ABCD").find(letter);
        return parsed && index < parsed->options.size() ? parsed->options[index] : "";
    }

    // The store is built with this environment, so FailingCommits on it reaches the store's
    // commits.
    store::FaultEnv m_env;
    testsupport::TempDir m_dir;
    // Declared after m_env and m_dir, which members initialise in declaration order, so both exist
    // when the store is built.
    store::RecordStore m_store{m_dir.path(), {.env = &m_env}};
    std::vector<testsupport::Question> m_bank;
    RunState m_state;
    platform::FakeRandom m_random;
};

// The six queued draws serve the two parsable choices: 3,1,2,1 give the four-option question
// {2,0,3,1} and 2,1 give the two-option one {1,0}. The stored B moves to D in both answer fields,
// the two-option correct A moves to B, and the other two records keep their texts.
TEST_F(OptionOrderTables, APracticeShowsEachChoiceInItsOrderAndTheAnswersFollow) {
    for (int k : {3, 1, 2, 1, 2, 1})
        m_random.queue(k);
    ASSERT_EQ(startSequentialPractice(m_store, m_state, m_random), DrawResult::Ok);

    const auto records = bySerial();
    EXPECT_EQ(records.at(1),
              (std::vector<std::string>{"多长时间？\nA、18个月\nB、6个月\nC、24个月\nD、12个月",
                                        "D", "D"}));
    EXPECT_EQ(records.at(2), (std::vector<std::string>{m_bank[1].text, "B", ""}));
    EXPECT_EQ(records.at(3), (std::vector<std::string>{"看图回答", "C", ""}));
    EXPECT_EQ(records.at(4), (std::vector<std::string>{"对吗？\nA、不对\nB、对", "B", ""}));
    // The bank itself keeps its order.
    ASSERT_TRUE(m_store.openTable(tables::kCarBank));
    EXPECT_EQ(textColumn(m_store, field::kText).front(), kFour);
}

TEST_F(OptionOrderTables, EveryPracticeStartDrawsAnewAndTheRightOptionStaysRight) {
    // For each parsable record, the correct letter shown must name the same option text as the
    // bank's correct letter does in the original.
    const auto checkRightOptions = [this] {
        for (const auto& [serial, record] : bySerial()) {
            const testsupport::Question* original = originalOf(record[0]);
            ASSERT_NE(original, nullptr) << record[0];
            if (parseChoiceContent(original->text)) {
                EXPECT_EQ(optionOf(record[0], record[1]),
                          optionOf(original->text, original->correct));
            }
        }
    };
    std::set<std::string> firstContents;
    // Twelve starts cycle through sequential, random and targeted practice; more than one text
    // seen for the first question shows that the orders are drawn again.
    for (int start = 0; start < 12; ++start) {
        const DrawResult result =
            start % 3 == 0   ? startSequentialPractice(m_store, m_state, m_random)
            : start % 3 == 1 ? startRandomPractice(m_store, m_state, m_random)
                             : startTargetedPractice(m_store, m_state, m_random);
        ASSERT_EQ(result, DrawResult::Ok);
        checkRightOptions();
        for (const auto& [serial, record] : bySerial())
            if (originalOf(record[0]) == &m_bank.front())
                firstContents.insert(record[0]);
    }
    EXPECT_GT(firstContents.size(), 1u);
}

TEST_F(OptionOrderTables, WithTheSwitchOffTheSessionTablesAreTheBanks) {
    // With the shuffle off, the shown texts equal the bank texts, compared as multisets so record
    // order does not matter, and the exam records no orders.
    m_state.parameters.setShuffleOptions(false);
    ASSERT_EQ(startRandomPractice(m_store, m_state, m_random), DrawResult::Ok);
    std::multiset<std::string> shown;
    std::multiset<std::string> banked;
    for (const auto& [serial, record] : bySerial())
        shown.insert(record[0]);
    for (const testsupport::Question& question : m_bank)
        banked.insert(question.text);
    EXPECT_EQ(shown, banked);
    ASSERT_EQ(startExamTables(m_store, m_state, m_random), DrawResult::Ok);
    for (const RecordedQuestion& question : m_state.examRecord.questions())
        EXPECT_EQ(question.optionOrder, "");
}

// The exam is scored from its own record: the right option counts whatever
// letter it shows under, in the record, the paper and the first-time rate.
TEST_F(OptionOrderTables, TheExamRecordKeepsTheOrdersAndScoresTheRightOption) {
    ASSERT_EQ(startExamTables(m_store, m_state, m_random), DrawResult::Ok);

    int answered = 0;
    // Record numbers follow the exam record, and each table row's correct answer must equal the
    // recorded one.
    for (std::int64_t number = 1; number <= m_state.examRecord.size(); ++number) {
        ASSERT_TRUE(m_store.goTo(number));
        const RecordedQuestion& recorded = *m_state.examRecord.question(number);
        const std::string content = m_store.readText(field::kText);
        EXPECT_EQ(m_store.readText(field::kCorrectAnswer), recorded.correctAnswer);
        const testsupport::Question* original = originalOf(content);
        ASSERT_NE(original, nullptr) << content;
        // Questions that do not parse keep an empty order in the record.
        if (!parseChoiceContent(original->text)) {
            EXPECT_EQ(recorded.optionOrder, "") << content;
            continue;
        }
        // The order names the bank's letter of each shown option.
        const std::size_t shown = std::string_view("ABCD").find(recorded.correctAnswer);
        ASSERT_LT(shown, recorded.optionOrder.size());
        EXPECT_EQ(std::string(1, recorded.optionOrder[shown]), original->correct);
        EXPECT_EQ(optionOf(content, recorded.correctAnswer),
                  optionOf(original->text, original->correct));
        // The candidate presses the button of the letter the right option shows.
        const auto button = static_cast<AnswerButton>(shown + 1);
        const auto outcome = recordAnswer(m_store, m_state, button);
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->right);
        EXPECT_EQ(m_store.readText(field::kAnswer), recorded.correctAnswer);
        ++answered;
    }
    // Only the two parsable choices are answered, so both the paper count and the table's rate
    // show two right.
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(countPaper(m_state.examRecord).right, 2);
    EXPECT_EQ(countRate(m_store).right, 2);
}

TEST_F(OptionOrderTables, ATableThatCannotTakeTheOrdersStaysAsItWas) {
    // The working copy is built straight from the bank and opened, so reorderOptions runs on it
    // without a practice start.
    ASSERT_TRUE(testsupport::makeBank(m_store, tables::kWorkingCopy, m_bank));
    ASSERT_TRUE(m_store.openTable(tables::kWorkingCopy));
    {
        testsupport::FailingCommits failing(m_env);
        // With commits failing the result is nullopt; after the scope, the first and last texts
        // are still the bank's.
        EXPECT_EQ(reorderOptions(m_store, m_random), std::nullopt);
    }
    const std::vector<std::string> contents = textColumn(m_store, field::kText);
    EXPECT_EQ(contents.front(), kFour);
    EXPECT_EQ(contents.back(), m_bank.back().text);
}

}  // namespace
}  // namespace client
