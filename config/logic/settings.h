// The system parameters of sys_para as the settings window edits them: one
// record, loaded into a plain Settings and stored back by the rules of the
// record layout.
//
// Both operations close every open table first and leave every table closed,
// so the caller must not rely on a current table across them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace config {

inline constexpr std::size_t kHotkeyCount = 11;

struct Settings {
    int familiarSeconds = 5;  // 熟知时间
    int examMinutes = 45;     // 考试时间
    int passMark = 90;        // 及格成绩
    bool autoNext = false;    // 自动跳题 == "是"
    bool answerHint = false;  // 答案提示 == "是"
    bool keypadOn = false;    // 小键盘开关 == "0"
    // In the order of store::tables::hotkeyFields().
    std::array<int, kHotkeyCount> hotkeyCodes{};

    bool operator==(const Settings&) const = default;
};

// What the window shows before anything is loaded: the numeric-keypad codes
// and the times and pass mark of a fresh installation.
Settings initialSettings();

struct LoadResult {
    // Absent when there is nothing to edit: sys_para did not open, or it
    // holds no record.
    std::optional<Settings> settings;
    // Texts to show the user, in order (open failure, wrong record count).
    std::vector<std::string_view> messages;
};

// Reads the first record of sys_para. Numbers are taken as 16-bit whole
// numbers. Only the exact texts count as set: "是" for 自动跳题 and 答案提示,
// "0" for 小键盘开关; anything else (empty included) reads as not set. A
// table holding more than one record earns a message and loads its first.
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
// write. The eleven hotkey codes are written only together with 小键盘开关 =
// "0"; with the keypad off only 小键盘开关 = "1" is written and the stored
// codes keep their values, whatever `settings` holds.
StoreResult storeSettings(store::RecordStore& store, const Settings& settings);

// The number in a box: its whole-number text clamped to the 16-bit range the
// programs read, or 0 for anything else (an empty box, a lone sign).
int wholeNumber(std::string_view text);

// A spin control's step of the number in a box (`step` is +1 or -1); stays
// within the 16-bit range instead of wrapping.
int stepped(std::string_view text, int step);

}  // namespace config
