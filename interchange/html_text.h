// Question text in HTML, as learning platforms keep it, and back: tags
// removed, entities decoded, paragraphs and line breaks kept apart as lines;
// the pictures it shows named by their sources.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace interchange {

struct HtmlText {
    // Plain text, lines broken by "\n", without blank lines or blanks at
    // either end.
    std::string text;
    // The src of every picture in it, in order.
    std::vector<QString> pictures;
};

// Reads `html` with Qt's HTML reader. Needs a QGuiApplication.
HtmlText htmlToText(const QString& html);

// `text` as HTML that htmlToText() reads back as the same text: &, < and >
// escaped, a line break as <br>, a blank that HTML would fold (a second one
// in a row, or one at the start or end of a line) as &nbsp;.
QString textToHtml(std::string_view text);

}  // namespace interchange
