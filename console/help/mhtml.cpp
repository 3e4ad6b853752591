/*
 * Writes and reads MHTML with GMime: a multipart/related message whose first part is the page and
 * whose other parts are the resources it shows. writeMhtml() base64-encodes every part, uses a
 * fixed boundary and CRLF line ends, so the same input gives the same bytes. readMhtml() parses a
 * message from memory, requires a multipart/related top part, and collects leaf parts depth-first
 * through PartCollector within MhtmlLimits. It then rotates the page, chosen by pageIndex(), to
 * the front. GMime is initialised once per process before either function uses it.
 */
#include "console/help/mhtml.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace console {
namespace {

// Owns one reference to a GObject.
template <typename T>
class GRef {
public:
    // Takes over the reference it is given without adding one, and releases it on destruction.
    // Copying is deleted, so it is never released twice.
    explicit GRef(T* object = nullptr) : m_object(object) {}
    ~GRef() {
        if (m_object != nullptr) {
            g_object_unref(m_object);
        }
    }
    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

struct FreeFormatOptions {
    void operator()(GMimeFormatOptions* options) const { g_mime_format_options_free(options); }
};
using FormatOptions = std::unique_ptr<GMimeFormatOptions, FreeFormatOptions>;

void initGMime() {
    static std::once_flag once;
    // Both readMhtml() and writeMhtml() call this, and call_once makes concurrent first calls
    // initialise GMime a single time.
    std::call_once(once, [] { g_mime_init(); });
}

// Fixed so that rebuilding the help file gives the same bytes; "=_" never
// occurs in base64, so no part can contain it.
constexpr char kBoundary[] = "=_related_help_part_boundary";

QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

bool splitType(const QString& mimeType, QByteArray& type, QByteArray& subtype) {
    const qsizetype slash = mimeType.indexOf(QLatin1Char('/'));
    // A slash that is missing (-1), leading (0) or trailing leaves an empty side. "image/png"
    // splits into "image" and "png", while "png" and "image/" are refused.
    if (slash <= 0 || slash == mimeType.size() - 1) {
        return false;
    }
    type = mimeType.left(slash).toLatin1();
    subtype = mimeType.mid(slash + 1).toLatin1();
    return true;
}

// A leaf part carrying `part.data`, base64 encoded. The caller owns it.
GMimePart* makePart(const MhtmlPart& part) {
    QByteArray type;
    QByteArray subtype;
    if (!splitType(part.mimeType, type, subtype)) {
        return nullptr;
    }
    GMimePart* mime = g_mime_part_new_with_type(type.constData(), subtype.constData());
    // Text parts always carry a charset parameter, UTF-8 when the part names none.
    if (type == "text") {
        const QByteArray charset =
            part.charset.isEmpty() ? QByteArray("utf-8") : part.charset.toLatin1();
        g_mime_object_set_content_type_parameter(GMIME_OBJECT(mime), "charset",
                                                 charset.constData());
    }
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(
        part.data.constData(), static_cast<size_t>(part.data.size())));
    GRef<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(mime, content.get());
    // Base64 is forced whatever the content is, which keeps the boundary's "=_" out of every body.
    g_mime_part_set_content_encoding(mime, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_part_set_content_location(mime, utf8(part.location).constData());
    if (!part.contentId.isEmpty()) {
        g_mime_object_set_content_id(GMIME_OBJECT(mime), utf8(part.contentId).constData());
    }
    // Null is returned only for a malformed MIME type, and writeMhtml() then gives up on the whole
    // document.
    return mime;
}

QString headerText(const char* value) {
    // GMime returns null for a missing header, which becomes an empty QString.
    return value == nullptr ? QString() : QString::fromUtf8(value);
}

QByteArray decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (content == nullptr) {
        return {};
    }
    GRef<GMimeStream> out(g_mime_stream_mem_new());
    // Writing the wrapper's stream out undoes the transfer encoding. A failed write yields empty
    // data instead of an error.
    if (g_mime_data_wrapper_write_to_stream(content, out.get()) < 0) {
        return {};
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data),
                      static_cast<qsizetype>(bytes->len));
}

}  // namespace

