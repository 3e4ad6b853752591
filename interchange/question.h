// The neutral question that every format is read into and written from: a
// true/false statement or a choice question of two to four options, with its
// category as the file names it and its picture as the file holds it. The
// mapping to and from a bank record is bank_record.h; nothing here knows a
// file format or the store.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace interchange {

// A place in a source file, both 1-based; 0 where it is not known. Columns
// count characters, not bytes.
struct Position {
    int line = 0;
    int column = 0;

    bool operator==(const Position&) const = default;
};

// Something the reading found, at a place in a file. `message` is UTF-8.
struct Finding {
    std::string file;
    Position at;
    std::string message;

    // "file:line:column: message", leaving out what is not known.
    std::string toString() const;
};

enum class Kind { TrueFalse, Choice };

// The most options a choice question of a bank holds (A to D), and the fewest
// that make one.
inline constexpr int kMostOptions = 4;
inline constexpr int kFewestOptions = 2;

// The answer of a true/false question, as an index: right (√, stored "A") or
// wrong (×, stored "B").
inline constexpr int kStatementRight = 0;
inline constexpr int kStatementWrong = 1;

// The category as the file gives it: by number (类号, the position in fl), by
// name (fl's 分类), or not at all. The import resolves it against fl.
struct CategoryRef {
    enum class By { None, Number, Name };
    By by = By::None;
    int number = 0;
    std::string name{};

    // One text per distinct category of a file: the name, "#<number>" for a
    // number, "" for none. What the import's category mapping is keyed by.
    std::string key() const;

    bool operator==(const CategoryRef&) const = default;
};

// Where a question's picture comes from.
struct PictureRef {
    enum class From { None, File, Embedded };
    From from = From::None;
    // File: the path as the file writes it, relative to the file's folder
    // unless absolute. Embedded: the name the file gives it.
    std::string name{};
    // Embedded: the picture's bytes.
    QByteArray bytes{};
    // Where the file refers to it.
    Position at{};
};

struct Question {
    Kind kind = Kind::Choice;
    // The question without its options; for a true/false question the
    // statement. Plain text, lines broken by "\n".
    std::string stem{};
    // A choice question's options in letter order (A first); empty for a
    // true/false question.
    std::vector<std::string> options{};
    // Choice: the index of the right option. True/false: kStatementRight or
    // kStatementWrong.
    int answer = 0;
    CategoryRef category{};
    PictureRef picture{};
    // The bank's working fields 答案 and 程度, carried only by the formats that
    // hold the bank's fields (CSV); empty and 0 otherwise.
    std::string workingAnswer{};
    double known = 0;
    // Where the question starts in its file.
    Position at{};
};

// A question the bank cannot hold (an essay, several right answers, ...):
// listed in the preview and skipped only when the administrator agrees.
struct Unsupported {
    // What kind it is, for people (interchange/texts.h).
    std::string kind;
    // The start of its text, to recognise it by.
    std::string excerpt;
    Position at;
};

// The start of `text`, at most `characters` characters of its first line.
std::string excerptOf(const std::string& text, int characters = 30);

}  // namespace interchange
