// Reading a question file of any format: one item at a time, so that no file
// is ever held whole. Each format's reader (csv.h, aiken.h, gift.h,
// moodle_xml.h) yields the questions the bank can hold, the ones it cannot,
// and what is wrong with the file, each with its place.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "interchange/question.h"

namespace interchange {

enum class Format { Csv, Aiken, Gift, MoodleXml };

// "CSV", "Aiken", "GIFT", "Moodle XML".
std::string formatName(Format format);
// The format a file's name suggests: .csv, .txt (Aiken), .gift, .xml (any
// case); nullopt for another suffix.
std::optional<Format> formatOfFile(const QString& path);
// The usual suffix of a format's files, without the dot.
QString formatSuffix(Format format);

// The category a learning platform's category path names: its last part
// ("$course$/top/安全行车常识" names 安全行车常识; "//" stands for a "/" inside
// a name).
std::string categoryOfPath(std::string_view path);
// The path the exports write for category `name`.
std::string pathOfCategory(std::string_view name);

// Something wrong with the file: the import refuses it whole.
struct Problem {
    Finding finding;
};
// Something the administrator should know; the import may go ahead.
struct Note {
    Finding finding;
};

using Item = std::variant<Question, Unsupported, Problem, Note>;

class QuestionReader {
public:
    virtual ~QuestionReader() = default;
    // The next item; nullopt at the end of the file. After a Problem that
    // leaves the rest unreadable (an unknown encoding, XML that is not
    // well-formed) the next call gives nullopt.
    virtual std::optional<Item> next() = 0;
    // The encoding the file was read in, for people.
    virtual std::string encoding() const = 0;
};

// A reader of `format` on the file `path`; it reports a file it cannot open
// as its first item.
std::unique_ptr<QuestionReader> openReader(Format format, const QString& path);

}  // namespace interchange
