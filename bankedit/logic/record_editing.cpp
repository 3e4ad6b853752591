#include "bankedit/logic/record_editing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "store/tables.h"

namespace bankedit {

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;
using store::Compare;
using store::Condition;
using store::Value;

std::string name(std::string_view text) {
    return std::string(text);
}

// Where an insertion goes: after the current record; in front when the table
// stands before the first record, at the end when after the last, and in the
// gap when another program removed the record it stood on.
std::int64_t insertionPoint(store::RecordStore& store) {
    const auto count = store.recordCount();
    const auto number = store.recordNumber();
    if (store.onRecord())
        return number;
    if (number > count)
        return count;
    return std::max<std::int64_t>(number - 1, 0);
}

// Puts the table on record `number`, or off the records when there is no
// such record: before the first for 0, at the end past the last or in an
// emptied bank. Each is where the editor wants the table then (where it stood
// before a failed edit, what an edit leaves shown), so whether it stands on a
// record says nothing here.
void standAt(store::RecordStore& store, std::int64_t number) {
    static_cast<void>(store.goTo(number));
}

bool renumber(store::RecordStore& store) {
    return store.numberRecords(field::kSerial);
}

// Runs `change` as one transaction. When any step fails the bank is rolled
// back whole and the table put back on the record number it stood on.
template <typename Change>
Edit inOneTransaction(store::RecordStore& store, Change change) {
    if (store.inTransaction())
        return Edit::Failed;
    const auto before = store.recordNumber();
    {
        store::Transaction transaction(store);
        if (change() && transaction.commit())
            return Edit::Done;
    }
    standAt(store, before);
    return Edit::Failed;
}

}  // namespace

std::string_view bankForChoice(int choice) {
    switch (choice) {
        case 1:
            return tables::kMotorcycleBank;
        case 2:
            return tables::kRestorationBank;
        default:
            return tables::kCarBank;
    }
}

bool bringBankUpToDate(store::RecordStore& store, std::string_view bank) {
    store.closeAllTables();
    // A bank already current is left alone by the upgrade; the compaction
    // removes only pictures unreferenced for longer than any session runs.
    const bool done = store.upgradeTable(bank, tables::kBankKind) && store.compactPictures(bank);
    store.closeAllTables();
    return done;
}

std::vector<std::string> readCategories(store::RecordStore& store) {
    std::vector<std::string> categories;
    store.closeAllTables();
    if (store.openTable(tables::kCategories)) {
        for (const auto& row : store.readRows({name(field::kCategoryName)}))
            categories.push_back(row.front().text());
    }
    store.closeAllTables();
    return categories;
}

const std::vector<std::string>& questionRowFields() {
    static const std::vector<std::string> fields = {name(field::kCategory), name(field::kSerial),
                                                    name(field::kQuestionType), name(field::kText),
                                                    name(field::kCorrectAnswer)};
    return fields;
}

QuestionRow questionRowOf(const std::vector<store::Value>& values) {
    return {numberText(values[0].number()), numberText(values[1].number()),
            numberText(values[2].number()), values[3].text(), values[4].text()};
}

std::vector<QuestionRow> listQuestions(store::RecordStore& store, std::string_view bank,
                                       int categoryIndex) {
    std::vector<QuestionRow> questions;
    store.closeAllTables();
    if (!store.openTable(bank))
        return questions;
    std::optional<Condition> inCategory;
    if (categoryIndex != 0)
        inCategory = Condition::fieldEquals(name(field::kCategory), categoryIndex);
    // Only the listed fields are read: a bank's pictures stay on disk.
    const auto rows = store.readRows(questionRowFields(), inCategory);
    questions.reserve(rows.size());
    for (const auto& row : rows)
        questions.push_back(questionRowOf(row));
    return questions;
}

std::int32_t startRecordFor(std::string_view serialText) {
    const auto first = serialText.find_first_not_of(" \t");
    const auto last = serialText.find_last_not_of(" \t");
    double value = 0;
    if (first != std::string_view::npos) {
        const char* begin = serialText.data() + first;
        const char* end = serialText.data() + last + 1;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop != end || !std::isfinite(value))
            value = 0;
    }
    if (value < 1 - store::kNumberTolerance)
        return 1;
    if (value >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(value));
}

std::string numberText(double number) {
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<std::int64_t>(number));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::optional<RecordFields> readRecord(store::RecordStore& store) {
    if (!store.onRecord())
        return std::nullopt;
    RecordFields fields;
    fields.serial = store.readNumber(field::kSerial);
    fields.text = store.readText(field::kText);
    fields.correctAnswer = store.readText(field::kCorrectAnswer);
    fields.type = store.readNumber(field::kQuestionType);
    fields.category = store.readNumber(field::kCategory);
    fields.picture = store.readBytes(field::kPicture);
    return fields;
}

bool saveRecord(store::RecordStore& store, const RecordFields& fields) {
    if (!store.onRecord())
        return false;
    // The bank's field order: 编号, 内容, 答案, 正确答案, 图片, 题型, 程度, 类号.
    return store.writeRecord({Value(fields.serial), Value(fields.text), std::nullopt,
                              Value(fields.correctAnswer), Value(fields.picture),
                              Value(fields.type), std::nullopt, Value(fields.category)});
}

double serialMeant(store::RecordStore& store, double typed, bool boxAsShown, std::int64_t shownAt) {
    if (!boxAsShown || !store.onRecord())
        return typed;
    const auto number = store.recordNumber();
    return number == shownAt ? typed : static_cast<double>(number);
}

