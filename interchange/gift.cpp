/*
 * Reads GIFT question files one blank-line-separated block at a time, turning each block into a
 * Question, an Unsupported entry or a problem, and escapes text for writing GIFT. readMore()
 * gathers lines while tracking brace depth, so blank lines and category directives inside an
 * answer set do not split a block. readBlock() joins the lines with "\n", records where each line
 * starts and hands the text to readQuestion(). readQuestion() strips the title and format, splits
 * the stem from the braced answers, chooses the kind from the answers and uses entriesOf() for
 * choices. positionOf() maps offsets in the joined text back to line and column while the block is
 * still held.
 */
#include "interchange/gift.h"

#include <QString>
#include <optional>
#include <vector>

#include "interchange/content.h"
#include "interchange/html_text.h"
#include "interchange/text_reader.h"
#include "interchange/texts.h"

namespace interchange {

namespace {

// The characters a backslash escapes: giftEscaped() adds the backslash and unescaped() removes it.
constexpr std::string_view kSpecial = "~=#{}:\\";
constexpr std::string_view kCategoryDirective = "$CATEGORY:";
constexpr std::string_view kComment = "//";
constexpr std::string_view kGeneralFeedback = "####";
constexpr std::string_view kMatchArrow = "->";
// What stands for the blank of a question with its answers inside the text.
constexpr std::string_view kBlank = "____";
// Weight at or above which an option counts as fully right; a '=' option without a %weight% gets
// this value.
constexpr int kFullCredit = 100;

// The first `needle` at or after `from` that no backslash escapes.
std::size_t findUnescaped(std::string_view text, std::string_view needle, std::size_t from = 0) {
    // The character after a backslash is skipped, so an escaped brace never matches a search for a
    // brace.
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text.substr(i).starts_with(needle))
            return i;
    }
    return std::string_view::npos;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only \n and an escaped special character are decoded; any other backslash, including one
        // at the very end, stays in the text.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (kSpecial.find(next) != std::string_view::npos) {
                out += next;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// One answer of a choice: "=right", "~wrong", "~%50%half", each with an
// optional "#feedback".
struct Entry {
    bool right = false;
    std::optional<double> weight;
    std::string text;
    std::size_t offset = 0;  // in the answers
};

class GiftReader final : public detail::TextReader {
public:
    explicit GiftReader(const QString& path) : TextReader(path) {}

private:
    struct Line {
        std::string text;
        int number;
    };

    bool readMore() override;
    void readBlock();
    // Reads the block's joined lines; positionOf() reads m_block meanwhile.
    void readQuestion(const std::string& text);
    Position positionOf(std::size_t offset) const;
    // The text as the question's format has it read: HTML to plain text, the
    // others as they are; pictures in it noted.
    std::string plain(const std::string& raw, bool html, Position at, bool isOption);
    std::vector<Entry> entriesOf(std::string_view answers) const;

    std::vector<Line> m_block;
    // Offsets of the block's lines in the joined block text.
    std::vector<std::size_t> m_starts;
    int m_depth = 0;
    CategoryRef m_category;
};

bool GiftReader::readMore() {
    std::string line;
    while (nextLine(line)) {
        const std::string text = detail::trimmed(line);
        // Comment lines are dropped at any depth, even inside braces.
        if (text.starts_with(kComment))
            continue;
        // Blank lines and $CATEGORY lines only count between answer sets; inside braces they stay
        // part of the block.
        if (m_depth == 0) {
            if (text.empty()) {
                if (m_block.empty())
                    continue;
                readBlock();
                return true;
            }
            if (text.starts_with(kCategoryDirective)) {
                // A directive ends the block before it, so that block keeps the previous category.
                // An empty path resets to the default category.
                if (!m_block.empty())
                    readBlock();
                const std::string name =
                    categoryOfPath(detail::trimmed(text.substr(kCategoryDirective.size())));
                m_category =
                    name.empty() ? CategoryRef{} : CategoryRef{CategoryRef::By::Name, 0, name};
                return true;
            }
        }
        // Escaped characters are skipped, and a stray '}' never takes the depth below zero.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\')
                ++i;
            else if (line[i] == '{')
                ++m_depth;
            else if (line[i] == '}' && m_depth > 0)
                --m_depth;
        }
        m_block.push_back({line, lineNumber()});
    }
    // When input runs out, a last block without a trailing blank line is still read, and false
    // tells the caller that nothing more follows.
    if (!m_block.empty())
        readBlock();
    return false;
}

