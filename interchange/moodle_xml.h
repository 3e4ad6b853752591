// Moodle XML, the exchange format of learning platforms: a <quiz> of
// <question type="..."> elements, the text in HTML, pictures embedded as
// base64 <file> elements that the text refers to as "@@PLUGINFILE@@/name".
//
// Read: multichoice with one right answer (the one whose fraction is 100),
// truefalse, and the categories of <question type="category">; the other
// types are listed as questions the bank cannot hold. A question's picture is
// the first picture of its text; it must be in the file (a <file>, or a data:
// address). XML that is not well-formed is refused.
#pragma once

#include <QString>
#include <memory>

#include "interchange/reader.h"

namespace interchange {

std::unique_ptr<QuestionReader> openMoodleXmlReader(const QString& path);

// The prefix by which a question's text refers to its embedded files.
inline constexpr char kPluginFilePrefix[] = "@@PLUGINFILE@@/";

}  // namespace interchange
