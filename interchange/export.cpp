/*
 * Exports a bank table, or only the records of one category, through the writer for the requested
 * format, one record at a time. questionOfRecord() turns each record into a question. Records it
 * rejects are tallied by reason and not written; the rest go to the writer with their record
 * number, serial and category name. After the loop the writer is finished, and its skipped count,
 * picture files and its own left-out tallies are merged into the outcome. describeExport() then
 * turns that outcome into lines for people.
 */
#include "interchange/export.h"

#include "interchange/bank_record.h"
#include "interchange/import.h"
#include "interchange/texts.h"
#include "store/tables.h"

namespace interchange {

namespace field = store::tables::field;

namespace {

// BadLayout and TooManyOptions share one text, so count() merges them into a single left-out line.
// A value outside the listed cases gives an empty text.
std::string troubleText(RecordTrouble trouble) {
    switch (trouble) {
        case RecordTrouble::BadType:
            return std::string(text::kOutBadType);
        case RecordTrouble::BadLayout:
        case RecordTrouble::TooManyOptions:
            return std::string(text::kOutBadLayout);
        case RecordTrouble::BadAnswer:
            return std::string(text::kOutBadAnswer);
    }
    return {};
}

// Keeps one entry per distinct text, in order of first appearance: a linear search raises an
// existing count, otherwise a new entry is appended with count 1.
void count(std::vector<LeftOut>& list, const std::string& what) {
    for (LeftOut& left : list) {
        if (left.what == what) {
            ++left.count;
            return;
        }
    }
    list.push_back({what, 1});
}

}  // namespace

ExportOutcome exportBank(store::RecordStore& store, const ExportRequest& request) {
    ExportOutcome outcome;
    const std::vector<std::string> categories = readCategories(store);
    store::Status why;
    // If the bank cannot be opened, the export ends with the store's reason appended and no writer
    // opened.
    if (!store.openTable(request.bank, {}, &why)) {
        outcome.error = text::fill(text::kBankMissing, {request.bank}) + "：" + why.toString();
        return outcome;
    }
    const std::unique_ptr<QuestionWriter> writer = openWriter(request.format, request.file);
    std::vector<LeftOut> troubles;
    // A positive category becomes a field condition that findNext() steps to; 0 or less walks
    // every record until atEnd().
    const std::optional<store::Condition> only =
        request.category > 0 ? std::optional(store::Condition::fieldEquals(
                                   std::string(field::kCategory), request.category))
                             : std::nullopt;
    bool good = true;
    store.goFirst();
    while (good && (only ? store.findNext(*only) : !store.atEnd())) {
        const BankRecord record = readBankRecord(store);
        RecordQuestion converted = questionOfRecord(record);
        if (converted.trouble) {
            count(troubles, troubleText(*converted.trouble));
        } else {
            const int category = converted.question->category.number;
            // Category numbers index the category names from 1. With three names, 2 takes the
            // second name, while 0 or 5 get the filled text naming the number.
            ExportItem item{
                std::move(*converted.question), store.recordNumber(), record.serial,
                category >= 1 && category <= static_cast<int>(categories.size())
                    ? categories[static_cast<std::size_t>(category - 1)]
                    : text::fill(text::kCategoryNumberGiven, {std::to_string(category)})};
            // A failed write stops the loop, and that record is not counted.
            good = writer->write(item);
            outcome.questions += good ? 1 : 0;
        }
        store.skip();
    }
    store.closeAllTables();
    // Tables are closed before the writer is finished. A failed write or finish discards the
    // count, so an error outcome reports zero questions.
    if (!good || !writer->finish()) {
        outcome.error = writer->error();
        outcome.questions = 0;
        return outcome;
    }
    outcome.written = true;
    // questions counted every accepted write; the ones the writer dropped afterwards are taken off
    // here.
    outcome.questions -= writer->skipped();
    outcome.pictureFiles = writer->pictureFiles();
    outcome.pictureFolder = writer->pictureFolder();
    // Record troubles come first, then what the writer itself left out.
    outcome.leftOut = troubles;
    outcome.leftOut.insert(outcome.leftOut.end(), writer->leftOut().begin(),
                           writer->leftOut().end());
    return outcome;
}

std::vector<std::string> describeExport(const ExportRequest& request,
                                        const ExportOutcome& outcome) {
    std::vector<std::string> lines;
    // A failed export gives a single line. Otherwise there is a summary, a picture line when
    // picture files were written, and a heading followed by one line per left-out reason.
    if (!outcome.written) {
        lines.push_back(text::fill(text::kExportFailed, {outcome.error}));
        return lines;
    }
    lines.push_back(text::fill(text::kExported,
                               {std::to_string(outcome.questions), request.file.toStdString()}));
    if (outcome.pictureFiles > 0)
        lines.push_back(text::fill(text::kExportedPictures, {std::to_string(outcome.pictureFiles),
                                                             outcome.pictureFolder.toStdString()}));
    if (!outcome.leftOut.empty())
        lines.push_back(std::string(text::kLeftOut));
    for (const LeftOut& left : outcome.leftOut)
        lines.push_back(text::fill(text::kLeftOutLine, {left.what, std::to_string(left.count)}));
    return lines;
}

}  // namespace interchange
