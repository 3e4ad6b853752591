/*
 * Fills the numbered markers of UTF-8 patterns through QString::arg.
 */
#include "interchange/texts.h"

#include <QString>

namespace interchange::text {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    QString result = QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()));
    // Each arg() call replaces every copy of the lowest-numbered marker still left, so the args go
    // to %1, %2, … in order; a marker with no argument stays as it is.
    for (std::string_view arg : args)
        result = result.arg(QString::fromUtf8(arg.data(), static_cast<qsizetype>(arg.size())));
    return result.toStdString();
}

}  // namespace interchange::text
