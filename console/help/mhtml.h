// MHTML documents (a page and the pictures it shows, in one file), written
// and read with GMime: the console reads its help page with it, and
// tools/makehelp writes that page.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace console {

// One part of an MHTML document.
struct MhtmlPart {
    QString mimeType;   // "text/html", "image/png", ...
    QString location;   // Content-Location: what the page's src attributes name
    QString contentId;  // Content-ID without angle brackets; may be empty
    QByteArray data;    // the content with its transfer encoding (base64, ...) undone
    // The charset parameter of the part's Content-Type, which `data` is in;
    // empty when the part names none (browsers leave it out and put a <meta>
    // into the page instead). writeMhtml() writes text parts as UTF-8 unless
    // this names another charset that `data` is already in.
    QString charset = {};
};

// How much readMhtml() takes on. A document beyond any of these is refused
// whole: it is damaged or not what a help page holds, and the caller shows
// nothing of it rather than part of it.
struct MhtmlLimits {
    // Content bytes of one part and of all parts, before the transfer
    // encoding is undone. Undoing base64, quoted-printable or uuencoding
    // never makes content larger, so this also bounds the decoded bytes.
    qint64 maxPartBytes = qint64{64} << 20;
    qint64 maxTotalBytes = qint64{64} << 20;
    // Multiparts inside the top one, and parts in all.
    int maxDepth = 8;
    int maxParts = 10000;
};

// A multipart/related message whose first part is the page (text/html,
// UTF-8) and whose other parts are `resources`, every part base64 encoded
// with its Content-Location (and Content-ID when given), lines ending in
// CRLF. `title` becomes the Subject. The output is the same for the same
// input. Nullopt when GMime fails to write the message.
//
// Browsers resolve the page's relative links against its Content-Location
// and only accept absolute locations, so give absolute URLs.
std::optional<QByteArray> writeMhtml(const QString& title, const MhtmlPart& page,
                                     const std::vector<MhtmlPart>& resources);

// Why readMhtml() gave nothing.
struct MhtmlError {
    bool beyondLimits = false;  // the document went beyond MhtmlLimits
    QString text;               // what was wrong, in English
};

// The leaf parts of an MHTML document, the page first: the part that the
// top part's "start" parameter names by Content-ID, else the first part of
// the MIME type its "type" parameter gives, else the first text/html part,
// else simply the first part. The others follow in file order; the parts of a
// multipart nested in the document take its place in that order. Nullopt,
// with the reason in `error` when given, when the bytes are not a MIME
// message whose top part is multipart/related, or when the document goes
// beyond `limits`. Damaged input (cut short, boundaries that do not match,
// base64 with stray characters) never fails on its own: GMime reads what it
// can, which may be fewer parts or garbled content, and the caller decides
// whether that is enough.
std::optional<std::vector<MhtmlPart>> readMhtml(const QByteArray& document,
                                                const MhtmlLimits& limits = {},
                                                MhtmlError* error = nullptr);

}  // namespace console
