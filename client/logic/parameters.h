// The client's parameters, read once at start from the sealed table sys_para.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/record_store.h"

namespace client {

struct RunState;

struct Parameters {
    std::string schoolName;
    std::int16_t passMark = 0;
    std::int16_t familiarSeconds = 0;
    std::int16_t examMinutes = 0;
    std::string autoNextSetting;
    std::string hintSetting;
    std::string keypadSwitch;
    // Key codes in the order of store::tables::hotkeyFields().
    std::vector<std::int16_t> hotkeyCodes;

    // The hint label is hidden only for "否"; any other value, "" included, shows it.
    bool hintShown() const;
    // Hotkeys are registered only for "0".
    bool keypadOn() const;
};

// Closes all tables, opens sys_para with the access password and reads its
// first record, numbers truncated to 16 bits; closes all tables again.
// nullopt when the table cannot be opened (the caller shows
// text::kOpenParametersFailed). A table without records gives empty values.
std::optional<Parameters> readParameters(store::RecordStore& store);

// Copies the values the run state keeps.
void applyParameters(const Parameters& parameters, RunState& state);

}  // namespace client
