/*
 * Builds a bank question's 内容 text from a stem and options, takes it apart again, and turns the
 * ways people write answers into indexes. Options are lines prefixed by a letter and "、"; a
 * true/false statement ends in a fixed option line instead. The local helpers trim blanks and
 * consume letters and words from the front of a string_view. isTrueFalseLine chains them to
 * recognise that option line in its spelled variants. Word matching goes through QString, so Latin
 * words match in any case.
 */
#include "interchange/content.h"

#include <QString>
#include <algorithm>
#include <array>

namespace interchange {

namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// What follows an option's letter in the bank's layout.
constexpr std::string_view kLetterMark = "、";

// The words of a true/false pair, right first.
struct Pair {
    std::string_view right;
    std::string_view wrong;
};
constexpr std::array<Pair, 4> kPairs = {
    {{"正确", "错误"}, {"对", "错"}, {"√", "×"}, {"true", "false"}}};

// index must be below 26, because kLetters is indexed unchecked; callers bound it first.
std::string optionPrefix(std::size_t index) {
    std::string prefix(1, kLetters[index]);
    prefix += kLetterMark;
    return prefix;
}

std::string_view trimmed(std::string_view text) {
    // Only ASCII blanks and line breaks are trimmed here; an all-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Blanks as people type them between the parts of an option line: spaces,
// tabs and the full-width space.
std::string_view skipBlanks(std::string_view text) {
    while (true) {
        if (text.starts_with(' ') || text.starts_with('\t'))
            text.remove_prefix(1);
        else if (text.starts_with("\u3000"))
            text.remove_prefix(std::string_view("\u3000").size());
        else
            return text;
    }
}

// Consumes `letter` and the mark after it ("、", ".", "．", ")", ":" or "：").
bool takeLetter(std::string_view& text, char letter) {
    // The mark must follow the letter directly, so "A 、" is not taken.
    if (!text.starts_with(letter))
        return false;
    std::string_view rest = text.substr(1);
    for (std::string_view mark : {"、", ".", "．", ")", "）", ":", "："}) {
        if (rest.starts_with(mark)) {
            text = rest.substr(mark.size());
            return true;
        }
    }
    return false;
}

bool takeWord(std::string_view& text, std::string_view word) {
    // The head is cut to the word's byte length and compared without case, so "TRUE" and "True"
    // both match "true". A text shorter than the word cannot match.
    const QString head =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(text.size(), word.size())));
    if (head.compare(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())),
                     Qt::CaseInsensitive) != 0)
        return false;
    text.remove_prefix(word.size());
    return true;
}

// Whether `line` is a true/false option line: "A、正确  B、错误" and its
// variants.
bool isTrueFalseLine(std::string_view line) {
    for (const Pair& pair : kPairs) {
        // Each pair restarts from the whole line. Blanks between parts are optional, so "A.对B.错"
        // matches as well as "A、正确  B、错误". Anything left after the second word rejects the line.
        std::string_view rest = skipBlanks(trimmed(line));
        if (!takeLetter(rest, 'A'))
            continue;
        rest = skipBlanks(rest);
        if (!takeWord(rest, pair.right))
            continue;
        rest = skipBlanks(rest);
        if (!takeLetter(rest, 'B'))
            continue;
        rest = skipBlanks(rest);
        if (!takeWord(rest, pair.wrong))
            continue;
        if (trimmed(rest).empty())
            return true;
    }
    return false;
}

}  // namespace

std::string buildContent(Kind kind, const std::string& stem,
                         const std::vector<std::string>& options) {
    std::string content = stem;
    // A true/false statement ignores options and always ends in the fixed option line.
    if (kind == Kind::TrueFalse) {
        content += '\n';
        content += kTrueFalseOptionLine;
        return content;
    }
    // Options past the twenty-sixth are dropped, since they have no letter. Stem "Q?" with options
    // "x" and "y" gives "Q?\nA、x\nB、y".
    for (std::size_t i = 0; i < options.size() && i < kLetters.size(); ++i) {
        content += '\n';
        content += optionPrefix(i);
        content += options[i];
    }
    return content;
}

