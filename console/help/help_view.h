// The console's HTML view of its help page: a QTextBrowser that shows the
// page of an MHTML help file with its pictures, served from the file's own
// parts. It never reads anything else: no network, no other file, and links
// lead nowhere but to anchors inside the page.
#pragma once

#include <QTextBrowser>
#include <optional>

#include "console/help/help_document.h"

namespace console {

class HelpView final : public QTextBrowser {
    Q_OBJECT

public:
    explicit HelpView(QWidget* parent = nullptr);
    ~HelpView() override;

    // What the view shows after showHelpFile().
    enum class Showing {
        Nothing,  // no file at the path: an empty view
        Page,     // the help page
        Notice,   // the file could not be read: text::kUnreadable
    };

    // Shows the help page in the MHTML file at `path`, replacing whatever was
    // shown. Never fails: a missing file leaves the view empty, a damaged one
    // shows a short notice instead of the page.
    void showHelpFile(const QString& path);

    Showing showing() const { return m_showing; }

    // The page shown; null unless showing() is Page.
    const HelpDocument* helpDocument() const;

    // The document's way to a picture or style sheet the page names: the
    // matching part of the help file; an empty value (which shows nothing)
    // for anything else.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void onAnchorClicked(const QUrl& url);
    void showNothing();

    std::optional<HelpDocument> m_document;
    Showing m_showing = Showing::Nothing;
};

}  // namespace console
