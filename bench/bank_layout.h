// The programs' benchmarks build their banks the way the synthetic bank
// writer does (pictures in the records) and then take them to the layout
// asked for, as the console or the editor converts a school's bank.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "bench/command_line.h"
#include "store/record_store.h"
#include "store/tables.h"

namespace bench {

inline bool toLayout(const std::filesystem::path& dir, std::string_view bank, int layout,
                     std::string& error) {
    if (layout == kPicturesInRecords)
        return true;
    store::Status why;
    if (store::RecordStore(dir).upgradeTable(bank, store::tables::kBankKind, {}, &why))
        return true;
    error = "cannot convert the bank: " + why.toString();
    return false;
}

}  // namespace bench
