// The record store shared by the exam client, the console and the bank editor.
//
// A table is one file, "<name>.db", resolved against the store's directory
// (the working directory unless the constructor says otherwise; the rule is
// in store/resolver.h). A plain table is an ordinary SQLite database holding
// the table "records" whose columns are the fields in stored order (declared
// TEXT, NUMBER or BLOB), one row per record. A sealed table, opened with an
// access password, is the same database encrypted as a whole; its file
// cannot be read or changed without the password. Tables carry the version
// of their layout (store/layout.h).
//
// Pictures. From the layout that says so on (the banks' version 2), a
// table's byte fields hold references and the pictures are kept apart,
// once per bank by their content; copies of a bank share its pictures
// instead of copying them (store/pictures.h). Every operation still reads
// and writes the bytes themselves: only the cost changes, since a record no
// longer carries its picture through filters, copies, moves and
// renumbering.
//
// Model. Several tables may be open at once, each known by the name it was
// opened under; exactly one is current and every record operation acts on it.
// Each open table keeps its own position: on a record, before the first record
// or after the last. Record numbers run 1..recordCount() in stored order and
// stay dense: purge() renumbers.
//
// Safety. No operation throws, crashes or corrupts a table on bad input: a file
// that is not a table makes openTable() fail; a missing field, a value of the
// wrong kind or a position off the records makes a read give the kind's empty
// value and a write return false with nothing written. Every write is atomic
// on its own; begin()/commit() group several into one. A write stopped at
// any point, the process killed included, leaves its table as it was or as
// the write leaves it, never in between; the named points of that contract
// are in store/fault_points.h.
//
// Failures. Each operation that can fail returns whether it worked, and
// takes an optional `Status* why` last: when given, it is set to the outcome,
// ok or the reason of the failure (store/status.h). Ignoring the result is a
// compile-time warning.
//
// Environment. The store does its file work through an Env (store/env.h),
// the real one unless StoreOptions gives another; tests give one that makes
// steps fail or stops the process.
//
// Sharing. Other processes may read and write the same files at the same
// time. A busy file is waited for (up to busyTimeoutMs). Before each operation
// an open table notices whether another process changed its file and re-reads
// what it needs; if the record this store stands on was removed meanwhile, the
// position is "lost": reads give empty values and writes return false until
// the next positioning call. A record is never confused with another one: ids
// of removed records are not reused.
//
// Not thread-safe: one store per thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/layout.h"
#include "store/pictures.h"
#include "store/status.h"
#include "store/value.h"

namespace store::detail {
class StoreContext;
}  // namespace store::detail

namespace store {

class Env;
class Table;

struct StoreOptions {
    // Where the store does its file work; Env::standard() when null. It must
    // outlive the store.
    Env* env = nullptr;
    // The layouts the program knows, the current one of each kind; a table
    // of a newer one is refused. tables::currentLayouts() when null. Copied.
    const Layouts* layouts = nullptr;
};

class RecordStore {
public:
    // Tables resolve against `directory`; empty means the working directory.
    explicit RecordStore(std::filesystem::path directory = {}, const StoreOptions& options = {});
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    static constexpr int busyTimeoutMs = 5000;

    // The file that holds table `name` ("<directory>/<name>.db").
    std::filesystem::path tablePath(std::string_view name) const;

    // What the file of table `name` looks like from its first bytes; says
    // nothing about whether it is whole (openTable's status says why a table
    // does not open).
    enum class FileKind { Missing, Plain, Sealed, Foreign };
    FileKind probeTable(std::string_view name) const;

    // ---- Creating tables (tools and tests; the programs copy instead) ----

    // Creates (or replaces) table `name` with `fields` and no records; sealed
    // when `password` is not empty. The table is not opened; it is at layout
    // version 1. False when the fields are empty or repeat a name, or the
    // file cannot be written.
    [[nodiscard]] bool createTable(std::string_view name, const std::vector<FieldDef>& fields,
                                   std::string_view password = {}, Status* why = nullptr);
    // The same, at the current layout of `kind` that the store knows: its
    // fields, its version and how it keeps pictures. False also when the
    // kind is unknown (InvalidArgument).
    [[nodiscard]] bool createTableOfKind(std::string_view name, std::string_view kind,
                                         std::string_view password = {}, Status* why = nullptr);

    // ---- Open tables and the current table ----

