/*
 * Reads the client's settings from the first record of sys_para into a Parameters value and copies
 * part of them into the run state; each switch test compares a setting with one fixed text.
 */
#include "client/logic/parameters.h"

#include "client/logic/run_state.h"
#include "client/logic/texts.h"
#include "store/tables.h"

namespace client {

namespace field = store::tables::field;

bool Parameters::hintShown() const {
    return hintSetting != text::kNo;
}

bool Parameters::keypadOn() const {
    return keypadSwitch == text::kKeypadOn;
}

std::optional<Parameters> readParameters(store::RecordStore& store) {
    // Closing all tables before and after reading leaves no table current, which the test checks
    // through an empty table name.
    store.closeAllTables();
    if (!store.openTable(store::tables::kSysPara, store::tables::kAccessPassword))
        return std::nullopt;
    store.goFirst();
    Parameters parameters;
    parameters.schoolName = store.readText(field::kSchoolName);
    parameters.passMark = store.readInt16(field::kPassMark);
    parameters.familiarSeconds = store.readInt16(field::kFamiliarTime);
    parameters.examMinutes = store.readInt16(field::kExamTime);
    parameters.autoNextSetting = store.readText(field::kAutoNext);
    parameters.hintSetting = store.readText(field::kAnswerHint);
    parameters.keypadSwitch = store.readText(field::kKeypadSwitch);
    // One 16-bit code per hotkey field, in hotkeyFields() order.
    for (std::string_view key : store::tables::hotkeyFields())
        parameters.hotkeyCodes.push_back(store.readInt16(key));
    store.closeAllTables();
    return parameters;
}

// Copies six values; the keypad switch and hotkey codes are not copied.
void applyParameters(const Parameters& parameters, RunState& state) {
    state.schoolName = parameters.schoolName;
    state.passMark = parameters.passMark;
    state.familiarSeconds = parameters.familiarSeconds;
    state.examMinutes = parameters.examMinutes;
    state.autoNextSetting = parameters.autoNextSetting;
    state.hintSetting = parameters.hintSetting;
}

}  // namespace client
