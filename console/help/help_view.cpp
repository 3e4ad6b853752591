#include "console/help/help_view.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>

#include "console/help/texts.h"

namespace console {

namespace {

// Enough for a picture the width of a screen; a damaged picture header that
// claims more is not decoded at all.
constexpr int kMaxPictureMegabytes = 64;

// What loadResource() returns for anything it does not serve. A valid value:
// an invalid one would send QTextDocument on to read a local file of that name.
QVariant nothingThere() {
    return QVariant(QByteArray());
}

QImage decodePicture(const QByteArray& data) {
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kMaxPictureMegabytes);
    return reader.read();
}

}  // namespace

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent) {
    // Links are handled here, so that none opens a file or a browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpView::onAnchorClicked);
}

HelpView::~HelpView() = default;

void HelpView::showHelpFile(const QString& path) {
    showNothing();
    HelpLoadResult loaded = loadHelpDocument(path);
    if (loaded.error == HelpLoadError::Missing) {
        return;
    }
    if (!loaded.document) {
        setPlainText(QString::fromUtf8(text::kUnreadable.data(),
                                       static_cast<qsizetype>(text::kUnreadable.size())));
        m_showing = Showing::Notice;
        return;
    }
    m_document = std::move(loaded.document);
    document()->setBaseUrl(m_document->pageUrl());
    setHtml(m_document->html());
    m_showing = Showing::Page;
}

void HelpView::showNothing() {
    m_document.reset();
    m_showing = Showing::Nothing;
    clear();
    document()->setBaseUrl(QUrl());
}

const HelpDocument* HelpView::helpDocument() const {
    return m_document ? &*m_document : nullptr;
}

QVariant HelpView::loadResource(int type, const QUrl& name) {
    const HelpResource* part = m_document ? m_document->resource(name) : nullptr;
    if (part == nullptr) {
        return nothingThere();
    }
    switch (type) {
        case QTextDocument::ImageResource: {
            const QImage picture = decodePicture(part->data);
            return picture.isNull() ? nothingThere() : QVariant(picture);
        }
        case QTextDocument::StyleSheetResource:
            return HelpDocument::decodeText(part->data, part->charset);
        default:
            return nothingThere();
    }
}

void HelpView::onAnchorClicked(const QUrl& url) {
    if (!url.hasFragment()) {
        return;
    }
    // An anchor of this page, written as "#name" or as the page's own URL
    // with "#name"; any other link leads nowhere.
    const QUrl page = m_document ? m_document->pageUrl() : QUrl();
    const QUrl target = page.resolved(url).adjusted(QUrl::RemoveFragment);
    const bool inPage = url.adjusted(QUrl::RemoveFragment).isEmpty() ||
                        target == page.adjusted(QUrl::RemoveFragment);
    if (inPage) {
        scrollToAnchor(url.fragment());
    }
}

}  // namespace console