std::optional<QByteArray> writeMhtml(const QString& title, const MhtmlPart& page,
                                     const std::vector<MhtmlPart>& resources) {
    initGMime();
    // The GRef wrappers release each object as the function returns, on the failure paths as well.
    GRef<GMimeMessage> message(g_mime_message_new(FALSE));
    g_mime_object_set_header(GMIME_OBJECT(message.get()), "MIME-Version", "1.0", nullptr);
    g_mime_message_set_subject(message.get(), utf8(title).constData(), "utf-8");

    GRef<GMimeMultipart> related(g_mime_multipart_new_with_subtype("related"));
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(related.get()), "type",
                                             utf8(page.mimeType).constData());
    // The fixed boundary keeps rebuilt output identical from byte to byte.
    g_mime_multipart_set_boundary(related.get(), kBoundary);

    GRef<GMimePart> pagePart(makePart(page));
    if (!pagePart) {
        return std::nullopt;
    }
    g_mime_multipart_add(related.get(), GMIME_OBJECT(pagePart.get()));
    for (const MhtmlPart& resource : resources) {
        GRef<GMimePart> part(makePart(resource));
        if (!part) {
            return std::nullopt;
        }
        g_mime_multipart_add(related.get(), GMIME_OBJECT(part.get()));
    }
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(related.get()));

    // MIME's canonical line end; browsers refuse an MHTML file without it.
    const FormatOptions options(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    GRef<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options.get(), out.get()) < 0) {
        return std::nullopt;
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data),
                      static_cast<qsizetype>(bytes->len));
}

namespace {

// Collects the leaf parts under `object` within the limits.
class PartCollector {
public:
    PartCollector(const MhtmlLimits& limits, MhtmlError& error)
        : m_limits(limits), m_error(error) {}

    // The top multipart is passed in at depth 0, and each nested multipart is one level deeper. A
    // multipart deeper than maxDepth stops the whole walk.
    bool collect(GMimeObject* object, int depth) {
        if (GMIME_IS_MULTIPART(object)) {
            // GMime nests up to a thousand multiparts; a help page has one.
            if (depth > m_limits.maxDepth) {
                return beyond(
                    QStringLiteral("multiparts nested deeper than %1").arg(m_limits.maxDepth));
            }
            GMimeMultipart* multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
                if (!collect(g_mime_multipart_get_part(multipart, i), depth + 1)) {
                    return false;
                }
            }
            return true;
        }
        // A message/rfc822 part or another non-leaf carries nothing a page shows.
        if (!GMIME_IS_PART(object)) {
            return true;
        }
        // The part count is checked before a new part is added, so at most maxParts parts are
        // collected.
        if (static_cast<int>(m_parts.size()) >= m_limits.maxParts) {
            return beyond(QStringLiteral("more than %1 parts").arg(m_limits.maxParts));
        }
        GMimePart* part = GMIME_PART(object);
        const qint64 size = encodedSize(part);
        // The encoded size is added to the running total before either check. A part that breaks
        // one of the limits ends the walk without being kept.
        m_total += size;
        if (size > m_limits.maxPartBytes) {
            return beyond(QStringLiteral("a part of %1 bytes is larger than %2 bytes")
                              .arg(size)
                              .arg(m_limits.maxPartBytes));
        }
        if (m_total > m_limits.maxTotalBytes) {
            return beyond(
                QStringLiteral("the parts hold more than %1 bytes").arg(m_limits.maxTotalBytes));
        }
        MhtmlPart result;
        GMimeContentType* type = g_mime_object_get_content_type(object);
        char* mimeType = g_mime_content_type_get_mime_type(type);
        // The type is lowercased so that comparisons with "text/html" and with the root's type
        // parameter ignore case.
        result.mimeType = headerText(mimeType).toLower();
        // g_mime_content_type_get_mime_type() returns a newly allocated string, which is freed
        // here once it has been copied.
        g_free(mimeType);
        result.location = headerText(g_mime_part_get_content_location(part));
        result.contentId = headerText(g_mime_object_get_content_id(object));
        result.charset = headerText(g_mime_content_type_get_parameter(type, "charset"));
        result.data = decodedContent(part);
        m_parts.push_back(std::move(result));
        return true;
    }

