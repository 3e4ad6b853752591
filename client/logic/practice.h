// The table work of the three practice starts. The window asks the
// confirmation, sets its labels (标签11 empty, 标签9 text::kRateLabel, 标签10
// visible), starts 时钟2, calls one of these and, on Ok, runs the practice
// start (resetAnswerControls, buildAnswerGrid, showQuestion). A failure is
// shown with drawMessage() (exam_draw.h) and ends the client.
//
// The practice set is always the candidate's bank without the categories
// the scheme excludes for the class (prepareExaminedWorkingCopy), with its
// choice options in a new order when 选项乱序 is on (option_order.h; a table
// that cannot take them is a WorkingCopyFailed). 答案 and 程度 come from the
// bank as they are; only targeted practice's later passes clear 答案. `random`
// draws the option orders (and the shuffle).
#pragma once

#include <cstdint>
#include "client/logic/exam_draw.h"
#include "store/record_store.h"

namespace platform {
class Random;
}

namespace client {

struct RunState;

// 顺序出题: jiaxiao_tmp in bank order, 编号 as in the bank. On Ok jiaxiao_tmp
// is current on its first record, sessionMode is Sequential and the clock reads 0:00.
DrawResult startSequentialPractice(store::RecordStore& store, RunState& state,
                                   platform::Random& random);

// 随机出题: the same set shuffled into jiaxiao_sj, 编号 1..N in the new order,
// a fresh order at every start. On Ok jiaxiao_sj is current on its first
// record, sessionMode is Random and the clock reads 0:00.
DrawResult startRandomPractice(store::RecordStore& store, RunState& state,
                               platform::Random& random);

// 有的放矢 goes on with the next pass, without asking, while it runs
// (sessionMode Targeted); any other mode starts afresh after the confirmation.
bool targetedPracticeContinues(const RunState& state);

// makeTargetedSet: expects the (filtered) working copy jiaxiao_tmp current.
// Copies it into jiaxiao_ydfs and leaves jiaxiao_ydfs current on its first
// record, jiaxiao_tmp closed.
DrawResult makeTargetedSet(store::RecordStore& store);

// A fresh targeted practice after the confirmation: the working copy, its
// filter and jiaxiao_ydfs. On Ok jiaxiao_ydfs is current on its first record,
// sessionMode Targeted, the clock reads 0:00 and questionSeconds is 0 (the window
// starts 时钟3 too).
DrawResult startTargetedPractice(store::RecordStore& store, RunState& state,
                                 platform::Random& random);

// The next pass while targeted practice runs: drops the questions of
// jiaxiao_ydfs with 程度 1 and clears 答案 in the rest (程度 stays), as one
// change. The clock runs on; questionSeconds is 0. On Ok jiaxiao_ydfs is
// current on its first record and sessionQuestionCount is what is left; when
// that is 0, targetedPracticeFinished() (presentation.h) holds and the window
// shows text::kAllPassed and returns to idle instead of a question.
DrawResult continueTargetedPractice(store::RecordStore& store, RunState& state);

}  // namespace client
