/*
 * Qt Test suite for HelpView that opens help files and checks what the view reports, shows and
 * lays out. The files are the build's page, a browser-saved page, and small MHTML files written
 * into temporary directories. The helpers walk the view's document for the images it placed and
 * fetch each one both from the view's loadResource and from the document's own resources. The
 * tests cover four things: pictures come only from inside the help file, a new file replaces the
 * old file's pictures, links move only to anchors, and a missing file differs from a damaged one.
 */
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "console/help/help_view.h"
#include "console/help/tests/help_test_files.h"
#include "console/help/texts.h"

using console::HelpView;
namespace test = console::test;

namespace {

// Passes the explicit length, because a string_view is read by its size, not up to a terminator.
QString notice() {
    return QString::fromUtf8(console::text::kUnreadable.data(),
                             static_cast<qsizetype>(console::text::kUnreadable.size()));
}

// The names of the pictures the view's document placed, in order.
QStringList placedImages(HelpView& view) {
    // Every block is walked fragment by fragment, and a picture is a fragment whose character
    // format is an image format. A name placed twice is listed twice.
    QStringList names;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                names << format.toImageFormat().name();
            }
        }
    }
    return names;
}

QImage servedImage(HelpView& view, const QString& name) {
    // Asks the view itself, as the document does when it needs a picture; an empty result converts
    // to a null QImage.
    return view.loadResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
}

// The picture the document laid out under `name`, however it holds it.
QImage placedImage(HelpView& view, const QString& name) {
    // The document may keep a picture as a QImage or a QPixmap, depending on how it was handed
    // over. Both are turned into a QImage so sizes and pixels compare the same way; an empty
    // resource gives a null image.
    const QVariant placed = view.document()->resource(QTextDocument::ImageResource, QUrl(name));
    return placed.canConvert<QImage>() ? placed.value<QImage>() : placed.value<QPixmap>().toImage();
}

// A help file in `dir` whose page is `html` (at http://page.invalid/p.html)
// and whose one picture, at img/a.png, is `picture`.
QString writeHelp(const QTemporaryDir& dir, const QString& name, const QByteArray& html,
                  const QImage& picture) {
    // The picture is encoded to PNG in memory and then stored base64, as its part's header
    // declares.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString path = dir.filePath(name);
    test::writeFile(
        path, test::related({{"Content-Type: text/html; charset=utf-8\r\n"
                              "Content-Location: http://page.invalid/p.html",
                              html},
                             {"Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                              "Content-Location: http://page.invalid/img/a.png",
                              png.toBase64()}}));
    return path;
}

