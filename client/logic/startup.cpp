#include "client/logic/startup.h"

#include <cstdint>
#include <vector>

#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "client/logic/working_tables.h"
#include "store/tables.h"

namespace client {

namespace tables = store::tables;
namespace field = store::tables::field;
using store::Condition;

namespace {

// Closes every table on the way out, so no early return leaves one open.
class CloseAllOnExit {
public:
    explicit CloseAllOnExit(store::RecordStore& store) : m_store(store) {}
    ~CloseAllOnExit() { m_store.closeAllTables(); }
    CloseAllOnExit(const CloseAllOnExit&) = delete;
    CloseAllOnExit& operator=(const CloseAllOnExit&) = delete;

private:
    store::RecordStore& m_store;
};

bool buildClassScheme(store::RecordStore& store, const std::string& candidateClass) {
    const Condition ofClass =
        Condition::fieldEquals(std::string(field::kSchemeClass), candidateClass) &&
        Condition::fieldNotEquals(std::string(field::kSchemeCount), 0);
    return store.copyRecords(tables::kClassScheme, ofClass);
}

std::vector<std::int16_t> classSchemeCategories(store::RecordStore& store) {
    std::vector<std::int16_t> categories;
    for (store.goFirst(); !store.atEnd(); store.skip())
        categories.push_back(store.readInt16(field::kSchemeCategory));
    return categories;
}

// The record numbers of the bank's questions of each category in turn,
// each category's in bank order: what one append per category would give.
std::vector<std::int64_t> inSchemeOrder(const std::vector<std::optional<double>>& bankCategories,
                                        const std::vector<std::int16_t>& categories) {
    std::vector<std::int64_t> numbers;
    for (std::int16_t category : categories)
        for (std::size_t i = 0; i < bankCategories.size(); ++i)
            if (inCategory(bankCategories[i], category))
                numbers.push_back(static_cast<std::int64_t>(i) + 1);
    return numbers;
}

}  // namespace

StartupResult buildWorkingCopy(store::RecordStore& store, const RunState& state) {
    CloseAllOnExit closeAll(store);

    store.closeAllTables();
    if (!store.openTable(tables::kExamScheme))
        return StartupResult::SchemeFailed;
    const bool classSchemeWritten = buildClassScheme(store, state.candidateClass);
    store.closeAllTables();

    if (!store.openTable(state.bankFile))
        return StartupResult::BankFailed;
    if (!classSchemeWritten || !store.openTable(tables::kClassScheme))
        return StartupResult::ClassSchemeFailed;
    const std::vector<std::int16_t> categories = classSchemeCategories(store);

    // One pass over the bank's categories instead of one over the whole bank
    // per scheme record; each question is then read once, and numbered as it
    // is written.
    if (!store.selectTable(state.bankFile) ||
        !copyInOrder(store, tables::kWorkingCopy,
                     inSchemeOrder(readCategoryColumn(store), categories), field::kSerial))
        return StartupResult::WorkingCopyFailed;
    return StartupResult::Ok;
}

std::optional<std::string_view> startupMessage(StartupResult result) {
    switch (result) {
        case StartupResult::Ok:
            return std::nullopt;
        case StartupResult::SchemeFailed:
            return text::kOpenSchemeFailed;
        case StartupResult::BankFailed:
            return text::kOpenBankFailed;
        case StartupResult::WorkingCopyFailed:
            return text::kOpenWorkingCopyFailed;
        case StartupResult::ClassSchemeFailed:
            return text::kOpenClassSchemeFailed;
    }
    return std::nullopt;
}

bool endsAtOnce(StartupResult result) {
    return result == StartupResult::BankFailed || result == StartupResult::WorkingCopyFailed ||
           result == StartupResult::ClassSchemeFailed;
}

}  // namespace client
