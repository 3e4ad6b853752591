// The console's help page: an HTML source plus its pictures (drawn by
// pictures.h, or pictures of our own windows that helpshots takes), packed
// into one MHTML file for the program directory.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tools {

// The source page in data/help/ and the packed page in <program dir>/help/.
inline constexpr char kHelpSourceName[] = "help.html";
inline constexpr char kHelpDocumentName[] = "help.mht";

// The folder, relative to the page, that its <img src="..."> name pictures in:
// "img/<picture id>.<suffix of that picture>" for a drawn picture, or
// "img/<file name>" for a picture file in the picture folder given to
// packHelpPage() (the window pictures: "img/shot-settings.png").
inline constexpr char kHelpPictureFolder[] = "img/";

// The URL the packed page and its pictures are filed under: the page is
// kHelpBaseUrl + "help.html", a picture kHelpBaseUrl + its src. The host is
// in the reserved .invalid domain: nothing is ever fetched from it, the URL
// only lets a reader match the page's relative src to its picture part.
inline constexpr char kHelpBaseUrl[] = "http://help.invalid/";

// Packs the page at `htmlPath` with every picture it names into an MHTML
// document (page first, then each picture once, in order of first use). A
// name that is a drawn picture's id is drawn; any other is read from
// `pictureDir` (PNG or JPEG; none is read when it is empty). The document's
// subject is the page's <title>. Nullopt with a message in `error` when the
// page cannot be read, names a picture that is neither drawn nor in
// `pictureDir`, a drawn one with the wrong suffix or a file that is not a
// PNG or JPEG picture, or GMime fails. Needs a QGuiApplication (it draws).
std::optional<QByteArray> packHelpPage(const QString& htmlPath, const QString& pictureDir,
                                       QString& error);

// packHelpPage() into the file `outPath`, which appears complete or not at
// all; its folder is made when missing. False with a message in `error`.
bool writeHelpDocument(const QString& htmlPath, const QString& pictureDir, const QString& outPath,
                       QString& error);

}  // namespace tools
