/*
 * Checks and reads text files as UTF-8 or GB18030, decoding them in pieces of a given byte size
 * rather than holding them whole. checkEncoding feeds the same pieces to a UTF-8 and a GB18030
 * decoder side by side and names the first that gets through, or else the bad byte of the one that
 * read further. TextLines then decodes pieces with the chosen decoder into a pending buffer and
 * hands out one line at a time, with CR LF endings trimmed. Each decoder keeps its own line,
 * column and byte count, so a failure is reported at the same 1-based position and byte whatever
 * the piece size.
 */
#include "interchange/text_file.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "interchange/texts.h"

namespace interchange {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bytes of the form 10xxxxxx follow a lead byte; counting only the other bytes counts characters.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Two uppercase hex digits for the finding's text, e.g. 0xFF gives "FF".
std::string hexByte(unsigned char byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

// Where a decoder stands in the text it has produced: lines and characters,
// and bytes read, so that two decoders' failures compare.
struct Place {
    int line = 0;             // completed lines
    int column = 0;           // characters since the last line break
    std::int64_t offset = 0;  // bytes of input consumed

    Position position() const { return {line + 1, column + 1}; }
};

struct BadByte {
    Position at;
    std::int64_t offset = 0;
    unsigned char byte = 0;
};

}  // namespace

// Turns pieces of a file into UTF-8, or says where the first bad byte is.
class TextLines::Decoder {
public:
    virtual ~Decoder() = default;
    // Appends the UTF-8 of `data` to `out` (when given); false at the first
    // bad byte, which bad() then names. `last` says no more pieces follow.
    virtual bool decode(std::string_view data, bool last, std::string* out) = 0;
    // Meaningful only after decode has returned false.
    const BadByte& bad() const { return m_bad; }

protected:
    BadByte m_bad;
};

namespace {

// UTF-8 as the standard has it: no overlong forms, no surrogates, nothing
// above U+10FFFF, and (for text files) no NUL.
class Utf8Decoder final : public TextLines::Decoder {
public:
    // State is kept across calls, so a character split between pieces is finished in the next
    // call. Valid UTF-8 passes through unchanged, so the piece is appended whole only after every
    // byte has passed; a failing piece appends nothing.
    bool decode(std::string_view data, bool last, std::string* out) override {
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (m_needed > 0) {
                // m_low and m_high narrow only the first continuation byte after certain leads;
                // later ones are reset to 80..BF.
                if (!isContinuation(byte) || byte < m_low || byte > m_high)
                    return fail();
                m_low = 0x80;
                m_high = 0xBF;
                // The column moves when a character's last byte arrives, so each character counts
                // once whatever its length.
                if (--m_needed == 0)
                    ++m_place.column;
            } else {
                // A failure at any byte of this character is reported at its lead byte and
                // position.
                m_start = m_place;
                m_lead = byte;
                if (byte == 0)
                    return fail();
                if (byte == '\n') {
                    ++m_place.line;
                    m_place.column = 0;
                } else if (byte < 0x80) {
                    ++m_place.column;
                } else if (!startSequence(byte)) {
                    return fail();
                }
            }
            ++m_place.offset;
        }
        if (out)
            out->append(data);
        // A sequence still open when no more pieces follow is cut off.
        if (last && m_needed > 0)
            return fail();
        return true;
    }

private:
    // C0, C1 and F5..FF never lead. The narrowed first-continuation ranges rule out the rest:
    // after E0 only A0..BF (no overlong form), after ED only 80..9F (no surrogates), after F0 only
    // 90..BF, after F4 only 80..8F (nothing above U+10FFFF).
    bool startSequence(unsigned char byte) {
        m_low = 0x80;
        m_high = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            m_needed = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            m_needed = 2;
            if (byte == 0xE0)
                m_low = 0xA0;
            if (byte == 0xED)
                m_high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            m_needed = 3;
            if (byte == 0xF0)
                m_low = 0x90;
            if (byte == 0xF4)
                m_high = 0x8F;
        } else {
            return false;
        }
        return true;
    }

    // The bad byte is the first of the sequence that breaks off.
    bool fail() {
        m_bad = {m_start.position(), m_start.offset, m_lead};
        return false;
    }

    Place m_place;
    Place m_start;  // where the current character began
    unsigned char m_lead = 0;
    int m_needed = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};