Position GiftReader::positionOf(std::size_t offset) const {
    std::size_t line = 0;
    // Picks the last line that starts at or before offset. Example: lines "ab" and "cd" join to
    // "ab\ncd" with starts 0 and 3. Offset 4 falls on the second line at index 1, while offset 2,
    // the joining line break, counts as the end of the first line.
    while (line + 1 < m_starts.size() && m_starts[line + 1] <= offset)
        ++line;
    return {m_block[line].number, detail::columnAt(m_block[line].text, offset - m_starts[line])};
}

std::string GiftReader::plain(const std::string& raw, bool html, Position at, bool isOption) {
    const std::string text = unescaped(raw);
    // Plain text is unescaped and trimmed. HTML is unescaped first, so escaped specials reach the
    // HTML reader as ordinary characters. Pictures in HTML are only noted, and the returned text
    // lacks them.
    if (!html)
        return detail::trimmed(text);
    const HtmlText converted = htmlToText(QString::fromStdString(text));
    if (!converted.pictures.empty()) {
        if (isOption)
            note(at, std::string(text::kOptionPicture));
        else
            note(at,
                 text::fill(text::kGiftPictureLeftOut, {converted.pictures.front().toStdString()}));
    }
    return converted.text;
}

std::vector<Entry> GiftReader::entriesOf(std::string_view answers) const {
    std::vector<Entry> entries;
    std::size_t at = std::string_view::npos;
    // Each unescaped '=' or '~' closes the entry begun at the previous marker, and i == size
    // closes the last one; text before the first marker belongs to no entry. Example: "=a
    // ~%50%b#why" gives a right "a" and a wrong "b" with weight 50, with the feedback dropped.
    // Entry text stays escaped until plain().
    for (std::size_t i = 0; i <= answers.size(); ++i) {
        const bool end = i == answers.size();
        if (!end && answers[i] == '\\') {
            ++i;
            continue;
        }
        if (!end && answers[i] != '=' && answers[i] != '~')
            continue;
        if (at != std::string_view::npos) {
            Entry entry;
            entry.right = answers[at] == '=';
            entry.offset = at;
            std::string_view body = answers.substr(at + 1, i - at - 1);
            const std::size_t feedback = findUnescaped(body, "#");
            body = body.substr(0, feedback);
            const std::string trimmedBody = detail::trimmed(body);
            body = trimmedBody;
            if (body.starts_with('%')) {
                const std::size_t close = body.find('%', 1);
                if (close != std::string_view::npos) {
                    bool isNumber = false;
                    const double weight =
                        QString::fromUtf8(body.data() + 1, static_cast<qsizetype>(close - 1))
                            .toDouble(&isNumber);
                    // A %…% prefix is removed even when it is not a number, and the weight then
                    // stays unset.
                    if (isNumber)
                        entry.weight = weight;
                    body.remove_prefix(close + 1);
                }
            }
            entry.text = std::string(body);
            entries.push_back(std::move(entry));
        }
        at = i;
    }
    return entries;
}

void GiftReader::readBlock() {
    std::string text;
    m_starts.clear();
    for (const Line& line : m_block) {
        if (!text.empty())
            text += '\n';
        m_starts.push_back(text.size());
        text += line.text;
    }
    // Input that ends inside braces leaves the depth above zero, so it is reset here.
    m_depth = 0;
    readQuestion(text);
    // The block is cleared only after reading, because positionOf() reads its lines.
    m_block.clear();
}

