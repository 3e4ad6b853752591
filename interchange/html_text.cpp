/*
 * Converts between question HTML and plain text: Qt's QTextDocument reads HTML, and hand escaping
 * writes it.
 */
#include "interchange/html_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace interchange {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

}  // namespace

HtmlText htmlToText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    HtmlText result;
    // Picture names are collected from image fragments, block by block, so they come in document
    // order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                result.pictures.push_back(format.toImageFormat().name());
        }
    }
    // toPlainText() turns paragraph and line separators into "\n" and
    // non-breaking spaces into spaces; a picture stays as U+FFFC.
    QString text = document.toPlainText();
    // The placeholder characters left by pictures are removed. Then only spaces, tabs and line
    // breaks are trimmed from both ends, and blanks inside are kept.
    text.remove(QChar::ObjectReplacementCharacter);
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    qsizetype last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    result.text = text.mid(first, last - first).toStdString();
    return result;
}

QString textToHtml(std::string_view text) {
    const QString plain = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString html;
    // Room for about a quarter more characters, for the entities.
    html.reserve(plain.size() + plain.size() / 4);
    const auto foldable = [&plain](qsizetype i) {
        // A blank becomes &nbsp; at the start of the text or of a line, after another blank, at
        // the end of the text, or before a line break. Example: "a  b" becomes "a &nbsp;b",
        // because the first blank stays and the second follows a blank.
        const bool lineStart = i == 0 || plain[i - 1] == u'\n' || plain[i - 1] == u' ';
        const bool lineEnd = i + 1 == plain.size() || plain[i + 1] == u'\n';
        return lineStart || lineEnd;
    };
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c == u'&')
            html += QStringLiteral("&amp;");
        else if (c == u'<')
            html += QStringLiteral("&lt;");
        else if (c == u'>')
            html += QStringLiteral("&gt;");
        else if (c == u'\n')
            html += QStringLiteral("<br>");
        else if (c == u' ' && foldable(i))
            html += QStringLiteral("&nbsp;");
        else
            html += c;
    }
    return html;
}

}  // namespace interchange