// GB18030 through the C library's converter.
class Gb18030Decoder final : public TextLines::Decoder {
public:
    // If iconv_open fails the handle is (iconv_t)-1; valid() checks that, and decode then fails at
    // once.
    Gb18030Decoder() : m_converter(iconv_open("UTF-8", "GB18030")) {}
    ~Gb18030Decoder() override {
        if (valid())
            iconv_close(m_converter);
    }
    Gb18030Decoder(const Gb18030Decoder&) = delete;
    Gb18030Decoder& operator=(const Gb18030Decoder&) = delete;

    // An incomplete character at a piece's end (EINVAL) is kept in m_carry and put before the next
    // piece; on the last piece it is an error instead.
    bool decode(std::string_view data, bool last, std::string* out) override {
        std::string input = std::move(m_carry);
        m_carry.clear();
        input.append(data);
        if (!valid())
            return failAt(input.empty() ? 0 : static_cast<unsigned char>(input[0]));
        char* in = input.data();
        std::size_t inLeft = input.size();
        // A full buffer (E2BIG) is not an error: its text is counted and appended and conversion
        // resumes where it stopped.
        char buffer[1 << 14];
        while (true) {
            char* produced = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t result = iconv(m_converter, &in, &inLeft, &produced, &room);
            const int error = errno;
            const std::string_view text(buffer, static_cast<std::size_t>(produced - buffer));
            // Counting the produced UTF-8 moves line and column and catches NUL, which iconv
            // passes through.
            if (!count(text))
                return failAt(0);
            if (out)
                out->append(text);
            // Counted in input bytes across calls, so it compares with the UTF-8 decoder's offset
            // when checkEncoding picks which failure to report.
            m_place.offset = m_consumedBefore + (in - input.data());
            if (result != static_cast<std::size_t>(-1))
                break;
            if (error == E2BIG)
                continue;
            if (error == EINVAL && !last) {
                m_carry.assign(in, inLeft);
                break;
            }
            // Any other error stops at the byte iconv could not take, with the place just after
            // the text decoded before it.
            return failAt(static_cast<unsigned char>(*in));
        }
        // Carried bytes count as consumed only in the call that finally takes them.
        m_consumedBefore += static_cast<std::int64_t>(input.size() - m_carry.size());
        return true;
    }

private:
    bool valid() const { return m_converter != reinterpret_cast<iconv_t>(-1); }

    // Moves the place over decoded text; false at a NUL.
    bool count(std::string_view text) {
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == 0)
                return false;
            if (byte == '\n') {
                ++m_place.line;
                m_place.column = 0;
            } else if (!isContinuation(byte)) {
                ++m_place.column;
            }
        }
        return true;
    }

    bool failAt(unsigned char byte) {
        m_bad = {m_place.position(), m_place.offset, byte};
        return false;
    }

    iconv_t m_converter;
    std::string m_carry;
    // Input bytes fully taken by earlier calls, not counting any carry.
    std::int64_t m_consumedBefore = 0;
    Place m_place;
};

// Both UTF-8 encodings share one decoder; the mark is skipped before any bytes reach it.
std::unique_ptr<TextLines::Decoder> decoderFor(Encoding encoding) {
    if (encoding == Encoding::Gb18030)
        return std::make_unique<Gb18030Decoder>();
    return std::make_unique<Utf8Decoder>();
}

Finding badByteFinding(const QString& path, const BadByte& bad) {
    return {path.toStdString(), bad.at, text::fill(text::kUnknownEncoding, {hexByte(bad.byte)})};
}

// Used for read errors as well as failed opens; such a finding carries no position.
Finding cannotOpen(const QFile& file) {
    return {file.fileName().toStdString(),
            {},
            text::fill(text::kCannotOpen, {file.errorString().toStdString()})};
}

}  // namespace

