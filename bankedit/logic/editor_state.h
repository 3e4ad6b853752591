// The bank editor's run state: what one window hands on to the next. One
// object lives for the whole program and every window gets it by reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/tables.h"

namespace bankedit {

// The school's tables the editor works on, which the start checks
// (platform::checkInstallation).
inline constexpr std::string_view kSchoolTablesUsed[] = {
    store::tables::kCategories, store::tables::kCarBank, store::tables::kMotorcycleBank,
    store::tables::kRestorationBank};

struct EditorState {
    // Table name of the chosen bank; set by 登录.
    std::string bankName{};
    // The working directory as the category window found it. The record
    // editor returns to it because every table is opened by bare name and a
    // file dialog may leave the process elsewhere.
    std::string workDir{};
    // Text of the category-tree item last selected; "" until one is.
    std::string categoryText{};
    // Record number the record editor opens at.
    std::int32_t startRecord = 1;
};

}  // namespace bankedit
