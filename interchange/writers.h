// Writing questions out in each format, one at a time, each writer counting
// what its format cannot carry. The file appears whole when finish()
// succeeds, or not at all.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interchange/question.h"
#include "interchange/reader.h"

namespace interchange {

// Something an export left out, and for how many questions.
struct LeftOut {
    std::string what;
    std::int64_t count = 0;

    bool operator==(const LeftOut&) const = default;
};

// One question of a bank on its way out.
struct ExportItem {
    // Its picture, if any, Embedded.
    Question question;
    // Its record number: unique in the bank, so it names its picture file.
    std::int64_t record = 0;
    // 编号 as stored.
    double serial = 0;
    // The name of its category (or "类号 k" when fl has none such).
    std::string categoryName;
};

class QuestionWriter {
public:
    virtual ~QuestionWriter() = default;

    // False when the file cannot be written; error() says why.
    virtual bool write(const ExportItem& item) = 0;
    // Ends the file and puts it in place; false when that fails.
    virtual bool finish() = 0;

    const std::string& error() const { return m_error; }
    const std::vector<LeftOut>& leftOut() const { return m_leftOut; }
    // Questions write() took but left out whole (true/false in Aiken).
    std::int64_t skipped() const { return m_skipped; }
    // Picture files written beside the file (CSV), and their folder.
    std::int64_t pictureFiles() const { return m_pictureFiles; }
    const QString& pictureFolder() const { return m_pictureFolder; }

protected:
    void leaveOut(const std::string& what);
    // Leaves the whole question out.
    void skip(const std::string& what) {
        leaveOut(what);
        ++m_skipped;
    }
    bool fail(std::string error) {
        m_error = std::move(error);
        return false;
    }

    std::int64_t m_pictureFiles = 0;
    std::int64_t m_skipped = 0;
    QString m_pictureFolder;

private:
    std::string m_error;
    std::vector<LeftOut> m_leftOut;
};

// A writer of `format` into `path` (replaced when it exists, once finished).
// A CSV writer puts the pictures into the folder "<name>_pictures" beside the
// file, each picture once, named after the record that has it first.
std::unique_ptr<QuestionWriter> openWriter(Format format, const QString& path);

// A number as the CSV export writes it: whole numbers without a fraction, any
// other in the fewest digits that read back as the same number.
std::string numberText(double value);

// The column names of the CSV export: the bank's fields in stored order.
std::vector<std::string> csvHeader();

}  // namespace interchange