    // Opens table `name` and makes it current, positioned on record 1 (after
    // the last when empty). With a password the file must be sealed under it;
    // without one it must be plain. False, and nothing changes, when the file
    // is missing (NotFound), not a table or damaged (Corruption), the password
    // does not fit (WrongPassword), or its layout is newer than the store
    // knows (NewerLayout; the file is not touched). A table of an older
    // layout opens as it is. Opening a name that is already open re-opens it.
    [[nodiscard]] bool openTable(std::string_view name, std::string_view password = {},
                                 Status* why = nullptr);
    // Makes an open table current; its position stays. False if not open.
    [[nodiscard]] bool selectTable(std::string_view name);
    // Name of the current table; "" when none.
    std::string currentTableName() const;
    bool isOpen(std::string_view name) const;
    void closeTable(std::string_view name);
    void closeTable();  // the current one
    void closeAllTables();

    // A stamp of the current table's records: it changes whenever they may
    // have changed (a write through this store, or another process's change
    // noticed), and no two tables or openings share one. 0 when none is
    // current. Lets a caller keep figures it derived from the records until
    // the stamp moves.
    std::uint64_t version() const;

    // Fields of the current table in stored order; empty when none is current.
    std::vector<FieldDef> fields() const;
    // The layout version of the current table; 0 when none is current.
    int layoutVersion() const;
    // How the current table keeps its pictures; nothing apart when none is
    // current.
    PictureKeeping pictureKeeping() const;

    // ---- Counting and positioning (current table; 0/false when none) ----

    std::int64_t recordCount();
    std::int64_t countWhere(const std::optional<Condition>& condition = std::nullopt);
    // countWhere of each condition, in one pass over the records.
    std::vector<std::int64_t> countEach(const std::vector<Condition>& conditions);
    void goFirst();
    void goLast();
    // Moves by `count` records; past either end it stops before the first or
    // after the last record.
    void skip(std::int64_t count = 1);
    // On record `number` when it exists (true); before the first record for a
    // number below 1 and after the last for one above the count (false).
    [[nodiscard]] bool goTo(std::int64_t number);
    // The current record's number; 0 before the first record, count + 1 after
    // the last.
    std::int64_t recordNumber();
    // True before the first record, and on an empty table.
    bool atBeginning();
    // True after the last record, and on an empty table.
    bool atEnd();
    // True when standing on a record that still exists: not before the first,
    // not after the last, and not lost to another process's change.
    bool onRecord();
    // From the current record (inclusive) forward, moves to the first record
    // that satisfies `condition` (true). When none does it ends after the last
    // record (false). From before the first record the search starts at 1.
    [[nodiscard]] bool findNext(const Condition& condition);

    // ---- Reading and writing the current record ----

    // The field's value on the current record. A missing field gives a null
    // Value; off the records, or a damaged value, gives the field kind's empty
    // value. A field holding another kind than declared reads as the declared
    // kind's empty value.
    Value readField(std::string_view field);
    std::string readText(std::string_view field) { return readField(field).text(); }
    double readNumber(std::string_view field) { return readField(field).number(); }
    std::int16_t readInt16(std::string_view field) { return readField(field).toInt16(); }
    Bytes readBytes(std::string_view field) { return readField(field).bytes(); }

    using Assignment = std::pair<std::string, Value>;
    // Writes the given fields of the current record, or of every record when
    // `allRecords` is set. All or nothing: false, with nothing written, when a
    // field is missing, a value's kind differs from its field's, or (for one
    // record) the table is not on a record (InvalidArgument), and when the
    // write fails.
    [[nodiscard]] bool writeFields(bool allRecords, const std::vector<Assignment>& assignments,
                                   Status* why = nullptr);
    [[nodiscard]] bool writeFields(const std::vector<Assignment>& assignments,
                                   Status* why = nullptr) {
        return writeFields(false, assignments, why);
    }
    // Writes the current record field by field in stored order; an empty
    // optional leaves that field as it is. False as for writeFields, and when
    // there are more values than fields.
    [[nodiscard]] bool writeRecord(const std::vector<std::optional<Value>>& values,
                                   Status* why = nullptr);
    // Appends a record with the given values in field order and every other
    // field empty. The position does not move. False as for writeRecord.
    [[nodiscard]] bool appendRecord(const std::vector<Value>& values, Status* why = nullptr);

    // ---- Deleting ----

