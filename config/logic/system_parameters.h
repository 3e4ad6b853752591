// sys_para, the sealed table of system parameters: the values of its one
// record as one type, the one read of it and the one write. The exam client
// reads it at start; the settings window reads and writes it.
//
// A new field of sys_para is added here: a member of SystemParameters and
// its line in the field list of system_parameters.cpp, which both the read
// and the write walk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/record_store.h"

namespace config {

inline constexpr std::size_t kHotkeyCount = 11;

// The stored texts of the switches, compared exactly.
namespace stored {
inline constexpr std::string_view kYes = "是";
inline constexpr std::string_view kNo = "否";
inline constexpr std::string_view kKeypadOn = "0";
inline constexpr std::string_view kKeypadOff = "1";
}  // namespace stored

// The record's values as stored: numbers as the 16-bit whole numbers the
// programs read, the switches as their texts. A value not read (no record)
// is 0 or empty.
struct SystemParameters {
    std::string schoolName;            // 单位名称
    std::int16_t passMark = 0;         // 及格成绩
    std::int16_t familiarSeconds = 0;  // 熟知时间
    std::int16_t examMinutes = 0;      // 考试时间
    std::string autoNext;              // 自动跳题
    std::string answerHint;            // 答案提示
    std::string keypadSwitch;          // 小键盘开关
    // In the order of store::tables::hotkeyFields().
    std::array<std::int16_t, kHotkeyCount> hotkeyCodes{};
    // Fields of layout version 2, empty when read from a table of version 1.
    std::string readAloud;       // 语音朗读: the questions are read aloud by default
    std::string shuffleOptions;  // 选项乱序: choice options in a new order per session

    // Only the exact text counts as set; anything else, "" included, does not.
    bool autoNextOn() const;        // "是"
    bool keypadOn() const;          // "0"
    bool readAloudOn() const;       // "是"
    bool shuffleOptionsOn() const;  // "是"
    // The two programs read 答案提示 differently, and each keeps its reading:
    // the client hides the hint only for "否" (so "" shows it), the settings
    // window ticks its box only for "是" (so "" leaves it clear).
    bool hintShown() const;
    bool hintTicked() const;

    // The exact texts of the choices the settings window offers.
    void setAutoNext(bool on);
    void setHintTicked(bool ticked);
    void setKeypadOn(bool on);
    void setReadAloud(bool on);
    void setShuffleOptions(bool on);

    bool operator==(const SystemParameters&) const = default;
};

struct SysParaContents {
    // The first record's values; 0 and empty when the table has none.
    SystemParameters values;
    std::int64_t recordCount = 0;
};

// Closes every table, opens sys_para with the access password and reads its
// first record, numbers truncated to 16 bits; closes every table again.
// nullopt when the table does not open.
std::optional<SysParaContents> readSystemParameters(store::RecordStore& store);

struct SysParaWrite {
    bool opened = false;  // sys_para opened with the access password
    std::int64_t recordCount = 0;
    bool written = false;
};

// Writes `values` into the first record of sys_para in one all-or-nothing
// write, as the settings window stores them: every field but 单位名称, and
// the hotkey codes only when values.keypadOn() (otherwise the stored codes
// keep theirs). A table of an older layout is upgraded first (the store's
// upgradeTable), so that it takes the fields added since; when it cannot be,
// the write fails and the record stays as it was. Nothing is written when the
// table does not open or holds no record. Closes every table first and leaves
// every table closed.
SysParaWrite writeSystemParameters(store::RecordStore& store, const SystemParameters& values);

}  // namespace config
