/*
 * Tests loading the console's MHTML help page through loadHelpDocument, which takes a path, and
 * parseHelpDocument, which takes bytes. Each result is a HelpLoadResult: either a document with
 * the page HTML and resources looked up by URL, or an error kind with a detail text. The fixtures
 * are the page the build made and a page a browser saved. Hand-made documents from test::related()
 * cover Content-ID and relative-location lookup, charsets, nested multiparts and the start
 * parameter. Damaged, truncated, random and oversized input must each give a document or a
 * non-None error with a detail, never both and never neither.
 */
#include "console/help/help_document.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "console/help/tests/help_test_files.h"

namespace console {
namespace {

using test::imageSources;
using test::RawPart;
using test::readFile;
using test::related;

// True when data begins with the fixed signature bytes that PNG files begin with; only the leading
// bytes are checked, not the whole picture.
bool isPng(const QByteArray& data) {
    return data.startsWith("\x89PNG\r\n\x1a\n");
}
// The same check for the leading marker bytes of JPEG.
bool isJpeg(const QByteArray& data) {
    return data.startsWith("\xff\xd8\xff");
}

// ---- The page the build made ----

TEST(BuiltHelpPage, HoldsThePageAndEveryPictureItShows) {
    const HelpLoadResult loaded = loadHelpDocument(test::builtHelpPath());
    ASSERT_TRUE(loaded.document) << loaded.detail.toStdString();
    const HelpDocument& help = *loaded.document;
    // Each string, decoded from UTF-8, must appear in the page; the Chinese ones show that the
    // page's text was decoded as UTF-8 and not kept as raw bytes.
    for (const char* words : {"kzqvx", "admin", "系统参数", "出题方案", "密码修改", "考目编修",
                              "顺序出题", "有的放矢", "小键盘"}) {
        EXPECT_TRUE(help.html().contains(QString::fromUtf8(words))) << words;
    }
    const QStringList sources = imageSources(help.html());
    // filter keeps the sources that contain "img/shot-", so at least two of the pictures must be
    // stored under that name.
    EXPECT_GE(sources.filter(QStringLiteral("img/shot-")).size(), 2)
        << "pictures of our own windows";
    // Every src the page names must resolve to a stored resource with picture bytes and an image
    // MIME type, so no picture the page shows is missing from the file.
    for (const QString& src : sources) {
        const HelpResource* picture = help.resource(QUrl(src));
        ASSERT_NE(picture, nullptr) << src.toStdString();
        EXPECT_TRUE(isPng(picture->data) || isJpeg(picture->data)) << src.toStdString();
        EXPECT_TRUE(picture->mimeType.startsWith(QStringLiteral("image/")));
    }
}

// ---- A page saved by a browser ----

TEST(BrowserSavedPage, ReadsTheQuotedPrintablePageItsPicturesAndStyle) {
    const HelpLoadResult loaded = loadHelpDocument(test::browserSavedPath());
    ASSERT_TRUE(loaded.document) << loaded.detail.toStdString();
    const HelpDocument& page = *loaded.document;
    // No charset parameter: the page's <meta> says UTF-8.
    EXPECT_TRUE(page.html().contains(QStringLiteral("这一页由无界面浏览器另存为单个网页文件")));
    EXPECT_FALSE(page.html().contains(QStringLiteral("=E8"))) << "quoted-printable undone";
    // The fixture stores its parts under absolute file: URLs, so the page's own URL keeps that
    // scheme.
    EXPECT_EQ(page.pageUrl().scheme(), QStringLiteral("file"));

    const QStringList sources = imageSources(page.html());
    ASSERT_EQ(sources.size(), 2);
    for (const QString& src : sources) {
        const HelpResource* picture = page.resource(QUrl(src));
        ASSERT_NE(picture, nullptr) << src.toStdString();
        EXPECT_TRUE(isPng(picture->data));
        EXPECT_EQ(picture->mimeType, QStringLiteral("image/png"));
    }
    // The style sheet, by the same URL written relative to the page.
    const HelpResource* style = page.resource(QUrl(QStringLiteral("style.css")));
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(style->data.contains("font-size: 22px"));
    // A relative name that no part has gives null, not some other part.
    EXPECT_EQ(page.resource(QUrl(QStringLiteral("img/none.png"))), nullptr);
}

// ---- Hand-made documents: what browsers and other writers also do ----

const QByteArray kHtmlHeaders = "Content-Type: text/html; charset=utf-8";

TEST(HandMadeDocument, FindsPartsByContentIdAndByRelativeOrDottedLocation) {
    // %40 is the URL escape of @, so the first src must match Content-ID <pic@here>; the second
    // src holds ./ and .. segments that must be normalised away.
    const QByteArray html = R"(<img src="cid:pic%40here"><img src="./pics/../pics/b.png">)";
    const HelpLoadResult loaded = parseHelpDocument(related({
        {kHtmlHeaders + "\r\nContent-Location: http://x.invalid/doc/page.html", html},
        {"Content-Type: image/png\r\nContent-ID: <pic@here>\r\nContent-Transfer-Encoding: base64",
         test::tinyPng().toBase64()},
        {"Content-Type: image/png\r\nContent-Location: pics/b.png\r\n"
         "Content-Transfer-Encoding: base64",
         test::tinyPng().toBase64()},
    }));
    ASSERT_TRUE(loaded.document) << loaded.detail.toStdString();
    const HelpDocument& help = *loaded.document;
    const HelpResource* byId = help.resource(QUrl(QStringLiteral("cid:pic%40here")));
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->data, test::tinyPng());
    const HelpResource* byLocation = help.resource(QUrl(QStringLiteral("./pics/../pics/b.png")));
    ASSERT_NE(byLocation, nullptr);
    EXPECT_EQ(byLocation, help.resource(QUrl(QStringLiteral("http://x.invalid/doc/pics/b.png#x"))));
    // An empty cid: must match nothing, not a part without a Content-ID; pics/b.png directly under
    // the host misses the /doc/ directory, so it is not found.
    EXPECT_EQ(help.resource(QUrl(QStringLiteral("cid:"))), nullptr);
    EXPECT_EQ(help.resource(QUrl(QStringLiteral("http://x.invalid/pics/b.png"))), nullptr);
}

// One page-encoding case: the page part's header lines, its body as stored, and text the decoded
// page must contain.
struct CharsetCase {
    const char* name;
    QByteArray contentType;
    QByteArray body;
    QString expected;
};

class PageCharsets : public ::testing::TestWithParam<CharsetCase> {};

// Each case builds a one-part document, so its only part is the page.
TEST_P(PageCharsets, AreDecoded) {
    const CharsetCase& c = GetParam();
    const HelpLoadResult loaded = parseHelpDocument(related({{c.contentType, c.body}}));
    ASSERT_TRUE(loaded.document) << loaded.detail.toStdString();
    EXPECT_TRUE(loaded.document->html().contains(c.expected))
        << loaded.document->html().toStdString();
}

// "帮助" in GBK is B0 EF D6 FA; "幫助" in Big5 is C0 B0 A7 55.
INSTANTIATE_TEST_SUITE_P(
    Charsets, PageCharsets,
    ::testing::Values(CharsetCase{"Gbk", "Content-Type: text/html; charset=gbk",
                                  "<p>\xb0\xef\xd6\xfa</p>", QStringLiteral("帮助")},
                      CharsetCase{"Big5InQuotedPrintable",
                                  "Content-Type: text/html; charset=\"big5\"\r\n"
                                  "Content-Transfer-Encoding: quoted-printable",
                                  "<p>=C0=B0=A7U</p>", QStringLiteral("幫助")},
                      CharsetCase{"MetaNamesGbk", "Content-Type: text/html",
                                  "<meta charset=\"GBK\"><p>\xb0\xef\xd6\xfa</p>",
                                  QStringLiteral("帮助")},
                      CharsetCase{"NoCharsetAtAllIsUtf8", "Content-Type: text/html",
                                  "<p>\xe5\xb8\xae\xe5\x8a\xa9</p>", QStringLiteral("帮助")},
                      CharsetCase{"UnknownCharsetFallsBackToUtf8",
                                  "Content-Type: text/html; charset=x-no-such-charset",
                                  "<p>\xe5\xb8\xae\xe5\x8a\xa9</p>", QStringLiteral("帮助")}),
    [](const ::testing::TestParamInfo<CharsetCase>& instance) { return instance.param.name; });

TEST(HandMadeDocument, TakesThePageFromANestedMultipartOrByTheStartParameter) {
    // A multipart/alternative whose plain-text part comes first, so the page has to be found as
    // the first text/html part inside the nested multipart.
    const QByteArray nested =
        "Content-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
        "--inner\r\nContent-Type: text/plain\r\n\r\nplain words\r\n"
        "--inner\r\nContent-Type: text/html\r\n\r\n<p>nested page</p>\r\n--inner--";
    HelpLoadResult loaded = parseHelpDocument(related(
        {{"Content-Type: image/png\r\nContent-Location: a.png\r\n"
          "Content-Transfer-Encoding: base64",
          test::tinyPng().toBase64()},
         {nested.left(nested.indexOf("\r\n\r\n")), nested.mid(nested.indexOf("\r\n\r\n") + 4)}}));
    ASSERT_TRUE(loaded.document) << loaded.detail.toStdString();
    EXPECT_TRUE(loaded.document->html().contains(QStringLiteral("nested page")));
    // The picture stays a resource even though it stands before the page in the file.
    EXPECT_NE(loaded.document->resource(QUrl(QStringLiteral("a.png"))), nullptr);

    // With start="<main>", the second part, whose Content-ID is <main>, is the page, although the
    // first part is text/html too.
    loaded = parseHelpDocument(related(
        {{kHtmlHeaders, "<p>first</p>"}, {kHtmlHeaders + "\r\nContent-ID: <main>", "<p>main</p>"}},
        "; start=\"<main>\""));
    ASSERT_TRUE(loaded.document);
    EXPECT_EQ(loaded.document->html(), QStringLiteral("<p>main</p>"));
}

// ---- Damaged and foreign input: never a crash, a clear answer ----

struct Damage {
    // The test name, how to spoil a good document, and which error the loader must then give.
    const char* name;
    std::function<QByteArray(const QByteArray& good)> make;
    HelpLoadError expected;  // None: a page is still read
};

QByteArray boundaryOf(const QByteArray& document) {
    // The +10 skips the ten characters of boundary=" and the boundary runs up to the next quote;
    // this needs the document to write the boundary quoted.
    const qsizetype at = document.indexOf("boundary=\"") + 10;
    return document.mid(at, document.indexOf('"', at) - at);
}

// The header's boundary no longer matches any delimiter line.
QByteArray wrongBoundaryInHeader(const QByteArray& good) {
    const QByteArray boundary = boundaryOf(good);
    QByteArray bad = good;
    return bad.replace("boundary=\"" + boundary + "\"", "boundary=\"" + boundary + "X\"");
}

// The delimiter after the page is misspelt: the page swallows the next part.
QByteArray wrongSecondDelimiter(const QByteArray& good) {
    // The first match is the delimiter before the page and the second the one after it; inserting
    // right after the boundary turns that line into --<boundary>-misspelt, which matches no
    // delimiter.
    const QByteArray delimiter = "\n--" + boundaryOf(good);
    const qsizetype first = good.indexOf(delimiter);
    const qsizetype second = good.indexOf(delimiter, first + 1);
    QByteArray bad = good;
    return bad.insert(second + delimiter.size(), "-misspelt");
}

// Every base64 body gets stray characters and a cut-off last group.
QByteArray corruptBase64(const QByteArray& good) {
    QByteArray bad = good;
    // Each "base64" in a part's headers leads to the blank line that ends those headers; searching
    // on from at+1 reaches the next part, since the inserts go after it.
    for (qsizetype at = bad.indexOf("base64"); at >= 0; at = bad.indexOf("base64", at + 1)) {
        const qsizetype body = bad.indexOf("\r\n\r\n", at);
        if (body < 0) {
            break;
        }
        // The later insert comes first, so body+4 still points where it did; after both inserts (8
        // bytes, then 3) the remove at body+60 drops three characters of the body, so the groups
        // from there on no longer line up.
        bad.insert(body + 40, "!!**\x01\x02~~");
        bad.insert(body + 4, "@@@");
        bad.remove(body + 60, 3);
    }
    return bad;
}

QByteArray nestedTooDeep(const QByteArray&) {
    // 2000 multipart/related levels, each opened by one delimiter and never closed, far deeper
    // than a help page nests; the loader must refuse it as TooLarge.
    QByteArray out = "MIME-Version: 1.0\r\n";
    for (int level = 0; level < 2000; ++level) {
        out += "Content-Type: multipart/related; boundary=\"b" + QByteArray::number(level) +
               "\"\r\n\r\n--b" + QByteArray::number(level) + "\r\n";
    }
    return out + "Content-Type: text/html\r\n\r\n<p>deep</p>\r\n";
}

class DamagedInput : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedInput, GivesAClearAnswer) {
    // Each damage is applied to both fixtures, so the built page and the browser-saved page must
    // fail or survive in the same way.
    for (const QString& path : {test::builtHelpPath(), test::browserSavedPath()}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray good = readFile(path);
        ASSERT_FALSE(good.isEmpty());
        const HelpLoadResult loaded = parseHelpDocument(GetParam().make(good));
        EXPECT_EQ(loaded.error, GetParam().expected) << loaded.detail.toStdString();
        // A document and an error never come together, and one of the two always does.
        EXPECT_EQ(loaded.document.has_value(), loaded.error == HelpLoadError::None);
        if (loaded.error != HelpLoadError::None) {
            EXPECT_FALSE(loaded.detail.isEmpty());
        }
    }
}

