// The settings window's rules over sys_para: what it shows before loading,
// which messages a load or a store earns, and the numbers of its boxes. The
// record itself, its read and its write are in system_parameters.h.
//
// Both operations close every open table first and leave every table closed,
// so the caller must not rely on a current table across them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/logic/system_parameters.h"
#include "store/record_store.h"

namespace config {

// What the window shows before anything is loaded: the numeric-keypad codes
// and the times and pass mark of a fresh installation, every switch off.
SystemParameters initialSettings();

struct LoadResult {
    // Absent when there is nothing to edit: sys_para did not open, or it
    // holds no record.
    std::optional<SystemParameters> settings;
    // Texts to show the user, in order (open failure, wrong record count).
    std::vector<std::string_view> messages;
};

// Reads the first record of sys_para (readSystemParameters). The window
// reads its switches as SystemParameters::autoNextOn(), hintTicked(),
// keypadOn(), readAloudOn() and shuffleOptionsOn(); a table of an older
// layout shows the switches it lacks off. A table holding more than one record earns a message and
// loads its first.
LoadResult loadSettings(store::RecordStore& store);

enum class StoreOutcome {
    Stored,         // the record was written
    TableUnusable,  // sys_para did not open or holds no record; nothing written
    WriteFailed,    // the record could not be written; it is unchanged
};

struct StoreResult {
    StoreOutcome outcome = StoreOutcome::TableUnusable;
    // Texts to show the user, in order; ends with the restart note when stored.
    std::vector<std::string_view> messages;
};

// Writes `settings` into the first record of sys_para in one all-or-nothing
// write (writeSystemParameters), its switches as they are: the window sets
// them from its controls. The eleven hotkey codes are written only together
// with 小键盘开关 = "0"; with the keypad off the stored codes keep their
// values, whatever `settings` holds. 单位名称 is never written. A table of an
// older layout is upgraded before the write; one that cannot be is not
// written (WriteFailed).
StoreResult storeSettings(store::RecordStore& store, const SystemParameters& settings);

// The number in a box: its whole-number text clamped to the 16-bit range the
// programs read, or 0 for anything else (an empty box, a lone sign).
std::int16_t wholeNumber(std::string_view text);

// A spin control's step of the number in a box (`step` is +1 or -1); stays
// within the 16-bit range instead of wrapping.
std::int16_t stepped(std::string_view text, int step);

}  // namespace config
