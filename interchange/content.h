// 内容 taken apart and put together: the one place that knows how a bank
// keeps a question's options inside its text.
//
// The layout is that of the editor and the demo tables. A choice question:
// the stem, then one line per option, "A、…", "B、…", up to "D、…":
//     "…？\nA、6个月\nB、12个月\nC、18个月\nD、24个月"
// A true/false statement: the statement, then the option line that the
// client does not show:
//     "…。\nA、正确  B、错误"
// The answers are the letters "A".."D" of a choice question; "A" (√, right)
// or "B" (×, wrong) of a statement.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/question.h"

namespace interchange {

// The option line a true/false statement ends in.
inline constexpr std::string_view kTrueFalseOptionLine = "A、正确  B、错误";

// 内容 of a question in the bank's layout.
std::string buildContent(Kind kind, const std::string& stem,
                         const std::vector<std::string>& options);

struct ChoiceParts {
    std::string stem;
    std::vector<std::string> options;

    bool operator==(const ChoiceParts&) const = default;
};

// The stem and options of a choice question's 内容: everything before the
// first line that starts "A、", then one option per line lettered A, B, C, ...
// in order (as many as there are: more than four are returned too, for the
// caller to refuse). Line breaks may be "\r\n"; line breaks after the last
// option are dropped. nullopt when there is no "A、" line, fewer than two
// options, or a line after it that is not the next letter's option.
std::optional<ChoiceParts> splitChoiceContent(std::string_view content);

// The statement of a true/false question's 内容: what comes before its option
// line ("A、正确  B、错误", also written with 对/错 or √/×, "." or "．" after
// the letter, and any blanks), or the whole text when it has none.
std::string statementOf(std::string_view content);

// Whether the client would cut `statement` short: it shows a true/false
// question's 内容 only up to its first letter "A".
bool statementCutShort(std::string_view statement);

// The letter of answer `index` ("A" for 0); "" outside 0..25.
std::string answerLetter(int index);
// The index of an answer letter ("A" or "a" → 0; the full-width "Ａ" too);
// nullopt for anything else.
std::optional<int> letterIndex(std::string_view letter);

// A true/false answer as people write it: "A", "√", "对", "正确", "T",
// "TRUE" (any case) are right; "B", "×", "错", "错误", "F", "FALSE" wrong.
// nullopt for anything else.
std::optional<int> statementAnswer(std::string_view answer);

// Whether `options` are a true/false pair written as options: 正确/错误,
// 对/错, √/× or True/False (any case), in that order.
bool isTrueFalsePair(const std::vector<std::string>& options);

}  // namespace interchange
