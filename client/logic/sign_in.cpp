/*
 * Maps a chosen licence class to its question bank and reads the licence-class table. The readers
 * close every table both before opening that table and after reading it, so the store holds no
 * open table between calls.
 */
#include "client/logic/sign_in.h"

#include "store/tables.h"

namespace client {

namespace tables = store::tables;
namespace field = store::tables::field;

// Only the positions 4 and 5 choose other banks; negative or out-of-range positions fall to the
// car bank.
std::string_view bankForPosition(int position) {
    switch (position) {
        case 4:
            return tables::kMotorcycleBank;
        case 5:
            return tables::kRestorationBank;
        default:
            return tables::kCarBank;
    }
}

bool isEmptyClass(std::string_view candidateClass) {
    // An empty view also counts as empty, since the search finds nothing and returns npos.
    return candidateClass.find_first_not_of(' ') == std::string_view::npos;
}

std::optional<std::vector<std::string>> readLicenceClasses(store::RecordStore& store) {
    store.closeAllTables();
    if (!store.openTable(tables::kLicenceClasses))
        return std::nullopt;
    std::vector<std::string> classes;
    for (store.goFirst(); !store.atEnd(); store.skip())
        classes.push_back(store.readText(field::kLicenceClass));
    store.closeAllTables();
    return classes;
}

std::optional<std::string> qualificationOf(store::RecordStore& store,
                                           std::string_view candidateClass) {
    store.closeAllTables();
    if (!store.openTable(tables::kLicenceClasses))
        return std::nullopt;
    std::optional<std::string> qualification;
    // The search starts at the first record, so duplicate classes give the earliest record's
    // qualification.
    store.goFirst();
    if (store.findNext(store::Condition::fieldEquals(std::string(field::kLicenceClass),
                                                     std::string(candidateClass))))
        qualification = store.readText(field::kQualification);
    store.closeAllTables();
    return qualification;
}

}  // namespace client
