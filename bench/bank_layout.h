// The programs' benchmarks build their banks the way the synthetic bank
// writer does (pictures in the records) and then take them to the layout
// asked for, as the editor converts a school's bank.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "bench/command_line.h"
#include "store/record_store.h"
#include "store/tables.h"
#include "tools/programdata.h"
#include "tools/synthbank.h"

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

// A program directory `dir` made from the demo sources in `data`, its bank
// `bank` replaced by one of `questions` questions, 40% of them with a
// picture of 30 KB of its own, in layout `layout`. False, with `error` set,
// when any of it cannot be written.
inline bool buildProgramDir(const std::filesystem::path& dir, const std::filesystem::path& data,
                            std::string_view bank, int questions, int layout, std::string& error) {
    const auto made = tools::makeProgramData(QString::fromStdString(data.string()),
                                             QString::fromStdString(dir.string()), true);
    if (!made.ok) {
        error = made.error.toStdString();
        return false;
    }
    return tools::writeSyntheticBank({.directory = dir,
                                      .name = std::string(bank),
                                      .count = questions,
                                      .pictureShare = 0.4,
                                      .pictureBytes = 30000,
                                      .replace = true},
                                     error) &&
           toLayout(dir, bank, layout, error);
}

}  // namespace bench
