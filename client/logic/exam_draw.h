// The session tables of an exam or practice start: a fresh working copy of
// the candidate's bank (jiaxiao_tmp), its shuffle (jiaxiao_sj) and the exam
// paper drawn from it by the exam scheme (jiaxiao_ks).
//
// Every routine works on the store's tables by name and returns a result; a
// failure names the table that could not be opened or written, and the
// window shows drawMessage() and ends the client. Tables that replace an
// earlier file do so at once and completely, so a client killed halfway
// leaves either the previous table or the new one, never a half-built one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/record_store.h"

namespace platform {
class Random;
}

namespace client {

struct RunState;

enum class DrawResult {
    Ok,
    // The bank or jiaxiao_tmp (text::kOpenDatabaseFailed).
    WorkingCopyFailed,
    // jiaxiao_sj (text::kOpenShuffledFailed).
    ShuffledFailed,
    // 出题方案 (text::kOpenExamSchemeFailed).
    SchemeFailed,
    // jiaxiao_ks (text::kOpenPaperFailed).
    PaperFailed,
    // jiaxiao_ydfs (text::kOpenDatabaseFailed).
    TargetedFailed,
};

// The fixed message for a failure; nullopt for Ok. Every failure ends the
// client after the message.
std::optional<std::string_view> drawMessage(DrawResult result);

// Closes all tables, copies the bank state.bankFile into jiaxiao_tmp (all
// records, bank order, all fields unchanged) and leaves jiaxiao_tmp open and
// current on its first record. A copy that cannot be written is a failure:
// a stale jiaxiao_tmp of an earlier start would otherwise be used silently.
DrawResult prepareWorkingCopy(store::RecordStore& store, const RunState& state);

// The working copy of the practice starts: closes all tables and writes
// jiaxiao_tmp as the bank state.bankFile without every question whose
// category the scheme excludes for state.candidateClass (a 出题方案 record
// with exactly that 准驾车型 and 题数 0, within the number tolerance), in bank
// order, in one copy. Categories without any scheme record for the class
// stay. Leaves jiaxiao_tmp open and current on its first record, all else
// closed. The bank or jiaxiao_tmp failing gives WorkingCopyFailed, 出题方案
// SchemeFailed; a copy that cannot be written is a failure, as above.
DrawResult prepareExaminedWorkingCopy(store::RecordStore& store, const RunState& state);

// Expects the working copy (jiaxiao_tmp) current. Seeds `random` from the
// clock (once per call, so two starts differ) and writes jiaxiao_sj: every
// record of the working copy exactly once, in a uniformly random order, 编号
// renumbered 1..N in that order, all other fields unchanged. The order is the
// draw without replacement: position i takes the k-th of the remaining
// record numbers (in ascending order) for k = random.between(1, remaining).
// jiaxiao_tmp itself is not changed. Leaves jiaxiao_sj open and current on
// its first record and jiaxiao_tmp closed.
DrawResult shuffleWorkingCopy(store::RecordStore& store, platform::Random& random);

// Expects jiaxiao_tmp current. Shuffles it (seeding `random` from the clock),
// then draws for each category of
// the class's examined scheme records (准驾车型 equal to state.candidateClass,
// 题数 not 0) the first n questions in shuffled order, n = 题数 truncated
// toward zero (a negative n takes nothing). A category listed more than once
// contributes its largest n, not the sum; a category with fewer questions
// gives all it has. The drawn records, with 编号 8888, go ascending by 题型
// (equal types in shuffled order) into jiaxiao_ks; jiaxiao_sj holds them in
// shuffled order (the rest of the shuffle is never written). Leaves jiaxiao_ks open and current on
// its first record, all else closed. No examined record for the class gives an empty paper, not a
// failure.
DrawResult drawExamPaper(store::RecordStore& store, const RunState& state,
                         platform::Random& random);

// The table work of startExam after the candidate confirmed: a new working
// copy and paper, its choice options in a new order with 选项乱序 on
// (option_order.h). On Ok the paper is current on its first record and the
// run state is set for a running exam: sessionMode Exam, the exam's record
// made from the paper, no flags, the countdown from examMinutes
// (session_clock.h), clockMinutes 0, paperScored false and
// sessionQuestionCount the paper's size. On failure the run state is
// unchanged and all tables are closed.
DrawResult startExamTables(store::RecordStore& store, RunState& state, platform::Random& random);

}  // namespace client
