/*
 * Reads the category table fl and the 出题方案 table into a grid of counts, and writes a single count
 * back. readScheme copies fl into rows, loads every scheme record into memory, then fills each
 * row's six cells with the first record matching its category number and group label. writeCount
 * checks the count and the column, confirms the row's category in fl by name and number, then
 * rewrites only the count field of the first matching scheme record. Both functions close all
 * tables before opening the next one, so they open only one table at a time.
 */
#include "config/logic/scheme.h"

#include <limits>
#include <string_view>

#include "config/logic/texts.h"
#include "store/tables.h"

namespace config {

namespace {

namespace tables = store::tables;
namespace field = store::tables::field;

// One 出题方案 record held in memory; the category is kept as readNumber gives it and is compared with
// numbersEqual, not ==.
struct SchemeRecord {
    double category = 0;
    std::string group;
    std::int16_t count = 0;
};

// The caller must have opened 出题方案; stored order is kept so that countFor's first match is the
// first stored record.
std::vector<SchemeRecord> readSchemeRecords(store::RecordStore& store) {
    std::vector<SchemeRecord> records;
    for (store.goFirst(); !store.atEnd(); store.skip())
        records.push_back({store.readNumber(field::kSchemeCategory),
                           store.readText(field::kSchemeClass),
                           store.readInt16(field::kSchemeCount)});
    return records;
}

// Returns the first match in stored order, so with (1, A, 10) stored before (1, A, 99), category 1
// and group A give 10.
std::optional<std::int16_t> countFor(const std::vector<SchemeRecord>& records,
                                     std::int16_t category, std::string_view group) {
    for (const SchemeRecord& record : records)
        if (store::numbersEqual(record.category, category) && record.group == group)
            return record.count;
    return std::nullopt;
}

// The category number of the row, confirmed against fl; nullopt when fl no
// longer holds a category of that name and number.
std::optional<std::int16_t> findCategory(store::RecordStore& store, const SchemeRow& row) {
    const auto byName =
        store::Condition::fieldEquals(std::string(field::kCategoryName), row.category);
    // A record with the right name but another number is skipped and the search goes on, so with
    // two categories named 常识, numbered 1 and 2, the row (常识, 2) finds the second.
    while (store.findNext(byName)) {
        if (store.readInt16(field::kCategoryNumber) == row.number)
            return row.number;
        store.skip();
    }
    return std::nullopt;
}

}  // namespace

std::string schemeHint(SchemeHost host) {
    std::string hint(text::kEditHint);
    if (host == SchemeHost::ExamClient)
        hint += text::kRestartHint;
    return hint;
}

SchemeGrid readScheme(store::RecordStore& store) {
    // Starts with no table open, whatever the caller left open.
    store.closeAllTables();
    SchemeGrid grid;
    if (!store.openTable(tables::kCategories)) {
        grid.status = SchemeStatus::CategoriesUnavailable;
        return grid;
    }
    for (store.goFirst(); !store.atEnd(); store.skip())
        grid.rows.push_back(
            {store.readText(field::kCategoryName), store.readInt16(field::kCategoryNumber)});
    store.closeAllTables();

    // Rows are cleared here so that they are empty whenever the status is not Ok.
    if (!store.openTable(tables::kExamScheme)) {
        grid.status = SchemeStatus::SchemeUnavailable;
        grid.rows.clear();
        return grid;
    }
    const std::vector<SchemeRecord> records = readSchemeRecords(store);
    store.closeAllTables();

    const auto& groups = tables::licenceClassGroups();
    for (SchemeRow& row : grid.rows)
        for (int g = 0; g < kGroupCount; ++g)
            row.counts[g] = countFor(records, row.number, groups[g]);
    return grid;
}

bool isEditableCell(int row, int column, int rowCount, int columnCount) {
    return row >= 1 && row <= rowCount - 1 && column >= 1 && column <= columnCount - 1;
}

EditResult writeCount(store::RecordStore& store, const SchemeRow& row, int group, int count) {
    // The count is held as a 16-bit number everywhere it is read; a larger or
    // negative one would be stored as something other than what was typed.
    if (count < 0 || count > std::numeric_limits<std::int16_t>::max())
        return EditResult::CountOutOfRange;
    // A column outside the groups is reported as having no scheme record; no table has been opened
    // yet.
    if (group < 0 || group >= kGroupCount)
        return EditResult::NoSchemeRecord;

    store.closeAllTables();
    if (!store.openTable(tables::kCategories))
        return EditResult::CategoriesUnavailable;
    // Refuses a row whose category was renamed or renumbered in fl after the grid was read.
    const std::optional<std::int16_t> category = findCategory(store, row);
    store.closeAllTables();
    if (!category)
        return EditResult::CategoryNotFound;

    if (!store.openTable(tables::kExamScheme))
        return EditResult::SchemeUnavailable;
    const auto pair =
        store::Condition::fieldEquals(std::string(field::kSchemeCategory), *category) &&
        store::Condition::fieldEquals(std::string(field::kSchemeClass),
                                      std::string(tables::licenceClassGroups()[group]));
    EditResult result = EditResult::NoSchemeRecord;
    // Only the first matching record is written; later duplicates keep their counts, and no record
    // is created when none matches.
    if (store.findNext(pair)) {
        // 题数 is the third field; the others are left as they are.
        const bool written = store.writeRecord({std::nullopt, std::nullopt, store::Value(count)});
        result = written ? EditResult::Written : EditResult::WriteFailed;
    }
    store.closeAllTables();
    return result;
}

}  // namespace config