std::string encodingName(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8:
            return std::string(text::kUtf8);
        case Encoding::Utf8WithBom:
            return std::string(text::kUtf8Bom);
        case Encoding::Gb18030:
            return std::string(text::kGb18030);
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

// E.g. "红灯" is six bytes and two characters; the count is of characters only for valid UTF-8.
int characterCount(std::string_view text) {
    int count = 0;
    for (char c : text)
        count += isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

EncodingCheck checkEncoding(const QString& path, std::int64_t piece) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, cannotOpen(file)};
    const QByteArray start = file.peek(static_cast<qint64>(kByteOrderMark.size()));
    const bool withMark = start == QByteArray(kByteOrderMark.data(), 3);
    if (withMark)
        file.skip(static_cast<qint64>(kByteOrderMark.size()));

    Utf8Decoder utf8;
    Gb18030Decoder gb18030;
    bool utf8Good = true;
    // With a byte order mark only UTF-8 is considered.
    bool gb18030Good = !withMark;
    // Reading stops early once both decoders have failed.
    while (utf8Good || gb18030Good) {
        const QByteArray bytes = file.read(piece);
        if (file.error() != QFileDevice::NoError)
            return {std::nullopt, cannotOpen(file)};
        // A read that reaches the end, or returns nothing, is the last piece, so a character cut
        // off at end of file fails.
        const bool last = file.atEnd() || bytes.isEmpty();
        const std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        utf8Good = utf8Good && utf8.decode(data, last, nullptr);
        gb18030Good = gb18030Good && gb18030.decode(data, last, nullptr);
        if (last)
            break;
    }
    // Plain ASCII passes both decoders; UTF-8 is checked first and wins. On a tie in offsets
    // below, UTF-8's failure is reported.
    if (utf8Good)
        return {withMark ? Encoding::Utf8WithBom : Encoding::Utf8, std::nullopt};
    if (gb18030Good)
        return {Encoding::Gb18030, std::nullopt};
    // The encoding that read further is the likelier one: its bad byte is the
    // one to mend.
    const BadByte& bad =
        withMark || utf8.bad().offset >= gb18030.bad().offset ? utf8.bad() : gb18030.bad();
    return {std::nullopt, badByteFinding(path, bad)};
}

TextLines::TextLines(const QString& path, Encoding encoding, std::int64_t piece)
    : m_file(path), m_piece(piece), m_decoder(decoderFor(encoding)) {
    // On a failed open the reader is already at its end, so nextLine returns false at once.
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_problem = cannotOpen(m_file);
        m_atEnd = true;
        return;
    }
    // The mark is skipped only when present, so such a file lacking it reads from its first byte.
    if (encoding == Encoding::Utf8WithBom &&
        m_file.peek(static_cast<qint64>(kByteOrderMark.size())) ==
            QByteArray(kByteOrderMark.data(), 3))
        m_file.skip(static_cast<qint64>(kByteOrderMark.size()));
}

TextLines::~TextLines() = default;

bool TextLines::fill() {
    if (m_atEnd)
        return false;
    const QByteArray bytes = m_file.read(m_piece);
    if (m_file.error() != QFileDevice::NoError) {
        m_problem = cannotOpen(m_file);
        m_atEnd = true;
        return false;
    }
    const bool last = m_file.atEnd() || bytes.isEmpty();
    m_atEnd = last;
    // Drops the part of m_pending already handed out, so the buffer holds only unread text plus
    // the new piece.
    if (m_pendingStart > 0) {
        m_pending.erase(0, m_pendingStart);
        m_pendingStart = 0;
    }
    if (!m_decoder->decode({bytes.constData(), static_cast<std::size_t>(bytes.size())}, last,
                           &m_pending)) {
        // Once a problem is set nextLine returns nothing more, even lines already decoded into
        // m_pending.
        m_problem = badByteFinding(m_file.fileName(), m_decoder->bad());
        m_atEnd = true;
        return false;
    }
    return true;
}

// Lines split at LF and lose a trailing CR, so "a\r\nb" gives "a" then "b". A last line without LF
// is returned at the end; a file ending in LF gives no extra empty line. A piece is read only when
// no complete line is pending.
bool TextLines::nextLine(std::string& line) {
    while (true) {
        if (m_problem)
            return false;
        const std::size_t end = m_pending.find('\n', m_pendingStart);
        if (end != std::string::npos || (m_atEnd && m_pendingStart < m_pending.size())) {
            const std::size_t stop = end == std::string::npos ? m_pending.size() : end;
            line.assign(m_pending, m_pendingStart, stop - m_pendingStart);
            if (line.ends_with('\r'))
                line.pop_back();
            m_pendingStart = end == std::string::npos ? m_pending.size() : end + 1;
            ++m_lineNumber;
            return true;
        }
        if (m_atEnd || !fill())
            return false;
    }
}

}  // namespace interchange
