/*
 * Turns the bytes of an MHTML help file into a HelpDocument: the decoded HTML text of the page,
 * its URL, and every other part as a HelpResource. loadHelpDocument() checks the path, reads at
 * most one byte beyond the size limit and hands the bytes to parseHelpDocument(). That function
 * applies the limits, lets readMhtml() split the parts with the page first, and picks the page's
 * charset. resource() later finds a part either by Content-ID or by comparing normalised, resolved
 * URLs.
 */
#include "console/help/help_document.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

#include "console/help/mhtml.h"

namespace console {

namespace {

constexpr char kHtmlType[] = "text/html";

// Two spellings of one URL compare equal: percent-encoding and "." or ".."
// segments are normalised; the fragment never names another part.
QString urlKey(const QUrl& url) {
    // Example: a path with "img/./a.png" and one with "img/a.png" both normalise to "img/a.png".
    // toEncoded() gives the percent-encoded form, so both spellings produce the same key.
    return QString::fromLatin1(
        url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments).toEncoded());
}

// Browsers leave the charset out of the page's Content-Type and write a
// <meta> into the page instead; it stands near the start.
QString charsetOfPage(const QByteArray& html) {
    // A byte order mark decides the charset before any <meta> is looked at.
    if (const std::optional<QStringConverter::Encoding> bom =
            QStringConverter::encodingForData(html)) {
        return QString::fromLatin1(QStringConverter::nameForEncoding(*bom));
    }
    static const QRegularExpression meta(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // The bytes are read as Latin-1, so each byte maps to one character and an ASCII charset name
    // survives intact. `<meta charset="gbk">` yields "gbk". With no match the result is empty, and
    // decodeText() then falls back to UTF-8.
    return meta.match(QString::fromLatin1(html.left(4096))).captured(1);
}

HelpLoadResult failure(HelpLoadError error, const QString& detail) {
    return {std::nullopt, error, detail};
}

}  // namespace

HelpDocument::HelpDocument(QString html, QUrl pageUrl, std::vector<HelpResource> resources)
    : m_html(std::move(html)), m_pageUrl(std::move(pageUrl)), m_resources(std::move(resources)) {}

const HelpResource* HelpDocument::resource(const QUrl& url) const {
    if (url.scheme().compare(QLatin1String("cid"), Qt::CaseInsensitive) == 0) {
        // "cid:img%401" gives the id "img@1".
        const QString id = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        const auto found = std::find_if(m_resources.begin(), m_resources.end(),
                                        [&](const HelpResource& r) { return r.contentId == id; });
        // An empty id names nothing, even though parts without a Content-ID have an empty
        // contentId that would otherwise match.
        return found == m_resources.end() || id.isEmpty() ? nullptr : &*found;
    }
    const QString key = urlKey(m_pageUrl.resolved(url));
    const auto found =
        std::find_if(m_resources.begin(), m_resources.end(), [&](const HelpResource& r) {
            // Both sides are resolved against the page URL, so relative and absolute spellings of
            // one location compare equal. Parts without a location are never matched here.
            return !r.location.isEmpty() && urlKey(m_pageUrl.resolved(r.location)) == key;
        });
    return found == m_resources.end() ? nullptr : &*found;
}

QString HelpDocument::decodeText(const QByteArray& text, const QString& charset) {
    if (!charset.trimmed().isEmpty()) {
        // Qt knows the charsets of ICU (GBK, Big5, ...) by name.
        QStringDecoder decoder(charset.trimmed().toLatin1().constData());
        // A name Qt does not know gives an invalid decoder, so the text falls back to UTF-8
        // instead.
        if (decoder.isValid()) {
            return decoder.decode(text);
        }
    }
    return QString::fromUtf8(text);
}

HelpLoadResult parseHelpDocument(const QByteArray& bytes, const HelpLimits& limits) {
    if (bytes.size() > limits.maxFileBytes) {
        return failure(
            HelpLoadError::TooLarge,
            QStringLiteral("%1 bytes, more than %2").arg(bytes.size()).arg(limits.maxFileBytes));
    }
    // Input of nothing but whitespace counts as empty.
    if (bytes.trimmed().isEmpty()) {
        return failure(HelpLoadError::NotMhtml, QStringLiteral("empty"));
    }
    MhtmlLimits mhtmlLimits;
    // The same bound applies to a single part and to all parts together, so a single part may use
    // the whole budget.
    mhtmlLimits.maxPartBytes = limits.maxContentBytes;
    mhtmlLimits.maxTotalBytes = limits.maxContentBytes;
    MhtmlError error;
    std::optional<std::vector<MhtmlPart>> parts = readMhtml(bytes, mhtmlLimits, &error);
    if (!parts) {
        // Only limit overruns become TooLarge. Every other refusal by readMhtml() means the input
        // is not usable MHTML.
        return failure(error.beyondLimits ? HelpLoadError::TooLarge : HelpLoadError::NotMhtml,
                       error.text);
    }
    // readMhtml() has already moved the page to the front, so only the first part needs checking.
    if (parts->empty() || parts->front().mimeType != QLatin1String(kHtmlType)) {
        return failure(HelpLoadError::NoPage, QStringLiteral("no text/html part"));
    }
    const MhtmlPart& page = parts->front();
    const QString charset = page.charset.isEmpty() ? charsetOfPage(page.data) : page.charset;
    QString html = HelpDocument::decodeText(page.data, charset);
    std::vector<HelpResource> resources;
    // parts is not empty at this point, so the subtraction cannot wrap.
    resources.reserve(parts->size() - 1);
    for (auto part = parts->begin() + 1; part != parts->end(); ++part) {
        // The data is moved out of parts, which is not used again.
        resources.push_back({QUrl(part->location), part->contentId, part->mimeType, part->charset,
                             std::move(part->data)});
    }
    return {HelpDocument(std::move(html), QUrl(page.location), std::move(resources)),
            HelpLoadError::None,
            {}};
}

HelpLoadResult loadHelpDocument(const QString& path, const HelpLimits& limits) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return failure(HelpLoadError::Missing, path + QStringLiteral(": no such file"));
    }
    // A folder, a pipe or a device is not a help file, and reading a pipe
    // could wait for ever.
    if (!info.isFile()) {
        return failure(HelpLoadError::Unreadable, path + QStringLiteral(": not a file"));
    }
    if (info.size() > limits.maxFileBytes) {
        return failure(HelpLoadError::TooLarge, QStringLiteral("%1: %2 bytes, more than %3")
                                                    .arg(path)
                                                    .arg(info.size())
                                                    .arg(limits.maxFileBytes));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(HelpLoadError::Unreadable, path + QStringLiteral(": ") + file.errorString());
    }
    // Read in pieces up to one byte beyond the limit, which tells a file that
    // grew since it was looked at.
    constexpr qint64 kPiece = qint64{1} << 20;
    QByteArray bytes;
    // Example with a 64 MiB limit: 1 MiB pieces are read until the buffer reaches limit + 1 bytes.
    // parseHelpDocument() then rejects the file as TooLarge, even if it grew after the size check
    // above.
    while (bytes.size() <= limits.maxFileBytes) {
        const QByteArray piece =
            file.read(std::min(kPiece, limits.maxFileBytes + 1 - bytes.size()));
        // An empty read means end of file or an error. Either way, parsing goes ahead with what
        // was read.
        if (piece.isEmpty()) {
            break;
        }
        bytes += piece;
    }
    HelpLoadResult result = parseHelpDocument(bytes, limits);
    if (!result.document) {
        // Only failures get the path, because a success has no detail.
        result.detail = path + QStringLiteral(": ") + result.detail;
    }
    return result;
}

}  // namespace console