// A single-colour 8x8 image, so pixel (0,0) alone tells which file's picture is shown.
QImage filled(QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

class TestHelpView : public QObject {
    Q_OBJECT

private slots:
    void showsOurHelpPageWithItsPictures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("pictures");
        // Two drawn pictures and four of our windows.
        QTest::newRow("the page the build made")
            << test::builtHelpPath() << QStringLiteral("kzqvx") << 6;
        // This row's count is only the two drawn pictures, since a browser-saved page has no
        // windows of ours.
        QTest::newRow("a page saved by a browser")
            << test::browserSavedPath() << QStringLiteral("另存为单个网页文件") << 2;
    }
    void showsOurHelpPageWithItsPictures() {
        QFETCH(QString, path);
        QFETCH(QString, words);
        QFETCH(int, pictures);
        HelpView view;
        view.resize(900, 700);
        view.showHelpFile(path);
        view.show();
        // Waits until the window is exposed, so the page has been laid out before its images are
        // inspected.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QCOMPARE(view.showing(), HelpView::Showing::Page);
        QVERIFY(view.toPlainText().contains(words));
        const QStringList images = placedImages(view);
        // At least, not exactly: the page may place more pictures, and the failure message lists
        // every name found.
        QVERIFY2(images.size() >= pictures, qPrintable(images.join(QLatin1Char(' '))));
        for (const QString& name : images) {
            const QImage served = servedImage(view, name);
            QVERIFY2(!served.isNull(), qPrintable(name));
            // What the document laid out is the picture itself, not a stand-in.
            QCOMPARE(placedImage(view, name).size(), served.size());
        }
    }

    void servesNothingFromOutsideTheFile() {
        // A real picture beside the help file, named by the page in every way.
        QTemporaryDir dir;
        const QString local = dir.filePath(QStringLiteral("local.png"));
        QVERIFY(filled(Qt::red).save(local));
        // The page names the red file beside it three ways: a relative name, a file URL and a bare
        // absolute path. It also uses that file as a stylesheet. Only img/a.png is inside the help
        // file.
        const QByteArray html = "<img src=\"local.png\"><img src=\"file://" + local.toUtf8() +
                                "\"><img src=\"" + local.toUtf8() +
                                "\"><img src=\"img/a.png\"><link rel=\"stylesheet\" href=\"" +
                                local.toUtf8() + "\">";
        HelpView view;
        view.showHelpFile(writeHelp(dir, QStringLiteral("help.mht"), html, filled(Qt::blue)));
        QCOMPARE(view.showing(), HelpView::Showing::Page);
        // For each outside name, nothing may be served, and whatever the document holds must not
        // be the red picture; a null image is allowed.
        for (const QString& name :
             {QStringLiteral("local.png"), QUrl::fromLocalFile(local).toString(), local}) {
            QVERIFY2(servedImage(view, name).isNull(), qPrintable(name));
            const QImage placed = placedImage(view, name);
            QVERIFY2(placed.isNull() || placed.pixelColor(0, 0) != QColor(Qt::red),
                     qPrintable(name));
        }
        // The picture inside the file is still served, blue, so the refusals above are not simply
        // a view that serves nothing.
        QCOMPARE(servedImage(view, QStringLiteral("img/a.png")).pixelColor(0, 0), QColor(Qt::blue));
    }

    void aNewFileShowsItsOwnPicturesUnderTheSameNames() {
        QTemporaryDir dir;
        const QByteArray html = "<p>page</p><img src=\"img/a.png\">";
        HelpView view;
        view.show();
        view.showHelpFile(writeHelp(dir, QStringLiteral("one.mht"), html, filled(Qt::blue)));
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Both files use the name img/a.png, blue in the first and green in the second. Green must
        // win, so nothing cached from the first file may survive the switch.
        view.showHelpFile(writeHelp(dir, QStringLiteral("two.mht"), html, filled(Qt::green)));
        QApplication::processEvents();
        QCOMPARE(placedImage(view, QStringLiteral("img/a.png")).pixelColor(0, 0),
                 QColor(Qt::green));
    }

    void linksLeadOnlyToAnchorsInThePage() {
        HelpView view;
        // A window this small makes the page scroll, so a jump to #top can be seen in the scroll
        // value.
        view.resize(300, 90);
        view.showHelpFile(test::browserSavedPath());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QScrollBar* scroll = view.verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        const QString text = view.toPlainText();

        scroll->setValue(scroll->maximum());
        // Emitting the signal stands for a click. An outside URL must leave the text, the source
        // and the scroll position exactly as they were.
        emit view.anchorClicked(QUrl(QStringLiteral("https://help.invalid/elsewhere.html")));
        QCOMPARE(view.toPlainText(), text);
        QCOMPARE(view.source(), QUrl());
        QCOMPARE(scroll->value(), scroll->maximum());

        // The browser wrote the page's anchor as the page's own URL; our page
        // writes "#name".
        const QUrl top = view.helpDocument()->pageUrl().resolved(QUrl(QStringLiteral("#top")));
        for (const QUrl& anchor : {top, QUrl(QStringLiteral("#top"))}) {
            scroll->setValue(scroll->maximum());
            emit view.anchorClicked(anchor);
            // Back near the top after the anchor is followed, in both the browser's absolute form
            // and the plain "#name" form, with the text unchanged.
            QVERIFY2(scroll->value() < scroll->maximum() / 2, qPrintable(anchor.toString()));
            QCOMPARE(view.toPlainText(), text);
        }
    }

    void aMissingFileShowsNothingAndADamagedOneANotice_data() {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
        QTest::addColumn<bool>("expectNotice");
        const QByteArray good = test::readFile(test::builtHelpPath());
        QTest::newRow("no file") << QByteArray() << false;
        // A file holding only a newline is there, so it counts as damaged and shows the notice.
        QTest::newRow("an empty file") << QByteArray("\n") << true;
        QTest::newRow("cut short in the headers") << good.left(120) << true;
        QTest::newRow("random bytes") << test::randomBytes(5000, 7) << true;
    }
    void aMissingFileShowsNothingAndADamagedOneANotice() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, expectNotice);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("help.mht"));
        if (!bytes.isEmpty()) {
            QVERIFY(test::writeFile(path, bytes));
        }
        HelpView view;
        // Whatever was shown before goes.
        view.showHelpFile(test::browserSavedPath());
        view.showHelpFile(path);
        QCOMPARE(view.showing(),
                 expectNotice ? HelpView::Showing::Notice : HelpView::Showing::Nothing);
        QCOMPARE(view.toPlainText(), expectNotice ? notice() : QString());
        QCOMPARE(view.helpDocument(), nullptr);
        QVERIFY(placedImages(view).isEmpty());
    }
};

QTEST_MAIN(TestHelpView)
#include "tst_helpview.moc"