int categoryItemFor(double category, int itemCount) {
    const int item = store::toInt16(category) - 1;
    return item >= 0 && item < itemCount ? item : -1;
}

bool openBankAt(store::RecordStore& store, std::string_view bank, std::int32_t startRecord) {
    // The category window's grid keeps the bank open; opening a large bank
    // again would cost more than the editor's whole start. The store follows
    // what other programs changed in it meanwhile.
    if (!store.selectTable(bank)) {
        store.closeAllTables();
        if (!store.openTable(bank))
            return false;
    }
    const auto count = store.recordCount();
    // Clamped to 1..count, the number names a record.
    if (count > 0)
        static_cast<void>(store.goTo(std::clamp<std::int64_t>(startRecord, 1, count)));
    return true;
}

Step stepFirst(store::RecordStore& store) {
    if (store.recordCount() == 0)
        return Step::NoRecords;
    store.goFirst();
    return Step::Moved;
}

Step stepLast(store::RecordStore& store) {
    if (store.recordCount() == 0)
        return Step::NoRecords;
    store.goLast();
    return Step::Moved;
}

Step stepPrevious(store::RecordStore& store) {
    if (store.recordCount() == 0)
        return Step::NoRecords;
    if (store.onRecord() && store.recordNumber() == 1)
        return Step::AtFirst;
    // From off the records skip() still lands next to where the table stood.
    store.skip(-1);
    if (!store.onRecord()) {
        store.goFirst();
        return Step::AtFirst;
    }
    return Step::Moved;
}

Step stepNext(store::RecordStore& store) {
    const auto count = store.recordCount();
    if (count == 0)
        return Step::NoRecords;
    if (store.onRecord() && store.recordNumber() == count)
        return Step::AtLast;
    store.skip(1);
    if (!store.onRecord()) {
        store.goLast();
        return Step::AtLast;
    }
    return Step::Moved;
}

bool goToRecord(store::RecordStore& store, double number) {
    if (!std::isfinite(number))
        return false;
    const double cut = std::trunc(number);
    if (cut < 1 || cut > static_cast<double>(store.recordCount()))
        return false;
    return store.goTo(static_cast<std::int64_t>(cut));
}

std::optional<std::int64_t> findText(store::RecordStore& store, std::string_view needle,
                                     std::int64_t afterRecord) {
    afterRecord = std::max<std::int64_t>(afterRecord, 0);
    if (afterRecord >= store.recordCount())
        return std::nullopt;
    const auto before = store.recordNumber();
    // Below the count, afterRecord + 1 names a record.
    static_cast<void>(store.goTo(afterRecord + 1));
    if (store.findNext(Condition::textContains(name(field::kText), std::string(needle))))
        return store.recordNumber();
    standAt(store, before);
    return std::nullopt;
}

bool renumberRecords(store::RecordStore& store) {
    const bool numbered = renumber(store);
    store.goLast();
    return numbered;
}

Edit insertEmptyRecord(store::RecordStore& store) {
    const auto after = insertionPoint(store);
    const Edit result = inOneTransaction(store, [&] {
        return store.insertRecord(after, {Value(static_cast<double>(after + 1))}) &&
               renumber(store);
    });
    if (result == Edit::Done)
        standAt(store, after + 1);
    return result;
}

Edit appendEmptyRecord(store::RecordStore& store) {
    if (!store.appendRecord({Value(static_cast<double>(store.recordCount() + 1))}))
        return Edit::Failed;
    store.goLast();
    return Edit::Done;
}

Edit deleteCurrentRecord(store::RecordStore& store) {
    if (!store.onRecord())
        return Edit::DeleteFailed;
    const auto number = store.recordNumber();
    const Edit result = inOneTransaction(store, [&] {
        return store.removeWhere(Condition::recordNumber(Compare::Equal, number)) &&
               renumber(store);
    });
    if (result == Edit::Done)
        standAt(store, number == 1 ? 1 : number - 1);
    return result;
}

Edit deleteRange(store::RecordStore& store, double first, double last) {
    const auto from = Condition::field(name(field::kSerial), Compare::GreaterOrEqual, first);
    const auto upTo = Condition::field(name(field::kSerial), Compare::LessOrEqual, last);
    // The records numbered from `first` on are what gets cut out and, less
    // those up to `last`, appended back.
    const Edit result = inOneTransaction(
        store, [&] { return store.removeWhere(from && upTo, from) && renumber(store); });
    if (result == Edit::Done)
        standAt(store, 1);
    return result;
}

bool copyToClipboard(store::RecordStore& store, double serial) {
    return store.copyRecords(tables::kClipboard,
                             Condition::fieldEquals(name(field::kSerial), serial));
}

Edit pasteClipboard(store::RecordStore& store) {
    const std::string bank = store.currentTableName();
    if (bank.empty())
        return Edit::Failed;
    const auto after = insertionPoint(store);
    bool havePaste = true;
    if (store.openTable(tables::kClipboard)) {
        store.closeTable(tables::kClipboard);
        if (!store.selectTable(bank))
            return Edit::Failed;
    } else if (store.probeTable(tables::kClipboard) == store::RecordStore::FileKind::Missing) {
        havePaste = false;  // nothing was ever copied
    } else {
        return Edit::ScratchFailed;
    }
    const Edit result = inOneTransaction(store, [&] {
        return (!havePaste || store.insertFrom(after, tables::kClipboard)) && renumber(store);
    });
    if (result == Edit::Done)
        standAt(store, std::min(after + 1, store.recordCount()));
    return result;
}

}  // namespace bankedit
