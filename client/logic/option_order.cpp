/*
 * Splits a choice question's text into its stem, lettered options, line break and trailing breaks,
 * then rebuilds it with the options in a drawn order under fresh letters and moves stored answer
 * letters to follow their option. drawOrder builds each order by taking the k-th remaining option
 * at every step. reorderOptions reads the type, text, correct-answer and answer columns of the
 * current table, rewrites each parsable choice record inside one transaction and returns the order
 * given to each record. applyOptionOrder runs that only when the shuffle switch is on.
 */
#include "client/logic/option_order.h"

#include <algorithm>

#include "client/logic/presentation.h"
#include "client/logic/run_state.h"
#include "contract/expects.h"
#include "platform/random.h"
#include "store/tables.h"

namespace client {

namespace field = store::tables::field;

namespace {

// Index i is the letter shown at position i; parseChoiceContent refuses more than four option
// lines, so the indexes used later stay below this size.
constexpr std::string_view kLetters = "ABCD";
// What follows an option's letter.
constexpr std::string_view kLetterMark = "、";
// One option line, such as a true/false line, is not read as a choice.
constexpr std::size_t kFewestOptions = 2;

// Splits at "\n", dropping a "\r" before it.
std::vector<std::string_view> lines(std::string_view text) {
    // For example "A、甲\r\nB、乙" gives "A、甲" and "B、乙"; text without "\n", empty text included,
    // still gives one line, which the caller's count check then refuses.
    std::vector<std::string_view> result;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        result.push_back(line);
        if (end == std::string_view::npos)
            return result;
        text.remove_prefix(end + 1);
    }
}

// Index 2 gives "C、"; index must be below kLetters.size(), as operator[] does no range check.
std::string optionPrefix(std::size_t index) {
    std::string prefix(1, kLetters[index]);
    prefix += kLetterMark;
    return prefix;
}

}  // namespace

std::optional<ChoiceContent> parseChoiceContent(std::string_view content) {
    // The stem ends at the first line that begins with "A、"; the leading "\n" in the search keeps
    // an "A、" inside a line from counting.
    const std::string firstOption = "\n" + optionPrefix(0);
    const std::size_t stemEnd = content.find(firstOption);
    if (stemEnd == std::string_view::npos)
        return std::nullopt;
    ChoiceContent parsed;
    std::string_view stem = content.substr(0, stemEnd);
    // A "\r" before that "\n" marks "\r\n" content; it is taken off the stem and reused as the
    // separator, so rebuilding in the same order gives back the same bytes.
    if (stem.ends_with('\r')) {
        stem.remove_suffix(1);
        parsed.lineBreak = "\r\n";
    }
    parsed.stem = std::string(stem);
    // Skips the "\n" at stemEnd, so options starts at "A、".
    std::string_view options = content.substr(stemEnd + 1);
    // Line breaks after the last option stay where they are.
    const std::size_t last = options.find_last_not_of("\r\n");
    // If options holds only line breaks, last is npos and last + 1 wraps to 0, so everything goes
    // to ending and the count check below refuses the empty rest.
    parsed.ending = std::string(options.substr(last + 1));
    options = options.substr(0, last + 1);
    const std::vector<std::string_view> optionLines = lines(options);
    // Two to four lines, each starting with the next letter in turn; a skipped or swapped letter,
    // or an extra line that is no option, fails the loop below.
    if (optionLines.size() < kFewestOptions || optionLines.size() > kLetters.size())
        return std::nullopt;
    for (std::size_t i = 0; i < optionLines.size(); ++i) {
        const std::string prefix = optionPrefix(i);
        if (!optionLines[i].starts_with(prefix))
            return std::nullopt;
        // An option may be empty, as with a bare "A、".
        parsed.options.emplace_back(optionLines[i].substr(prefix.size()));
    }
    return parsed;
}

