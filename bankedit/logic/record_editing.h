// The bank editor's table work: everything its three windows do to the
// categories and the banks, without a widget. The windows read their
// controls, call one of these and show what comes back.
//
// Every routine works on the store's current table unless it says otherwise;
// the record editor keeps its bank current for as long as it is open.
// Record numbers are positions (1..recordCount()).
//
// Changes to a bank (insert, append, delete, range delete, paste, save) are
// each one transaction on the bank's file: when a step fails, or the process
// dies at any point, the bank is exactly as it was before the operation.
// Records are moved inside the bank's own file, so the scratch tables
// jiaxiao_ins and tmp are not used; the clipboard tmp1 is replaced only by a
// copy that succeeded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_store.h"

namespace bankedit {

// ---- Bank choice ----

// The bank table of radio button `choice` (0 car, 1 motorcycle, 2 licence
// restoration); anything else gives the car bank.
std::string_view bankForChoice(int choice);

// Brings `bank` to the current layout of the banks, in which each picture is
// kept once apart from the records, and compacts the pictures no record has
// referenced for a while. An older bank still works as it is, only slower,
// so the editor goes on when this fails (no write right, a full disk): false
// then, with the bank as it was. Closes all tables first and after.
[[nodiscard]] bool bringBankUpToDate(store::RecordStore& store, std::string_view bank);

// ---- Category window (reads only) ----

// 分类 of every fl record in stored order. Closes all tables first and
// after. Empty when fl cannot be opened.
std::vector<std::string> readCategories(store::RecordStore& store);

// One line of the category window's question grid, each value as the grid
// shows it (numbers through numberText()).
struct QuestionRow {
    std::string category;         // 类号
    std::string serial;           // 编号
    std::string type;             // 题型
    std::string text{};           // 内容
    std::string correctAnswer{};  // 正确答案
};

// The fields a QuestionRow shows, in its order, as readRows() takes them,
// and the row made of the values read.
const std::vector<std::string>& questionRowFields();
QuestionRow questionRowOf(const std::vector<store::Value>& values);

// The questions of `bank` in stored order: all of them for `categoryIndex`
// 0, else those whose 类号 equals categoryIndex (within 1e-7). Closes all
// tables first and leaves the bank open. Empty when the bank cannot be
// opened. The grid reads them as it shows them (QuestionList).
std::vector<QuestionRow> listQuestions(store::RecordStore& store, std::string_view bank,
                                       int categoryIndex);

// The record the editor opens at for a grid row whose 编号 cell holds
// `serialText`: 1 when the text is not a number or the number is below 1
// (within 1e-7), else the number with its fraction cut off.
std::int32_t startRecordFor(std::string_view serialText);

// A field number as the editor shows it: integers without a fraction
// ("12"), others with the digits they need ("12.7").
std::string numberText(double number);

// ---- Record editor: showing and storing ----

// What the editor shows of one question.
struct RecordFields {
    double serial = 0;            // 编号
    std::string text{};           // 内容
    std::string correctAnswer{};  // 正确答案
    double type = 0;              // 题型
    double category = 0;          // 类号
    store::Bytes picture{};       // 图片
};

// The current record's fields; nullopt when the table stands on no record
// (empty bank, before the first or after the last).
std::optional<RecordFields> readRecord(store::RecordStore& store);

// Stores `fields` into the current record with one writeRecord in the
// bank's field order (答案 and 程度 untouched). False, with nothing written,
// when the table stands on no record or the write fails.
bool saveRecord(store::RecordStore& store, const RecordFields& fields);

// The 编号 that 编辑框1 stands for, for 保存数据 to store and 复制记录 to look
// for: `typed`, the number in the box, unless the box still holds what it was
// shown with (`boxAsShown`) and the record has moved since it was shown as
// record `shownAt`. Another editor on the same bank inserted or deleted
// records in front of it and renumbered, so the number on screen now belongs
// to another record; the record's current number is meant. A number typed by
// hand is taken as typed.
double serialMeant(store::RecordStore& store, double typed, bool boxAsShown, std::int64_t shownAt);

// The 组合框1 item for a 类号 (类号 − 1, fraction cut off); -1 (nothing
// selected) when that is not an item of a box with `itemCount` items.
int categoryItemFor(double category, int itemCount);

// ---- Record editor: moving ----

enum class Step {
    Moved,      // on the new record
    AtFirst,    // 前一记录 on record 1: stays
    AtLast,     // 后一记录 on the last record: stays
    NoRecords,  // empty bank: nothing to show
};

// Makes `bank` the current table (an open bank as it is, else all tables
// closed and the bank opened) and goes to `startRecord`, or to the last
// record when startRecord is above the count (1 when below 1). False when
// the bank cannot be opened.
bool openBankAt(store::RecordStore& store, std::string_view bank, std::int32_t startRecord);

// From off the records (another program removed the record shown) the
// steps land on the nearest record in their direction.
Step stepFirst(store::RecordStore& store);
Step stepLast(store::RecordStore& store);
Step stepPrevious(store::RecordStore& store);
Step stepNext(store::RecordStore& store);

// Go: to record `number` with its fraction cut off. False, and the position
// stays, when that record does not exist.
bool goToRecord(store::RecordStore& store, double number);

// 查找 (afterRecord 0) and 继续查找 (afterRecord = the number in 编辑框7, cut):
// the first record after `afterRecord` whose 内容 contains `needle` (an empty
// needle matches every record). On a hit the table stands on it and its
// number is returned; on a miss, or when afterRecord is at or above the
// count, nullopt and the position is where it was.
std::optional<std::int64_t> findText(store::RecordStore& store, std::string_view needle,
                                     std::int64_t afterRecord);

// ---- Record editor: insert, delete, copy and paste ----

// Messages for each result: bankedit/logic/texts.h.
enum class Edit {
    Done,
    ScratchFailed,  // paste: tmp1 is there but cannot be read; the bank is unchanged
    DeleteFailed,   // 删除记录 while the table stands on no record
    Failed,         // the bank could not be written; it is unchanged, the position too
};

// 编号 := 1..n in stored order. Leaves the table on its last record.
bool renumberRecords(store::RecordStore& store);

// 插入记录: an empty record (编号 r + 1, every other field empty) after the
// current record r, the records behind it moved up by one, 编号 renumbered.
// On Done the table stands on record r + 1. On an empty bank it appends.
// Standing before the first record it inserts in front, after the last it
// appends.
Edit insertEmptyRecord(store::RecordStore& store);

// 追加记录: an empty record with 编号 = count + 1 at the end; the table
// stands on it.
Edit appendEmptyRecord(store::RecordStore& store);

// 删除记录: removes the current record and renumbers; the table then stands
// on record r − 1 (record 1 when r was 1; on no record when the bank is now
// empty).
Edit deleteCurrentRecord(store::RecordStore& store);

// 删除: removes every record whose 编号 lies in [first, last] (within 1e-7);
// the records numbered above `last` follow those numbered below `first`, in
// their order; renumbers; the table stands on record 1. With first > last
// nothing is removed.
Edit deleteRange(store::RecordStore& store, double first, double last);

// 复制记录: replaces tmp1 with the records of the bank whose 编号 equals
// `serial` (within 1e-7), as stored. The position stays. False when tmp1
// could not be written; the old clipboard then stays.
bool copyToClipboard(store::RecordStore& store, double serial);

// 粘贴记录: inserts every record of tmp1 after the current record r (none
// when tmp1 is missing), renumbers; the table stands on record r + 1, or on
// the last record when nothing was pasted after it. ScratchFailed, with
// nothing changed, when tmp1 exists but cannot be opened.
Edit pasteClipboard(store::RecordStore& store);

}  // namespace bankedit
