#include "tools/helppage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "tools/mhtml.h"
#include "tools/pictures.h"

namespace tools {

namespace {
constexpr char kHtmlType[] = "text/html";
constexpr char kContentIdDomain[] = "@help";
}  // namespace

std::optional<QByteArray> packHelpPage(const QString& htmlPath, QString& error) {
    QFile file(htmlPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: cannot read: %2").arg(htmlPath, file.errorString());
        return std::nullopt;
    }
    const QByteArray html = file.readAll();
    const QString text = QString::fromUtf8(html);

    const QRegularExpression titlePattern(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString title = titlePattern.match(text).captured(1).trimmed();

    const QRegularExpression srcPattern(
        QStringLiteral("src\\s*=\\s*\"%1([^\"]+)\"")
            .arg(QRegularExpression::escape(QString::fromLatin1(kHelpPictureFolder))));
    std::vector<MhtmlPart> pictures;
    for (const QRegularExpressionMatch& match : srcPattern.globalMatch(text)) {
        const QString fileName = match.captured(1);
        const QString src = QString::fromLatin1(kHelpPictureFolder) + fileName;
        const QString location = QString::fromLatin1(kHelpBaseUrl) + src;
        const bool seen = std::any_of(pictures.begin(), pictures.end(),
                                      [&](const MhtmlPart& p) { return p.location == location; });
        if (seen) {
            continue;
        }
        const QFileInfo name(fileName);
        const QString id = name.completeBaseName();
        if (!isPictureId(id)) {
            error = QStringLiteral("%1: unknown picture id \"%2\" in src=\"%3\"")
                        .arg(htmlPath, id, src);
            return std::nullopt;
        }
        if (name.suffix() != pictureSuffix(id)) {
            error = QStringLiteral("%1: picture \"%2\" is drawn as .%3, not .%4")
                        .arg(htmlPath, id, pictureSuffix(id), name.suffix());
            return std::nullopt;
        }
        const std::optional<QByteArray> bytes = drawPicture(id);
        if (!bytes) {
            error = QStringLiteral("%1: cannot draw picture \"%2\"").arg(htmlPath, id);
            return std::nullopt;
        }
        pictures.push_back({pictureMimeType(id), location,
                            fileName + QString::fromLatin1(kContentIdDomain), *bytes});
    }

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

}  // namespace tools
