#include "client/logic/startup.h"

#include <cstdint>
#include <vector>

#include "client/logic/run_state.h"
#include "client/logic/texts.h"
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

bool appendAndNumber(store::RecordStore& store, const std::string& bankFile,
                     const std::vector<std::int16_t>& categories) {
    store::Transaction transaction(store);
    for (std::int16_t category : categories) {
        if (!store.appendFrom(bankFile,
                              Condition::fieldEquals(std::string(field::kCategory), category)))
            return false;
    }
    std::int64_t serial = 0;
    for (store.goFirst(); !store.atEnd(); store.skip()) {
        if (!store.writeFields({{std::string(field::kSerial), ++serial}}))
            return false;
    }
    return transaction.commit();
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
    if (!store.copyStructure(tables::kWorkingCopy) || !store.openTable(tables::kWorkingCopy))
        return StartupResult::WorkingCopyFailed;
    if (!classSchemeWritten || !store.openTable(tables::kClassScheme))
        return StartupResult::ClassSchemeFailed;
    const std::vector<std::int16_t> categories = classSchemeCategories(store);

    if (!store.selectTable(tables::kWorkingCopy) ||
        !appendAndNumber(store, state.bankFile, categories))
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