// Stem, then for each shown position the separator, the new letter and original option
// order[shown], then ending; with kFour and {2,0,3,1}, position A shows "18个月".
std::string reorderedContent(const ChoiceContent& content, const OptionOrder& order) {
    EXPECTS(order.size() == content.options.size());
    std::string result = content.stem;
    for (std::size_t shown = 0; shown < order.size(); ++shown) {
        result += content.lineBreak;
        result += optionPrefix(shown);
        result += content.options.at(static_cast<std::size_t>(order[shown]));
    }
    return result + content.ending;
}

// Finds the original letter's index, then the position where order holds it: with {2,0,3,1}, "A"
// is index 0, found at position 1, so "B". Multi-letter, lowercase or unknown answers, and an
// index absent from a shorter order, come back unchanged.
std::string reorderedAnswer(std::string_view answer, const OptionOrder& order) {
    if (answer.size() != 1)
        return std::string(answer);
    const std::size_t original = kLetters.find(answer.front());
    if (original == std::string_view::npos)
        return std::string(answer);
    const auto shown = std::find(order.begin(), order.end(), static_cast<int>(original));
    if (shown == order.end())
        return std::string(answer);
    return std::string(1, kLetters[static_cast<std::size_t>(shown - order.begin())]);
}

// Each shown position mapped back to its original letter: {2,0,3,1} gives "CADB".
std::string orderLetters(const OptionOrder& order) {
    std::string letters;
    for (int original : order)
        letters += kLetters.at(static_cast<std::size_t>(original));
    return letters;
}

// Starts from 0..count-1 (nothing for count ≤ 0) and removes the k-th remaining index each step,
// one draw per option, the last included. Draws 3,1,2,1 for four options take 2, 0, 3, then 1:
// {2,0,3,1}.
OptionOrder drawOrder(int count, platform::Random& random) {
    OptionOrder left(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<int>(i);
    OptionOrder order;
    while (!left.empty()) {
        const int size = static_cast<int>(left.size());
        const int k = std::clamp(random.between(1, size), 1, size);
        order.push_back(left[static_cast<std::size_t>(k - 1)]);
        left.erase(left.begin() + (k - 1));
    }
    return order;
}

// Rows are read before any write; row i is record i + 1, with columns in the requested order.
// Orders stay empty for rows that are not parsable choices.
std::optional<std::vector<OptionOrder>> reorderOptions(store::RecordStore& store,
                                                       platform::Random& random) {
    const std::string text(field::kText);
    const std::string correct(field::kCorrectAnswer);
    const std::string answer(field::kAnswer);
    const auto rows = store.readRows({std::string(field::kQuestionType), text, correct, answer});
    std::vector<OptionOrder> orders(rows.size());
    bool written = true;
    {
        store::Transaction transaction(store);
        // The loop stops at the first failed move or write, and commit is attempted only when
        // every write succeeded.
        for (std::size_t i = 0; i < rows.size() && written; ++i) {
            const auto& row = rows[i];
            if (questionKind(row[0].number()) != QuestionKind::Choice)
                continue;
            const std::optional<ChoiceContent> content = parseChoiceContent(row[1].text());
            if (!content)
                continue;
            orders[i] = drawOrder(static_cast<int>(content->options.size()), random);
            written = store.goTo(static_cast<std::int64_t>(i) + 1) &&
                      store.writeFields({{text, reorderedContent(*content, orders[i])},
                                         {correct, reorderedAnswer(row[2].text(), orders[i])},
                                         {answer, reorderedAnswer(row[3].text(), orders[i])}});
        }
        written = written && transaction.commit();
    }
    // Runs after the transaction's scope closes, on success and on failure.
    store.goFirst();
    if (!written)
        return std::nullopt;
    return orders;
}

bool applyOptionOrder(store::RecordStore& store, const RunState& state, platform::Random& random,
                      std::vector<OptionOrder>* orders) {
    // Cleared first, so the caller gets no old orders when the switch is off or the write fails.
    if (orders)
        orders->clear();
    if (!state.parameters.shuffleOptionsOn())
        return true;
    std::optional<std::vector<OptionOrder>> drawn = reorderOptions(store, random);
    if (!drawn)
        return false;
    if (orders)
        *orders = std::move(*drawn);
    return true;
}

}  // namespace client
