// The candidate's first working copy, built when the main window comes up:
// ct (the exam scheme rows of the licence class) and jiaxiao_tmp (the bank's
// questions of those categories, in ct order, numbered 1..n).
#pragma once

#include <optional>
#include <string_view>

#include "store/record_store.h"
#include "store/tables.h"

namespace client {

struct RunState;

// The school's tables the client reads, which the start checks
// (platform::checkInstallation) before the sign-in shows anything.
inline constexpr std::string_view kSchoolTablesRead[] = {
    store::tables::kSysPara, store::tables::kLicenceClasses, store::tables::kExamScheme,
    store::tables::kCarBank, store::tables::kMotorcycleBank, store::tables::kRestorationBank};

enum class StartupResult {
    Ok,
    // 出题方案 could not be opened; the main window closes.
    SchemeFailed,
    // The bank, jiaxiao_tmp or ct failed; the client ends at once.
    BankFailed,
    WorkingCopyFailed,
    ClassSchemeFailed,
};

// Builds ct and jiaxiao_tmp for state.candidateClass from state.bankFile.
// ct holds the 出题方案 records whose 准驾车型 equals the class and whose 题数
// is not 0. jiaxiao_tmp gets, for each ct record in order, every bank question
// whose 类号 equals its 试题内容, in bank order; a category listed twice comes
// twice. 编号 numbers them 1..n. The bank's categories are read in one pass
// and each question once; its questions are written in one transaction, so
// on a failure none of them stays. All tables are closed on return, whatever
// the result.
//
// Unlike a blind copy, a copy that cannot be written is a failure: a stale ct
// or jiaxiao_tmp of an earlier run would otherwise be used silently. A failed
// ct copy reports ClassSchemeFailed, a failed jiaxiao_tmp WorkingCopyFailed.
StartupResult buildWorkingCopy(store::RecordStore& store, const RunState& state);

// The fixed message for a failure; nullopt for Ok.
std::optional<std::string_view> startupMessage(StartupResult result);

// True when the failure ends the client at once rather than closing the main
// window (which also ends it, but after the usual close handling).
bool endsAtOnce(StartupResult result);

}  // namespace client