void GiftReader::readQuestion(const std::string& text) {
    // All-blank text makes no question. A question's position is that of its first non-blank
    // character.
    std::size_t pos = text.find_first_not_of(" \t\n\r");
    if (pos == std::string::npos)
        return;
    const Position at = positionOf(pos);
    // A title without its closing :: is left in the stem.
    if (text.compare(pos, 2, "::") == 0) {
        const std::size_t end = findUnescaped(text, "::", pos + 2);
        if (end != std::string::npos)
            pos = end + 2;
    }
    pos = text.find_first_not_of(" \t\n\r", pos);
    bool html = false;
    if (pos != std::string::npos && text[pos] == '[') {
        const std::size_t close = text.find(']', pos);
        if (close != std::string::npos) {
            const QString format = QString::fromStdString(text.substr(pos + 1, close - pos - 1));
            // Only the four known formats are taken off; any other bracketed text stays in the
            // stem. Of these, only html turns on HTML reading.
            for (const char* known : {"html", "markdown", "plain", "moodle"}) {
                if (format.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                    html = format.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
                    pos = close + 1;
                    break;
                }
            }
        }
    }
    if (pos == std::string::npos)
        pos = text.size();

    // A block with no answer set is a description and is listed as unsupported.
    const std::size_t open = findUnescaped(text, "{", pos);
    if (open == std::string::npos) {
        queue(Unsupported{std::string(text::kKindDescription),
                          excerptOf(plain(text.substr(pos), html, at, false)), at});
        return;
    }
    const std::size_t close = findUnescaped(text, "}", open + 1);
    if (close == std::string::npos) {
        problem(positionOf(open), std::string(text::kGiftUnclosedBrace));
        return;
    }
    const std::string after = text.substr(close + 1);
    // Only one answer set is allowed per question; a second unescaped brace after the first is
    // reported at that brace.
    if (const std::size_t again = findUnescaped(after, "{"); again != std::string::npos) {
        problem(positionOf(close + 1 + again), std::string(text::kGiftTextAfterAnswers));
        return;
    }
    std::string stemRaw = text.substr(pos, open - pos);
    // Text after the answers turns the answers into a blank in the stem: "Capital is {=A ~B}
    // city." reads as "Capital is ____ city.".
    if (!detail::trimmed(after).empty())
        stemRaw += std::string(kBlank) + after;
    Question question;
    question.at = at;
    question.category = m_category;
    question.stem = plain(stemRaw, html, at, false);

    std::string answers = text.substr(open + 1, close - open - 1);
    // General feedback after #### is cut off before the kind is chosen.
    answers = answers.substr(0, findUnescaped(answers, kGeneralFeedback));
    const std::string trimmedAnswers = detail::trimmed(answers);
    const auto unsupported = [&](std::string_view kind) {
        queue(Unsupported{std::string(kind), excerptOf(question.stem), at});
    };
    if (trimmedAnswers.empty())
        return unsupported(text::kKindEssay);
    if (trimmedAnswers.front() == '#')
        return unsupported(text::kKindNumerical);
    const QString head = QString::fromStdString(detail::trimmed(trimmedAnswers.substr(
                                                    0, findUnescaped(trimmedAnswers, "#"))))
                             .toUpper();
    // The text before any feedback '#', in any case, decides true/false; TRUE and T both give
    // kStatementRight.
    if (head == QLatin1String("T") || head == QLatin1String("TRUE") || head == QLatin1String("F") ||
        head == QLatin1String("FALSE")) {
        question.kind = Kind::TrueFalse;
        question.answer = head.startsWith(u'T') ? kStatementRight : kStatementWrong;
        if (question.stem.empty())
            problem(at, std::string(text::kEmptyStem));
        else
            queue(std::move(question));
        return;
    }
    // This check comes after true/false: any unescaped -> in the answers marks a matching
    // question.
    if (findUnescaped(answers, kMatchArrow) != std::string::npos)
        return unsupported(text::kKindMatching);

    const std::vector<Entry> entries = entriesOf(answers);
    const bool anyWrong =
        std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return !e.right; });
    // Answers all marked '=' are short answer. Answers with no marker give no entries and end in
    // the missing-right-option problem.
    if (!entries.empty() && !anyWrong)
        return unsupported(text::kKindShortAnswer);
    int full = 0;
    int partial = 0;
    // A '=' option weighs 100 and a '~' option 0 unless a %weight% says otherwise. Weights of 100
    // or more are fully right and record that option's index; other positive weights are partial.
    // Example: {=a =b ~c} has two full options and {~%50%a ~%50%b ~c} only partial ones, so both
    // are listed as several right.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const double weight = entry.weight.value_or(entry.right ? kFullCredit : 0);
        if (weight >= kFullCredit) {
            ++full;
            question.answer = static_cast<int>(i);
        } else if (weight > 0) {
            ++partial;
        }
    }
    if (full + partial > 1 || (full == 0 && partial > 0))
        return unsupported(text::kKindSeveralRight);
    const Position answersAt = positionOf(open);
    if (full == 0) {
        problem(answersAt, std::string(text::kNoRightOption));
        return;
    }
    // Only a single fully right option with no partial ones reaches this point; the option count
    // is then checked against the bank's limits.
    if (entries.size() > static_cast<std::size_t>(kMostOptions))
        return unsupported(text::kKindManyOptions);
    if (entries.size() < static_cast<std::size_t>(kFewestOptions)) {
        problem(answersAt, std::string(text::kTooFewOptions));
        return;
    }
    for (const Entry& entry : entries)
        question.options.push_back(
            plain(entry.text, html, positionOf(open + 1 + entry.offset), true));
    question.kind = Kind::Choice;
    if (question.stem.empty())
        problem(at, std::string(text::kEmptyStem));
    else
        queue(std::move(question));
}

}  // namespace

std::unique_ptr<QuestionReader> openGiftReader(const QString& path) {
    return std::make_unique<GiftReader>(path);
}

// The inverse of unescaped(): a line break becomes \n and each special character gets a backslash,
// so a backslash itself is doubled.
std::string giftEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (kSpecial.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace interchange
