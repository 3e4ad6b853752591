// MHTML documents (a page and the pictures it shows, in one file), written
// and read with GMime.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tools {

// One part of an MHTML document.
struct MhtmlPart {
    QString mimeType;   // "text/html", "image/png", ...
    QString location;   // Content-Location: what the page's src attributes name
    QString contentId;  // Content-ID without angle brackets; may be empty
    QByteArray data;    // the decoded content (UTF-8 for the HTML part)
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

// The parts of an MHTML document in file order, the page first. Nullopt when
// the bytes are not a MIME message whose top part is multipart/related.
std::optional<std::vector<MhtmlPart>> readMhtml(const QByteArray& document);

}  // namespace tools
