// The console's help page as read from its MHTML file (help/help.mht): the
// page's HTML text and the parts it shows (pictures, style sheets), found by
// the URLs the page names them with. No widgets: the view (help_view.h)
// serves these parts to its HTML view.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace console {

// A part of the help page other than the page itself.
struct HelpResource {
    QUrl location;      // its Content-Location, absolute; may be empty
    QString contentId;  // its Content-ID without angle brackets; may be empty
    QString mimeType;   // "image/png", "text/css", ...
    QString charset;    // for text parts, as the part declares it; may be empty
    QByteArray data;    // the content, transfer encoding undone
};

// Bounds on what the console reads. The shipped page is well under 2 MB; a
// file beyond these is damaged or something else, and reading it could
// hold up the console's start.
struct HelpLimits {
    qint64 maxFileBytes = qint64{64} << 20;
    // Content of all parts together, transfer encoding undone.
    qint64 maxContentBytes = qint64{64} << 20;
};

class HelpDocument {
public:
    HelpDocument(QString html, QUrl pageUrl, std::vector<HelpResource> resources);

    // The page's text, decoded from the charset its part declares, else the
    // one its <meta> names, else UTF-8. Characters that charset cannot
    // carry, or bytes not valid in it, show as replacement characters.
    const QString& html() const { return m_html; }

    // The page's own URL (its Content-Location), against which the relative
    // URLs in it are resolved; empty when the part gives none.
    const QUrl& pageUrl() const { return m_pageUrl; }

    // Every part besides the page, in file order.
    const std::vector<HelpResource>& resources() const { return m_resources; }

    // The part that `url`, as the page writes it, names: a "cid:" URL by
    // Content-ID; any other URL, resolved against pageUrl(), by
    // Content-Location (the fragment is ignored). Null when no part is named
    // so: the page then shows nothing there, since nothing outside the file
    // is ever read.
    const HelpResource* resource(const QUrl& url) const;

    // `text` of a text part in its charset (UTF-8 when empty or unknown to Qt).
    static QString decodeText(const QByteArray& text, const QString& charset);

private:
    QString m_html;
    QUrl m_pageUrl;
    std::vector<HelpResource> m_resources;
};

// Why a help file gave no page.
enum class HelpLoadError {
    None,        // a page was read
    Missing,     // there is no file at the path
    Unreadable,  // it is there but cannot be read (no permission, a folder)
    TooLarge,    // the file, or the content of its parts, is beyond HelpLimits
    NotMhtml,    // empty, not MIME, or not multipart/related
    NoPage,      // MHTML without an HTML part (cut short before the page)
};

struct HelpLoadResult {
    std::optional<HelpDocument> document;  // set exactly when error is None
    HelpLoadError error = HelpLoadError::None;
    QString detail;  // for a developer: what was wrong, in English
};

// Reads the MHTML file at `path`, never more than limits.maxFileBytes of it.
// Damaged input gives either an error or the page as far as it could be read:
// a file cut short inside the page gives the page's beginning, one cut short
// inside a picture the picture's beginning (which then may not show).
HelpLoadResult loadHelpDocument(const QString& path, const HelpLimits& limits = {});

// The same for the bytes of an MHTML file already in memory.
HelpLoadResult parseHelpDocument(const QByteArray& bytes, const HelpLimits& limits = {});

}  // namespace console