// HeadersOnly keeps only what comes before the first blank line: MIME headers with no body, hence
// no page. The misspelt delimiter and the corrupt base64 still leave a page, since damage alone
// does not fail a read.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedInput,
    ::testing::Values(
        Damage{"Empty", [](const QByteArray&) { return QByteArray(); }, HelpLoadError::NotMhtml},
        Damage{"OnlyBlankLines", [](const QByteArray&) { return QByteArray("\r\n\r\n \r\n"); },
               HelpLoadError::NotMhtml},
        Damage{"PlainText",
               [](const QByteArray&) { return QByteArray("Dear reader,\nthis is no page.\n"); },
               HelpLoadError::NotMhtml},
        Damage{"HeadersOnly", [](const QByteArray& g) { return g.left(g.indexOf("\r\n\r\n")); },
               HelpLoadError::NoPage},
        Damage{"WrongBoundaryInHeader", wrongBoundaryInHeader, HelpLoadError::NoPage},
        Damage{"WrongSecondDelimiter", wrongSecondDelimiter, HelpLoadError::None},
        Damage{"CorruptBase64", corruptBase64, HelpLoadError::None},
        Damage{"NestedTooDeep", nestedTooDeep, HelpLoadError::TooLarge}),
    [](const ::testing::TestParamInfo<Damage>& instance) { return instance.param.name; });