    // Marks the records satisfying `condition` for deletion, or the current
    // record when none is given. Marked records stay visible until purge().
    // Marks belong to this store and this open table; closing forgets them.
    void markDeleted(const std::optional<Condition>& condition = std::nullopt);
    // Removes the marked records and renumbers the rest. The position stays
    // on its record (which may now have another number); if that record was
    // removed it moves to the record that followed it. False when the write
    // failed; the table is then unchanged.
    [[nodiscard]] bool purge(Status* why = nullptr);

    // ---- Inserting in the middle and reordering ----
    //
    // These give what cutting records out into another table, purging and
    // appending them back would give, without rewriting the records that keep
    // their place: only the shorter side of an insertion moves to fresh ids,
    // above every id ever used or below it (the lowest id ever given is kept
    // in the file's application_id, as the highest removed one is in
    // user_version, so no id is given twice). Each is one atomic write, or
    // part of the running transaction. Records keep every value, also one of
    // another kind than its field that a copy would have emptied. The
    // position stays on its record; if that record is removed it moves to the
    // record that followed it. Marks of the table are forgotten. False when
    // the write failed (also when the ids a file can hold are used up); the
    // table is then unchanged.

    // Inserts after record `after` (0: in front; the count or more: at the
    // end) a record with the given values in field order and every other
    // field empty. False as for appendRecord.
    [[nodiscard]] bool insertRecord(std::int64_t after, const std::vector<Value>& values,
                                    Status* why = nullptr);
    // Inserts after record `after` a copy of every record of table `source`
    // satisfying `condition`, as appendFrom() does at the end. The source must
    // be another table than the current one. False when it cannot be opened.
    [[nodiscard]] bool insertFrom(std::int64_t after, std::string_view source,
                                  const std::optional<Condition>& condition = std::nullopt,
                                  std::string_view sourcePassword = {}, Status* why = nullptr);
    // Removes the records satisfying `remove`. Then, with `moveBack`, the
    // remaining records satisfying it follow all the others, each group in
    // its stored order: what copying them out, purging them and appending the
    // copies back gives. Conditions on record numbers see the numbers of the
    // moment they are tested.
    [[nodiscard]] bool removeWhere(const Condition& remove,
                                   const std::optional<Condition>& moveBack = std::nullopt,
                                   Status* why = nullptr);
    // Writes each record's number into the number field `field` (1..count in
    // stored order) in one statement. Records whose value is right already
    // are not written. False when `field` is not a number field.
    [[nodiscard]] bool numberRecords(std::string_view field, Status* why = nullptr);

    // The values of `fields` of every record satisfying `condition`, in
    // stored order, without reading the other fields (pictures stay on disk).
    // A missing field gives null values. Empty when no table is current.
    std::vector<std::vector<Value>> readRows(
        const std::vector<std::string>& fields,
        const std::optional<Condition>& condition = std::nullopt);

    // ---- Copies (the current table is the source) ----

    // Create or replace table `target` (a new file, written completely before
    // it takes the old one's place). The target is not opened; if it was open
    // in this store it is re-read at its next use. A sealed source gives a
    // target sealed under the same password. False when there is no current
    // table or the file cannot be written; an old target then stays as it was.
    // A copy has the source's layout version.
    //
    // A copy of a plain table that keeps its pictures apart shares them: it
    // names the source's picture home (the bank) and holds only the
    // references; no picture bytes are copied, and the copy reads the
    // pictures through the resolver from the bank for as long as the bank
    // keeps them (store/pictures.h). It holds the pictures itself when the
    // source is inside a write transaction, or the target is the bank's own
    // file. copyStandalone() gives a copy that needs nothing else.
    [[nodiscard]] bool copyStructure(std::string_view target, Status* why = nullptr);
    [[nodiscard]] bool copyRecords(std::string_view target,
                                   const std::optional<Condition>& condition = std::nullopt,
                                   Status* why = nullptr);
    // Records in ascending order of `keyField`; equal keys keep stored order.
    [[nodiscard]] bool sortInto(std::string_view target, std::string_view keyField,
                                Status* why = nullptr);
    // The records numbered `numbers`, in that order (a number may come more
    // than once): a shuffled set, or a drawn one. With `numberField`, a
    // number field that each copied record gets its position in the copy
    // (1, 2, ...) in; each text or number field `values` names gets that
    // value. False, with no target written, when a number is off the
    // records, `numberField` is not a number field, or a value does not fit
    // its field (InvalidArgument).
    [[nodiscard]] bool copyInOrder(std::string_view target,
                                   const std::vector<std::int64_t>& numbers,
                                   std::string_view numberField = {},
                                   const std::vector<Assignment>& values = {},
                                   Status* why = nullptr);
    // A copy that keeps every picture its records reference itself (a
    // backup, or a finished table moved into place): the file as it stands
    // when it holds them all, the source's picture home's pictures added
    // otherwise.
    [[nodiscard]] bool copyStandalone(std::string_view target,
                                      const std::optional<Condition>& condition = std::nullopt,
                                      Status* why = nullptr);

