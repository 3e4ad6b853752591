// The console's help page: an HTML source plus pictures from pictures.h,
// packed into one MHTML file for the program directory.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tools {

// The source page in data/help/ and the packed page in <program dir>/help/.
inline constexpr char kHelpSourceName[] = "help.html";
inline constexpr char kHelpDocumentName[] = "help.mht";

// The folder, relative to the page, that its <img src="..."> name pictures in:
// "img/<picture id>.<suffix of that picture>".
inline constexpr char kHelpPictureFolder[] = "img/";

// The URL the packed page and its pictures are filed under: the page is
// kHelpBaseUrl + "help.html", a picture kHelpBaseUrl + its src. The host is
// in the reserved .invalid domain: nothing is ever fetched from it, the URL
// only lets a reader match the page's relative src to its picture part.
inline constexpr char kHelpBaseUrl[] = "http://help.invalid/";

// Packs the page at `htmlPath` with every picture it names into an MHTML
// document (page first, then each picture once, in order of first use). The
// document's subject is the page's <title>. Nullopt with a message in `error`
// when the page cannot be read, names an unknown picture or one with the
// wrong suffix, or GMime fails. Needs a QGuiApplication (it draws).
std::optional<QByteArray> packHelpPage(const QString& htmlPath, QString& error);

}  // namespace tools