TEST(DamagedInput, CutShortAnywhereGivesAnErrorOrTheBeginningOfThePage) {
    for (const QString& path : {test::builtHelpPath(), test::browserSavedPath()}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray good = readFile(path);
        const HelpLoadResult whole = parseHelpDocument(good);
        ASSERT_TRUE(whole.document);
        // Cuts in the headers, in the page, in and between the pictures.
        const qsizetype page = good.indexOf("\r\n\r\n", good.indexOf("text/html"));
        std::vector<qsizetype> cuts = {1, 17, page, page + 30, page + 999};
        for (int step = 1; step < 16; ++step) {
            // Fifteen evenly spaced cuts; for a 16000-byte file, step 3 cuts at 3000.
            cuts.push_back(good.size() * step / 16);
        }
        cuts.push_back(good.size() - 1);
        for (const qsizetype cut : cuts) {
            SCOPED_TRACE(cut);
            const HelpLoadResult loaded = parseHelpDocument(good.left(cut));
            if (!loaded.document) {
                EXPECT_NE(loaded.error, HelpLoadError::None);
                continue;
            }
            // The page as far as it got, perhaps ending in half a character.
            QString html = loaded.document->html();
            // A cut in the middle of a multibyte UTF-8 character decodes to U+FFFD, which the
            // whole page does not hold at that place.
            while (html.endsWith(QChar::ReplacementCharacter)) {
                html.chop(1);
            }
            // trimmed() drops whitespace the cut leaves at either end, so a page read from a
            // truncated file must be a beginning of the whole page.
            EXPECT_TRUE(whole.document->html().startsWith(html.trimmed()));
            for (const HelpResource& part : loaded.document->resources()) {
                // A cut inside a part's headers leaves it a shorter name.
                const HelpResource* full = whole.document->resource(part.location);
                if (full != nullptr) {
                    // A part cut short holds a prefix of the full part's bytes, never other bytes.
                    EXPECT_TRUE(full->data.startsWith(part.data));
                }
            }
        }
    }
}