std::optional<ChoiceParts> splitChoiceContent(std::string_view content) {
    std::size_t stemEnd = std::string_view::npos;
    const std::string firstOption = optionPrefix(0);
    for (std::size_t at = content.find('\n'); at != std::string_view::npos;
         at = content.find('\n', at + 1)) {
        // The stem ends at the first line break followed by "A、", so the stem may span several
        // lines. Content that begins with "A、" has no such break and is refused.
        if (content.substr(at + 1).starts_with(firstOption)) {
            stemEnd = at;
            break;
        }
    }
    if (stemEnd == std::string_view::npos)
        return std::nullopt;
    ChoiceParts parts;
    std::string_view stem = content.substr(0, stemEnd);
    if (stem.ends_with('\r'))
        stem.remove_suffix(1);
    parts.stem = std::string(stem);

    std::string_view rest = content.substr(stemEnd + 1);
    const std::size_t last = rest.find_last_not_of("\r\n");
    // Trailing line breaks are cut before splitting, so a final "\r\n" adds no empty line that
    // would fail the letter check.
    rest = rest.substr(0, last == std::string_view::npos ? 0 : last + 1);
    while (true) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t index = parts.options.size();
        // Each line must start with the next letter in turn; a blank line or a skipped letter
        // fails the whole split. "Q\r\nA、1\r\nB、2" splits into stem "Q" and options "1" and "2".
        if (index >= kLetters.size() || !line.starts_with(optionPrefix(index)))
            return std::nullopt;
        parts.options.emplace_back(line.substr(optionPrefix(index).size()));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    if (parts.options.size() < static_cast<std::size_t>(kFewestOptions))
        return std::nullopt;
    return parts;
}

std::string statementOf(std::string_view content) {
    const std::size_t lastBreak = content.find_last_of('\n');
    if (lastBreak == std::string_view::npos)
        return std::string(content);
    // Only the last line is checked, so a statement without its option line is returned whole.
    if (!isTrueFalseLine(content.substr(lastBreak + 1)))
        return std::string(content);
    std::string_view statement = content.substr(0, lastBreak);
    if (statement.ends_with('\r'))
        statement.remove_suffix(1);
    return std::string(statement);
}

bool statementCutShort(std::string_view statement) {
    // Any byte 'A' counts, including one inside a Latin word.
    return statement.find('A') != std::string_view::npos;
}

std::string answerLetter(int index) {
    if (index < 0 || index >= static_cast<int>(kLetters.size()))
        return {};
    return std::string(1, kLetters[static_cast<std::size_t>(index)]);
}

std::optional<int> letterIndex(std::string_view letter) {
    // NFKC folds full-width letters to ASCII before uppercasing, so "ｂ" gives 1. More than one
    // character, as in "AB", gives nullopt.
    const QString text = QString::fromUtf8(letter.data(), static_cast<qsizetype>(letter.size()))
                             .trimmed()
                             .normalized(QString::NormalizationForm_KC)
                             .toUpper();
    if (text.size() != 1)
        return std::nullopt;
    const char16_t c = text.front().unicode();
    if (c < u'A' || c > u'Z')
        return std::nullopt;
    return static_cast<int>(c - u'A');
}

std::optional<int> statementAnswer(std::string_view answer) {
    const std::string_view word = trimmed(answer);
    if (word.empty())
        return std::nullopt;
    // Pair words are tried before single letters, and each must use up the whole answer: "错误"
    // matches, but "错误的" does not.
    for (const Pair& pair : kPairs) {
        std::string_view rest = word;
        if (takeWord(rest, pair.right) && rest.empty())
            return kStatementRight;
        rest = word;
        if (takeWord(rest, pair.wrong) && rest.empty())
            return kStatementWrong;
    }
    // Single letters match in lower case as well, through takeWord.
    for (std::string_view right : {"T", "A"}) {
        std::string_view rest = word;
        if (takeWord(rest, right) && rest.empty())
            return kStatementRight;
    }
    for (std::string_view wrong : {"F", "B"}) {
        std::string_view rest = word;
        if (takeWord(rest, wrong) && rest.empty())
            return kStatementWrong;
    }
    return std::nullopt;
}

bool isTrueFalsePair(const std::vector<std::string>& options) {
    if (options.size() != 2)
        return false;
    for (const Pair& pair : kPairs) {
        std::string_view right = trimmed(options[0]);
        std::string_view wrong = trimmed(options[1]);
        // Order matters: "错误" followed by "正确" is not a pair.
        if (takeWord(right, pair.right) && right.empty() && takeWord(wrong, pair.wrong) &&
            wrong.empty())
            return true;
    }
    return false;
}

}  // namespace interchange
