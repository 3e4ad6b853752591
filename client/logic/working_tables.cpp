#include "client/logic/working_tables.h"

#include <string>

#include "store/tables.h"

namespace client {

namespace field = store::tables::field;
using store::Condition;

std::vector<std::optional<double>> readCategoryColumn(store::RecordStore& store) {
    const std::string category(field::kCategory);
    const auto rows = store.readRows({category});
    std::vector<std::optional<double>> column;
    column.reserve(rows.size());
    bool zeroRead = false;
    for (const auto& row : rows) {
        column.emplace_back(row.front().number());
        zeroRead = zeroRead || *column.back() == 0;
    }
    // A field that holds no number reads as 0: only a search tells it from
    // a real 0, and banks number their categories from 1, so it rarely runs.
    if (zeroRead) {
        const Condition holdsNumber =
            Condition::fieldEquals(category, 0) || Condition::fieldNotEquals(category, 0);
        for (store.goFirst(); store.findNext(!holdsNumber); store.skip()) {
            const auto index = static_cast<std::size_t>(store.recordNumber() - 1);
            if (index < column.size())
                column[index].reset();
        }
    }
    return column;
}

bool inCategory(const std::optional<double>& category, double wanted) {
    return category && store::numbersEqual(*category, wanted);
}

bool copyInOrder(store::RecordStore& store, std::string_view target,
                 const std::vector<std::int64_t>& numbers, std::string_view numberField,
                 const std::vector<store::RecordStore::Assignment>& values) {
    const std::string source = store.currentTableName();
    if (source.empty())
        return false;
    // The store copies the rows as they are: a picture kept apart goes as
    // its reference, never read.
    if (!store.copyInOrder(target, numbers, numberField, values) || !store.openTable(target)) {
        static_cast<void>(store.selectTable(source));
        return false;
    }
    store.goFirst();
    return true;
}

}  // namespace client
