// Bringing a question file into a bank: first a preview of what the file
// holds and what is wrong with it, then, once the administrator agreed, the
// import itself.
//
// Both read the file from its start, one question at a time: nothing holds
// the whole file or bank. The preview checks everything the import checks
// (every question well-formed, every category known or mapped, every picture
// there and readable), so that an import it allowed goes through; the import
// checks it all again while it writes, in case the file changed meanwhile.
//
// The import is one transaction on the bank: the questions are appended
// after its records (or replace them, when asked), numbered on so that 编号
// is the record number, and either all of them are written or none.
//
// Everything here needs a QGuiApplication (HTML and pictures are read with Qt
// Gui).
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/question.h"
#include "interchange/reader.h"
#include "store/record_store.h"

namespace interchange {

// The questions of one category as the file names it.
struct CategoryTally {
    // CategoryRef::key(): what the mapping of an unknown category is keyed by.
    std::string key;
    CategoryRef ref;
    // The fl category (1-based) the file's category is; 0 when fl has none.
    int number = 0;
    std::int64_t questions = 0;
    // Where a question of it first comes.
    Position firstAt;
};

struct PictureTally {
    std::int64_t total = 0;
    std::int64_t asIs = 0;       // stored byte for byte
    std::int64_t scaled = 0;     // scaled down (pictures.h)
    std::int64_t converted = 0;  // GIF or BMP stored as PNG
};

// How many findings of a kind a preview lists; the rest are only counted.
inline constexpr std::size_t kListedFindings = 200;

struct Preview {
    std::string file;
    Format format = Format::Csv;
    std::string encoding;
    std::string bank;
    // The bank's records before the import.
    std::int64_t bankRecords = 0;
    // fl's 分类 in stored order: category k is categories[k - 1].
    std::vector<std::string> categories;

    std::int64_t trueFalse = 0;
    std::int64_t choice = 0;
    // In the order the file first names them.
    std::vector<CategoryTally> byCategory;
    PictureTally pictures;
    std::vector<Unsupported> unsupported;
    std::int64_t unsupportedCount = 0;
    // The file is refused while there is any.
    std::vector<Finding> errors;
    std::int64_t errorCount = 0;
    std::vector<Finding> warnings;
    std::int64_t warningCount = 0;

    std::int64_t questions() const { return trueFalse + choice; }
    // The categories fl does not have, each to be mapped to one it has.
    std::vector<const CategoryTally*> unknownCategories() const;
};

// What the administrator decided in the preview.
struct ImportChoices {
    // For each unknown category's key, the fl category (1-based) its
    // questions go into.
    std::map<std::string, int> categoryMap;
    // Leave out the questions the bank cannot hold.
    bool skipUnsupported = false;
    // Remove the bank's records first (asked and confirmed).
    bool replaceBank = false;
};

// Reads `file` once and says what an import of it into `bank` would do.
// Opens fl and the bank to read (closing all tables first and after); writes
// nothing.
Preview previewImport(store::RecordStore& store, std::string_view bank, const QString& file,
                      Format format);

// Why an import of what `preview` found cannot go ahead with `choices`: the
// file has errors, an unknown category is not mapped (or mapped to no
// category of fl), questions the bank cannot hold are not agreed to be
// skipped, or there is nothing to import. Empty: it may go ahead.
std::vector<std::string> refusals(const Preview& preview, const ImportChoices& choices);

// The preview for people, line by line: the file, its encoding, the counts per
// kind and per category (with the mapping chosen), the pictures, the
// questions the bank cannot hold, the errors and the warnings.
std::vector<std::string> describePreview(const Preview& preview, const ImportChoices& choices);

struct ImportOutcome {
    bool imported = false;
    std::int64_t written = 0;
    // The bank's records after the import.
    std::int64_t bankRecords = 0;
    // When not imported: why (the bank is unchanged).
    std::vector<std::string> reasons;
};

// Imports `file` into `bank` as `preview` (made of the same file) showed it
// and `choices` decided. Reads the file again and writes as it goes, in one
// transaction; refuses, with nothing written, when refusals() has any, when
// the file now reads differently (an error, an unknown category, another
// number of questions), or when the store fails. Closes all tables first and
// after.
ImportOutcome importFile(store::RecordStore& store, const Preview& preview,
                         const ImportChoices& choices);

// A category as the file names it, for people: its name, "类号 12", or
// "（没有分类）".
std::string categoryLabel(const CategoryRef& ref);

// The categories of fl (分类 in stored order); empty when fl cannot be read.
// Closes all tables first and after.
std::vector<std::string> readCategories(store::RecordStore& store);

}  // namespace interchange