    // Appends to the current table every record of table `source` (open or
    // not) satisfying `condition`, evaluated on the source's records, in the
    // source's stored order, values unchanged. Fields are matched by name;
    // fields the source lacks are left empty. False when the source cannot be
    // opened or the write failed; nothing is appended then.
    [[nodiscard]] bool appendFrom(std::string_view source,
                                  const std::optional<Condition>& condition = std::nullopt,
                                  std::string_view sourcePassword = {}, Status* why = nullptr);

    // ---- Layout versions (store/layout.h) ----

    // Brings table `name` to the current layout of `kind` that the store
    // knows, in one write that happens whole or not at all: the fields the
    // table lacks are added after its own (each with its initial value, or
    // its kind's empty value, in every record), and the kind and version are
    // recorded. A table at that version already is left alone. Opening never
    // upgrades: a program that may only read a table reads it as it is.
    // False, with the table unchanged, when it cannot be opened (a newer
    // layout included), the kind is unknown, differs from the one the table
    // records, or its layout does not start with the table's fields
    // (InvalidArgument), inside a transaction, or when the write fails. The
    // table, when open in this store, has the new fields at once; in other
    // stores at their next operation.
    //
    // When the new layout keeps pictures apart and the table holds them in
    // its records, the same write takes them out: each picture goes once
    // into the table's pictures and its records hold its reference (a large
    // bank's conversion writes about its size twice, once to the journal
    // that keeps it whole if the writer is killed).
    [[nodiscard]] bool upgradeTable(std::string_view name, std::string_view kind,
                                    std::string_view password = {}, Status* why = nullptr);

    // ---- Pictures kept apart (store/pictures.h) ----

    // One compaction of the pictures table `name` keeps, in one write that
    // happens whole or not at all: removes the pictures that no record of it
    // references and that an earlier compaction found unreferenced more than
    // kUnreferencedPictureGrace ago, and notes the time for the unreferenced
    // ones found now. A picture referenced again meanwhile is kept. Sessions
    // started before a picture's last reference went keep it for at least
    // that long, wherever their working tables are. False, with the table
    // unchanged, when it cannot be opened, keeps no pictures apart
    // (InvalidArgument), inside a transaction, or when the write fails.
    [[nodiscard]] bool compactPictures(std::string_view name, Status* why = nullptr);

    // ---- Transactions ----

    // Groups the writes to tables of this store until commit() or rollback().
    // Each table file commits atomically; files commit one after another.
    // copyStructure, copyRecords and sortInto replace their target at once,
    // also inside a transaction. Tables closed inside the transaction keep
    // their pending changes until it ends. False when one is already open.
    [[nodiscard]] bool begin();
    // False when a file could not be committed; what remains is rolled back.
    [[nodiscard]] bool commit(Status* why = nullptr);
    void rollback();
    bool inTransaction() const;

private:
    Table* find(std::string_view name) const;
    void retire(std::unique_ptr<Table> table);
    // A table of this store's backends; null, with `why` saying why, when it
    // does not open.
    std::unique_ptr<Table> openAt(std::string_view name, std::string_view password, Status& why);
    Status create(std::string_view name, const TableLayout& layout, std::string_view password);
    struct CopyAsked;
    Status copyInto(std::string_view target, const CopyAsked& asked);

    // Declared first: every table's connection must close before it goes.
    std::unique_ptr<detail::StoreContext> m_context;
    std::map<std::string, std::unique_ptr<Table>, std::less<>> m_tables;
    // Tables closed while a transaction runs; they end with it.
    std::vector<std::unique_ptr<Table>> m_retired;
    Table* m_current = nullptr;
};

// Groups writes for the lifetime of the guard; rolls back unless committed.
class Transaction {
public:
    explicit Transaction(RecordStore& store) : m_store(store), m_active(store.begin()) {}
    ~Transaction() {
        if (m_active)
            m_store.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    [[nodiscard]] bool commit(Status* why = nullptr) {
        if (!m_active)
            return false;
        m_active = false;
        return m_store.commit(why);
    }

private:
    RecordStore& m_store;
    bool m_active;
};

}  // namespace store
