// Text files as spreadsheet programs and editors on Chinese systems write
// them: UTF-8 with or without a byte-order mark, or GB18030 (of which GBK is
// a part). The encoding is found, never guessed: a file that is valid UTF-8
// (or starts with its byte-order mark) is UTF-8; otherwise one that is valid
// GB18030 is GB18030; anything else is refused, naming the first bad byte.
//
// Files are read in pieces, never whole: the check reads a file once, and
// TextLines hands out its lines one by one, decoded to UTF-8.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "interchange/question.h"

namespace interchange {

enum class Encoding { Utf8, Utf8WithBom, Gb18030 };

// For people: "UTF-8", "UTF-8（带 BOM）", "GB18030（GBK）".
std::string encodingName(Encoding encoding);

struct EncodingCheck {
    std::optional<Encoding> encoding;
    // When there is none: why, at the first bad byte of the encoding that read
    // further into the file (or the reason the file cannot be read).
    std::optional<Finding> problem;
};

// How large the pieces are that files are read in.
inline constexpr std::int64_t kReadPiece = 1 << 16;

// Reads `path` once and says its encoding. A NUL byte counts as bad in both
// encodings: a text file has none (a UTF-16 file has many). `piece` is for
// tests that cut characters across pieces.
EncodingCheck checkEncoding(const QString& path, std::int64_t piece = kReadPiece);

// Lines of text one by one, each without its line break.
class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line into `line`; false when there is none.
    virtual bool nextLine(std::string& line) = 0;
    // The number of the line next() gave last, from 1.
    virtual int lineNumber() const = 0;
};

// The lines of a text file in an encoding checkEncoding() found, decoded to
// UTF-8: a byte-order mark dropped, each line without its "\n" or "\r\n".
class TextLines final : public LineSource {
public:
    TextLines(const QString& path, Encoding encoding, std::int64_t piece = kReadPiece);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // nextLine(): false at the end of the file, or when the
    // file cannot be read or no longer decodes (the file changed since it was
    // checked): problem() then says why.
    bool nextLine(std::string& line) override;
    int lineNumber() const override { return m_lineNumber; }
    const std::optional<Finding>& problem() const { return m_problem; }

    // Turns pieces of the file into UTF-8 (text_file.cpp).
    class Decoder;

private:
    bool fill();

    QFile m_file;
    std::int64_t m_piece;
    std::unique_ptr<Decoder> m_decoder;
    // Decoded text not yet handed out.
    std::string m_pending;
    std::size_t m_pendingStart = 0;
    bool m_atEnd = false;
    int m_lineNumber = 0;
    std::optional<Finding> m_problem;
};

// The number of characters in UTF-8 `text` (not bytes): how columns count.
int characterCount(std::string_view text);

}  // namespace interchange
