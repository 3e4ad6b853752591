// Options in a new order: each session shows the options of every choice
// question in an order of its own, lettered A, B, ... as shown, so that a
// candidate who practises one bank learns the rule and not "the answer is C".
//
// The session table itself is rewritten at the start (内容, 正确答案 and 答案
// of each choice question), so that everything reading it afterwards sees
// what the candidate sees: the question on screen, the answer typed and
// stored, the hint, 帮助, the review, the first-time-correct rate, the
// working tables. The exam's own record (exam_record.h) is made from the
// rewritten paper and keeps each question's order. True/false statements
// keep theirs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace platform {
class Random;
}

namespace client {

struct RunState;

// A choice question's 内容 in its parts.
struct ChoiceContent {
    // Up to the line break before the first option.
    std::string stem;
    // Each option's text after its letter and "、", in letter order.
    std::vector<std::string> options;
    // "\n", or "\r\n" where the content breaks its lines so.
    std::string lineBreak = "\n";
    // Line breaks after the last option.
    std::string ending{};

    bool operator==(const ChoiceContent&) const = default;
};

// The parts of a 内容 laid out as the banks and the editor write it,
// "stem\nA、…\nB、…", with two to four options lettered A, B, C, D in that
// order, one per line. nullopt for any other layout (a true/false line
// "A、正确  B、错误", a letter missing or out of order, a line that is no
// option): such a question keeps its order.
std::optional<ChoiceContent> parseChoiceContent(std::string_view content);

// order[i] is the index (from 0) of the original option shown at position i.
using OptionOrder = std::vector<int>;

// The 内容 with the options in `order`, lettered A, B, ... as shown.
// Precondition: `order` is a permutation of the content's options.
std::string reorderedContent(const ChoiceContent& content, const OptionOrder& order);

// The letter the option named by `answer` (an original letter) shows under in
// `order`. An answer that names no option (empty, beyond the options, more
// than one letter) stays as it is.
std::string reorderedAnswer(std::string_view answer, const OptionOrder& order);

// The original letters in the order shown ("CADB"), as the exam's record
// keeps them.
std::string orderLetters(const OptionOrder& order);

// A uniformly drawn order of `count` options: position i takes the k-th of
// the options left, k = random.between(1, left), as the paper draw does.
OptionOrder drawOrder(int count, platform::Random& random);

// Rewrites every choice question of the current table that
// parseChoiceContent() reads, in an order drawn for it, in one write that
// happens whole or not at all. The order given to each record (by record
// number from 1, at index number - 1; empty for a question left as it is),
// or nullopt when the write failed. The position ends on the first record.
std::optional<std::vector<OptionOrder>> reorderOptions(store::RecordStore& store,
                                                       platform::Random& random);

// For the session starts: with 选项乱序 on (state.parameters), reorders the
// current session table; off, leaves it alone. In an exam it is called on the
// paper before the exam's record is made from it. False when the table could
// not be written; it is then as it was. `orders`, when given, receives the
// orders (reorderOptions), empty with the switch off.
bool applyOptionOrder(store::RecordStore& store, const RunState& state, platform::Random& random,
                      std::vector<OptionOrder>* orders = nullptr);

}  // namespace client