    std::vector<MhtmlPart> take() { return std::move(m_parts); }

private:
    bool beyond(const QString& text) {
        // beyondLimits set to true tells parseHelpDocument() to report TooLarge instead of
        // NotMhtml.
        m_error = {true, text};
        return false;
    }

    // The bytes of the part's body as they stand in the document; -1 from
    // GMime (length unknown) counts as 0, since the body is then empty.
    static qint64 encodedSize(GMimePart* part) {
        GMimeDataWrapper* content = g_mime_part_get_content(part);
        GMimeStream* stream =
            content == nullptr ? nullptr : g_mime_data_wrapper_get_stream(content);
        const gint64 length = stream == nullptr ? 0 : g_mime_stream_length(stream);
        // The clamp turns GMime's -1 for an unknown length into 0.
        return std::max<qint64>(length, 0);
    }

    const MhtmlLimits& m_limits;
    MhtmlError& m_error;
    std::vector<MhtmlPart> m_parts;
    qint64 m_total = 0;
};

// Where the page stands in `parts`, by the rule readMhtml() states.
size_t pageIndex(const std::vector<MhtmlPart>& parts, const QString& start, const QString& type) {
    const auto find = [&](auto&& matches) {
        // When nothing matches, the result is parts.size(), which the callers test as not found.
        return static_cast<size_t>(std::find_if(parts.begin(), parts.end(), matches) -
                                   parts.begin());
    };
    QString startId = start.trimmed();
    if (startId.startsWith(QLatin1Char('<')) && startId.endsWith(QLatin1Char('>'))) {
        // "<page@x>" becomes "page@x", the form in which contentId is stored.
        startId = startId.mid(1, startId.size() - 2);
    }
    if (!startId.isEmpty()) {
        const size_t at = find([&](const MhtmlPart& p) { return p.contentId == startId; });
        if (at < parts.size()) {
            return at;
        }
    }
    if (!type.isEmpty()) {
        const QString wanted = type.trimmed().toLower();
        const size_t at = find([&](const MhtmlPart& p) { return p.mimeType == wanted; });
        if (at < parts.size()) {
            return at;
        }
    }
    const size_t at =
        find([](const MhtmlPart& p) { return p.mimeType == QLatin1String("text/html"); });
    // When no rule matches, the first part is treated as the page.
    return at < parts.size() ? at : 0;
}

}  // namespace

std::optional<std::vector<MhtmlPart>> readMhtml(const QByteArray& document,
                                                const MhtmlLimits& limits, MhtmlError* error) {
    MhtmlError ignored;
    // The error is written into a local object when the caller passes null, so later code never
    // has to test the pointer.
    MhtmlError& reason = error != nullptr ? *error : ignored;
    initGMime();
    GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(
        document.constData(), static_cast<size_t>(document.size())));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    // Input that GMime cannot parse as a message ends here.
    if (!message) {
        reason = {false, QStringLiteral("not a MIME message")};
        return std::nullopt;
    }
    GMimeObject* top = g_mime_message_get_mime_part(message.get());
    if (top == nullptr || !GMIME_IS_MULTIPART(top) ||
        !g_mime_content_type_is_type(g_mime_object_get_content_type(top), "multipart", "related")) {
        reason = {false, QStringLiteral("the message is not multipart/related")};
        return std::nullopt;
    }
    // The collector reports limit overruns through reason, so the caller's error is filled in on
    // that path as well.
    PartCollector collector(limits, reason);
    if (!collector.collect(top, 0)) {
        return std::nullopt;
    }
    std::vector<MhtmlPart> parts = collector.take();
    GMimeContentType* rootType = g_mime_object_get_content_type(top);
    const size_t page =
        pageIndex(parts, headerText(g_mime_content_type_get_parameter(rootType, "start")),
                  headerText(g_mime_content_type_get_parameter(rootType, "type")));
    if (page > 0 && page < parts.size()) {
        // Rotating only the range from the first part to the page moves the page to the front and
        // keeps the other parts in order. For example, [css, img, html] with the page at 2 becomes
        // [html, css, img].
        std::rotate(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(page),
                    parts.begin() + static_cast<std::ptrdiff_t>(page) + 1);
    }
    return parts;
}

}  // namespace console
