// Taking a bank, or one category of it, out as a question file. Records are
// read one at a time. What a format cannot carry, and records that cannot be
// written as questions at all (a 题型 other than 0 or 1, options not in the
// editor's layout, a 正确答案 that names no option), are left out and
// counted: the outcome says what.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "interchange/reader.h"
#include "interchange/writers.h"
#include "store/record_store.h"

namespace interchange {

struct ExportRequest {
    std::string bank;
    // The category (类号) to export; 0 for the whole bank.
    int category = 0;
    Format format = Format::Csv;
    QString file;
};

struct ExportOutcome {
    bool written = false;
    // Why not, when not.
    std::string error;
    std::int64_t questions = 0;
    std::int64_t pictureFiles = 0;
    QString pictureFolder;
    std::vector<LeftOut> leftOut;
};

// Needs a QGuiApplication. Closes all tables first and after.
ExportOutcome exportBank(store::RecordStore& store, const ExportRequest& request);

// The outcome for people, line by line.
std::vector<std::string> describeExport(const ExportRequest& request, const ExportOutcome& outcome);

}  // namespace interchange
