// What the readers of the plain-text formats (CSV, Aiken, GIFT) share: the
// file's encoding found first, its lines read one by one, and findings that
// name the file. Private to interchange/.
#pragma once

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "interchange/reader.h"
#include "interchange/text_file.h"

namespace interchange::detail {

class TextReader : public QuestionReader, protected LineSource {
public:
    explicit TextReader(const QString& path);

    std::optional<Item> next() final;
    std::string encoding() const final;

protected:
    // Reads on until it has queued at least one item (queue()), or the file
    // is at its end; false when it queued nothing and there is nothing more.
    virtual bool readMore() = 0;

    // The next line; false at the end, or when the file cannot be read on
    // (the problem is then queued).
    bool nextLine(std::string& line) override;
    int lineNumber() const override { return m_lines ? m_lines->lineNumber() : 0; }

    void queue(Item item) { m_items.push_back(std::move(item)); }
    void problem(Position at, std::string message);
    void note(Position at, std::string message);
    Finding finding(Position at, std::string message) const;

private:
    QString m_path;
    std::optional<Encoding> m_encoding;
    std::unique_ptr<TextLines> m_lines;
    std::deque<Item> m_items;
    bool m_linesDone = false;
};

// The column (from 1) of byte `offset` of UTF-8 `line`.
int columnAt(const std::string& line, std::size_t offset);

// `text` without blanks (spaces, tabs, the full-width space, line breaks)
// at either end.
std::string trimmed(std::string_view text);

}  // namespace interchange::detail
