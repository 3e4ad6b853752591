/*
 * Drives a format reader over a checked text file. The constructor checks the encoding and opens
 * the lines, the subclass's readMore() turns lines into queued items, and next() hands the queue
 * out in order. A problem from the check, from the line source or from a subclass goes into the
 * same queue, so it comes out in its place among the questions.
 */
#include "interchange/text_reader.h"

namespace interchange::detail {

TextReader::TextReader(const QString& path) : m_path(path) {
    // When the check refuses the file, that problem is the only item and m_lines stays null, so
    // nextLine() then always returns false.
    const EncodingCheck check = checkEncoding(path);
    if (check.problem) {
        m_items.push_back(Problem{*check.problem});
        m_linesDone = true;
        return;
    }
    m_encoding = check.encoding;
    m_lines = std::make_unique<TextLines>(path, *m_encoding);
}

std::optional<Item> TextReader::next() {
    // readMore() either fills the queue or reports the end; once the lines are done, an empty
    // queue means there is nothing more.
    while (m_items.empty()) {
        if (m_linesDone)
            return std::nullopt;
        if (!readMore())
            m_linesDone = true;
    }
    Item item = std::move(m_items.front());
    m_items.pop_front();
    return item;
}

std::string TextReader::encoding() const {
    return m_encoding ? encodingName(*m_encoding) : std::string();
}

bool TextReader::nextLine(std::string& line) {
    if (m_linesDone || !m_lines)
        return false;
    if (m_lines->nextLine(line))
        return true;
    // A read or decode failure is queued once, and m_linesDone keeps later calls from asking
    // TextLines again.
    if (m_lines->problem())
        m_items.push_back(Problem{*m_lines->problem()});
    m_linesDone = true;
    return false;
}

void TextReader::problem(Position at, std::string message) {
    m_items.push_back(Problem{finding(at, std::move(message))});
}

void TextReader::note(Position at, std::string message) {
    m_items.push_back(Note{finding(at, std::move(message))});
}

Finding TextReader::finding(Position at, std::string message) const {
    return {m_path.toStdString(), at, std::move(message)};
}

// Example: in "中ab", byte offset 3 has one character before it, so the column is 2.
int columnAt(const std::string& line, std::size_t offset) {
    return characterCount(std::string_view(line).substr(0, offset)) + 1;
}

// Each pass takes one blank off one end, the three-byte UTF-8 full-width space as a whole, and
// stops when neither end has one; an all-blank text gives an empty string.
std::string trimmed(std::string_view text) {
    constexpr std::string_view kWideSpace = "\u3000";
    while (true) {
        if (!text.empty() &&
            std::string_view(" \t\r\n").find(text.front()) != std::string_view::npos)
            text.remove_prefix(1);
        else if (text.starts_with(kWideSpace))
            text.remove_prefix(kWideSpace.size());
        else if (!text.empty() &&
                 std::string_view(" \t\r\n").find(text.back()) != std::string_view::npos)
            text.remove_suffix(1);
        else if (text.ends_with(kWideSpace))
            text.remove_suffix(kWideSpace.size());
        else
            return std::string(text);
    }
}

}  // namespace interchange::detail
