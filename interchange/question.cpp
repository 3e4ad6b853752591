/*
 * Renders findings as text, makes the key a category is mapped by, and cuts the short excerpts
 * that identify a question.
 */
#include "interchange/question.h"

#include <QString>

namespace interchange {

std::string Finding::toString() const {
    std::string text = file;
    // A line of 0 means unknown, so the column is only written after a known line: {0, 5} adds
    // nothing.
    if (at.line > 0) {
        text += ':' + std::to_string(at.line);
        if (at.column > 0)
            text += ':' + std::to_string(at.column);
    }
    return text.empty() ? message : text + ": " + message;
}

std::string CategoryRef::key() const {
    switch (by) {
        case By::None:
            return {};
        case By::Number:
            return '#' + std::to_string(number);
        case By::Name:
            return name;
    }
    return {};
}

std::string excerptOf(const std::string& text, int characters) {
    QString line = QString::fromStdString(text.substr(0, text.find('\n')));
    // QString's size counts UTF-16 units, and the ellipsis is added only when something was cut.
    if (line.size() > characters)
        line = line.left(characters) + QStringLiteral("…");
    return line.toStdString();
}

}  // namespace interchange
