/*
 * Packs the help page's HTML and every picture it names into one MHTML document. packHelpPage
 * reads the page, takes its title, and scans it for src attributes under the picture folder. Each
 * picture is either drawn through pictures.h or read from a PNG or JPEG file in the picture
 * folder, and is given an absolute location and a Content-ID before all parts go to writeMhtml.
 * writeHelpDocument wraps packHelpPage and writes the result through QSaveFile. Any failure ends
 * the run with a one-line message in the caller's error string.
 */
#include "tools/helppage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <vector>

#include "console/help/mhtml.h"
#include "tools/pictures.h"

namespace tools {

// The page is packed in the format the console's help view reads.
using console::MhtmlPart;
using console::writeMhtml;

namespace {
// MIME type of the page part; the picture parts take theirs from the detected or drawn format.
constexpr char kHtmlType[] = "text/html";
// Appended to a picture's file name to form its Content-ID, e.g. "stop.png" becomes
// "stop.png@help".
constexpr char kContentIdDomain[] = "@help";

// The picture file `fileName` in `pictureDir` as a part, if it is a PNG or
// JPEG picture that Qt reads; otherwise nullopt with the reason in `error`.
std::optional<MhtmlPart> pictureFile(const QString& pictureDir, const QString& fileName,
                                     QString& error) {
    // The file name is joined to the folder as given; the caller only sends plain names here.
    const QString path = QDir(pictureDir).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The bytes are kept as read and stored unchanged; the decode below only checks them.
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    // QImageReader detects the format from the content, not from the file name's extension.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // read() decodes the whole picture, so a truncated or damaged file fails here rather than in
    // the reader that shows the page.
    if ((format != "png" && format != "jpeg") || reader.read().isNull()) {
        error = QStringLiteral("%1 is not a PNG or JPEG picture").arg(path);
        return std::nullopt;
    }
    // The MIME type follows the detected content, so a PNG saved under a .jpg name is still filed
    // as image/png; the location and Content-ID are left empty for the caller to fill.
    return MhtmlPart{format == "png" ? QStringLiteral("image/png") : QStringLiteral("image/jpeg"),
                     {},
                     {},
                     bytes};
}

// A drawn picture as a part; nullopt with the reason in `error`.
std::optional<MhtmlPart> drawnPicture(const QString& id, const QString& suffix, QString& error) {
    // The suffix in the src must match the one the picture is drawn with: "img/scene-fog.png" is
    // refused because scenes are drawn as .jpg.
    if (suffix != pictureSuffix(id)) {
        error = QStringLiteral("picture \"%1\" is drawn as .%2, not .%3")
                    .arg(id, pictureSuffix(id), suffix);
        return std::nullopt;
    }
    // Drawing can still fail after the id is known, when encoding the image fails.
    const std::optional<QByteArray> bytes = drawPicture(id);
    if (!bytes) {
        error = QStringLiteral("cannot draw picture \"%1\"").arg(id);
        return std::nullopt;
    }
    return MhtmlPart{pictureMimeType(id), {}, {}, *bytes};
}

}  // namespace

// Reads the page, resolves its pictures in order of first use, and hands page and pictures to
// writeMhtml; the first picture that fails stops the whole pack.
std::optional<QByteArray> packHelpPage(const QString& htmlPath, const QString& pictureDir,
                                       QString& error) {
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot read: %2").arg(htmlPath, file.errorString());
        return std::nullopt;
    }
    const QByteArray html = file.readAll();
    // The text is used only for pattern matching; the page part stores the original bytes.
    const QString text = QString::fromUtf8(html);

    const QRegularExpression titlePattern(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Only the first title is used, and text containing a tag ends the match; a page without a
    // title gets an empty subject, because captured() of a failed match is empty.
    const QString title = titlePattern.match(text).captured(1).trimmed();

    // Matches only double-quoted src attributes that begin with the picture folder, with the
    // folder escaped so it matches literally; src="img/stop.png" captures "stop.png", and any
    // other src is left as it is.
    const QRegularExpression srcPattern(
        QStringLiteral("src\\s*=\\s*\"%1([^\"]+)\"")
            .arg(QRegularExpression::escape(QString::fromLatin1(kHelpPictureFolder))));
    std::vector<MhtmlPart> pictures;
    // globalMatch walks the page from start to end, so pictures are added in order of first use.
    for (const QRegularExpressionMatch& match : srcPattern.globalMatch(text)) {
        const QString fileName = match.captured(1);
        const QString src = QString::fromLatin1(kHelpPictureFolder) + fileName;
        const QString location = QString::fromLatin1(kHelpBaseUrl) + src;
        // A picture named twice is packed once; the linear scan compares full locations.
        const bool seen = std::any_of(pictures.begin(), pictures.end(),
                                      [&](const MhtmlPart& p) { return p.location == location; });
        if (seen) {
            continue;
        }
        const QFileInfo name(fileName);
        // completeBaseName drops only the last suffix: "shot-settings.png" gives the id
        // "shot-settings".
        const QString id = name.completeBaseName();
        // A name with a folder in it would reach outside the picture folder.
        const bool plainName = name.fileName() == fileName;
        QString reason;
        std::optional<MhtmlPart> picture;
        // A drawn id is tried first, so a file in the picture folder with the same name is never
        // used.
        if (isPictureId(id)) {
            picture = drawnPicture(id, name.suffix(), reason);
        } else if (!pictureDir.isEmpty() && plainName &&
                   QFileInfo::exists(QDir(pictureDir).filePath(fileName))) {
            // The existence check above lets a missing file get the "unknown picture" message
            // instead of a read error.
            picture = pictureFile(pictureDir, fileName, reason);
        } else {
            // Neither drawn nor found: the message names the id and, when one was given, the
            // folder searched.
            reason = QStringLiteral("unknown picture id \"%1\": not drawn here").arg(id);
            if (!pictureDir.isEmpty()) {
                reason += QStringLiteral(" and not in %1").arg(pictureDir);
            }
        }
        if (!picture) {
            error = QStringLiteral("%1: src=\"%2\": %3").arg(htmlPath, src, reason);
            return std::nullopt;
        }
        picture->location = location;
        picture->contentId = fileName + QString::fromLatin1(kContentIdDomain);
        pictures.push_back(std::move(*picture));
    }

    // The page is filed under the base URL plus the fixed source name, whatever htmlPath's own
    // file name is.
    const MhtmlPart page{QString::fromLatin1(kHtmlType),
                         QString::fromLatin1(kHelpBaseUrl) + QString::fromLatin1(kHelpSourceName),
                         {},
                         html};
    std::optional<QByteArray> document = writeMhtml(title, page, pictures);
    if (!document) {
        error = QStringLiteral("%1: cannot write the MHTML document").arg(htmlPath);
    }
    return document;
}

// Packs first, so nothing is written and no folder is made when packing fails.
bool writeHelpDocument(const QString& htmlPath, const QString& pictureDir, const QString& outPath,
                       QString& error) {
    const std::optional<QByteArray> document = packHelpPage(htmlPath, pictureDir, error);
    if (!document) {
        return false;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(outPath).absolutePath())) {
        error = QStringLiteral("%1: cannot make its folder").arg(outPath);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces outPath only on commit; on failure it is
    // discarded and any older file stays in place.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*document) != document->size() ||
        !out.commit()) {
        // errorString() holds the reason from whichever step failed: open, write or commit.
        error = QStringLiteral("%1: cannot write: %2").arg(outPath, out.errorString());
        return false;
    }
    return true;
}

}  // namespace tools