TEST(DamagedInput, RandomBytesNeverCrash) {
    // The seeds fix the bytes, so every run sees the same 40 inputs of seed*997 bytes, for example
    // 2991 bytes for seed 3.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        QByteArray bytes = test::randomBytes(static_cast<int>(seed * 997), seed);
        if (seed % 2 == 0) {
            // Past the header check, into the multipart parser.
            bytes.prepend(related({{kHtmlHeaders, "<p>x</p>"}}).left(90));
        }
        const HelpLoadResult loaded = parseHelpDocument(bytes);
        EXPECT_EQ(loaded.document.has_value(), loaded.error == HelpLoadError::None);
    }
}

// ---- Size limits ----

TEST(Limits, AHugePartOrFileIsRefusedWithoutReadingIt) {
    const QByteArray big(3 << 20, 'A');  // base64 of 2.25 MB of zeros
    const QByteArray document =
        related({{kHtmlHeaders, "<p>x</p>"},
                 {"Content-Type: image/png\r\nContent-Transfer-Encoding: base64", big}});
    HelpLimits limits;
    // The part's content is 3 MiB before decoding: a 1 MiB content limit refuses it, 4 MiB lets it
    // through, and a 1 MiB file limit refuses the same bytes again as a whole file.
    limits.maxContentBytes = 1 << 20;
    EXPECT_EQ(parseHelpDocument(document, limits).error, HelpLoadError::TooLarge);
    limits.maxContentBytes = 4 << 20;
    EXPECT_EQ(parseHelpDocument(document, limits).error, HelpLoadError::None);
    limits.maxFileBytes = 1 << 20;
    EXPECT_EQ(parseHelpDocument(document, limits).error, HelpLoadError::TooLarge);

    // 80 MB on disk without writing them: the size alone refuses it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("help.mht"));
    QFile sparse(path);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.write(document.left(200)) == 200);
    // Lengthens the file to 80 MiB after 200 real bytes; with its default limits, loadHelpDocument
    // must give TooLarge and name the path in its detail.
    ASSERT_TRUE(sparse.resize(qint64{80} << 20));
    sparse.close();
    const HelpLoadResult loaded = loadHelpDocument(path);
    EXPECT_EQ(loaded.error, HelpLoadError::TooLarge);
    EXPECT_TRUE(loaded.detail.contains(path));
}

TEST(Files, MissingUnreadableAndEmptyAreToldApart) {
    QTemporaryDir dir;
    EXPECT_EQ(loadHelpDocument(dir.filePath(QStringLiteral("none.mht"))).error,
              HelpLoadError::Missing);
    // A directory exists but cannot be read as a file, so it counts as Unreadable and not as
    // Missing.
    EXPECT_EQ(loadHelpDocument(dir.path()).error, HelpLoadError::Unreadable);
    const QString empty = dir.filePath(QStringLiteral("empty.mht"));
    ASSERT_TRUE(test::writeFile(empty, {}));
    // An empty file can be read but is not MHTML, which sets it apart from a missing file.
    EXPECT_EQ(loadHelpDocument(empty).error, HelpLoadError::NotMhtml);
    const QString good = dir.filePath(QStringLiteral("good.mht"));
    ASSERT_TRUE(test::writeFile(good, readFile(test::browserSavedPath())));
    EXPECT_EQ(loadHelpDocument(good).error, HelpLoadError::None);
}

}  // namespace
}  // namespace console
