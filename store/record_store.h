// The record store shared by the exam client, the console and the bank editor.
//
// A table is one file, "<name>.db", resolved against the store's directory
// (the working directory unless the constructor says otherwise). A plain table
// is an ordinary SQLite database holding one table "records" whose columns are
// the fields in stored order (declared TEXT, NUMBER or BLOB). A sealed table,
// opened with an access password, is the same database encrypted as a whole;
// its file cannot be read or changed without the password.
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
// on its own; begin()/commit() group several into one.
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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/value.h"

namespace store::detail {
struct SealKey;
struct SealParams;
class Statement;
}  // namespace store::detail

namespace store {

class Table;

class RecordStore {
public:
    // Tables resolve against `directory`; empty means the working directory.
    explicit RecordStore(std::filesystem::path directory = {});
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    static constexpr int busyTimeoutMs = 5000;

    // The file that holds table `name` ("<directory>/<name>.db").
    std::filesystem::path tablePath(std::string_view name) const;

    // What the file of table `name` looks like from its first bytes; says
    // nothing about whether it is whole. For tools that explain why a table
    // did not open.
    enum class FileKind { Missing, Plain, Sealed, Foreign };
    FileKind probeTable(std::string_view name) const;

    // ---- Creating tables (tools and tests; the programs copy instead) ----

    // Creates (or replaces) table `name` with `fields` and no records; sealed
    // when `password` is not empty. The table is not opened. False when the
    // fields are empty or repeat a name, or the file cannot be written.
    bool createTable(std::string_view name, const std::vector<FieldDef>& fields,
                     std::string_view password = {});

    // ---- Open tables and the current table ----

    // Opens table `name` and makes it current, positioned on record 1 (after
    // the last when empty). With a password the file must be sealed under it;
    // without one it must be plain. False, and nothing changes, when the file
    // is missing, not a table, damaged, or the password does not fit. Opening
    // a name that is already open re-opens it.
    bool openTable(std::string_view name, std::string_view password = {});
    // Makes an open table current; its position stays. False if not open.
    bool selectTable(std::string_view name);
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
    bool goTo(std::int64_t number);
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
    bool findNext(const Condition& condition);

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
    // record) the table is not on a record.
    bool writeFields(bool allRecords, const std::vector<Assignment>& assignments);
    bool writeFields(const std::vector<Assignment>& assignments) {
        return writeFields(false, assignments);
    }
    // Writes the current record field by field in stored order; an empty
    // optional leaves that field as it is. False as for writeFields, and when
    // there are more values than fields.
    bool writeRecord(const std::vector<std::optional<Value>>& values);
    // Appends a record with the given values in field order and every other
    // field empty. The position does not move. False as for writeRecord.
    bool appendRecord(const std::vector<Value>& values);

    // ---- Deleting ----

    // Marks the records satisfying `condition` for deletion, or the current
    // record when none is given. Marked records stay visible until purge().
    // Marks belong to this store and this open table; closing forgets them.
    void markDeleted(const std::optional<Condition>& condition = std::nullopt);
    // Removes the marked records and renumbers the rest. The position stays
    // on its record (which may now have another number); if that record was
    // removed it moves to the record that followed it. False when the write
    // failed; the table is then unchanged.
    bool purge();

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
    bool insertRecord(std::int64_t after, const std::vector<Value>& values);
    // Inserts after record `after` a copy of every record of table `source`
    // satisfying `condition`, as appendFrom() does at the end. The source must
    // be another table than the current one. False when it cannot be opened.
    bool insertFrom(std::int64_t after, std::string_view source,
                    const std::optional<Condition>& condition = std::nullopt,
                    std::string_view sourcePassword = {});
    // Removes the records satisfying `remove`. Then, with `moveBack`, the
    // remaining records satisfying it follow all the others, each group in
    // its stored order: what copying them out, purging them and appending the
    // copies back gives. Conditions on record numbers see the numbers of the
    // moment they are tested.
    bool removeWhere(const Condition& remove,
                     const std::optional<Condition>& moveBack = std::nullopt);
    // Writes each record's number into the number field `field` (1..count in
    // stored order) in one statement. Records whose value is right already
    // are not written. False when `field` is not a number field.
    bool numberRecords(std::string_view field);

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
    bool copyStructure(std::string_view target);
    bool copyRecords(std::string_view target,
                     const std::optional<Condition>& condition = std::nullopt);
    // Records in ascending order of `keyField`; equal keys keep stored order.
    bool sortInto(std::string_view target, std::string_view keyField);

    // Appends to the current table every record of table `source` (open or
    // not) satisfying `condition`, evaluated on the source's records, in the
    // source's stored order, values unchanged. Fields are matched by name;
    // fields the source lacks are left empty. False when the source cannot be
    // opened or the write failed; nothing is appended then.
    bool appendFrom(std::string_view source,
                    const std::optional<Condition>& condition = std::nullopt,
                    std::string_view sourcePassword = {});

    // ---- Transactions ----

    // Groups the writes to tables of this store until commit() or rollback().
    // Each table file commits atomically; files commit one after another.
    // copyStructure, copyRecords and sortInto replace their target at once,
    // also inside a transaction. Tables closed inside the transaction keep
    // their pending changes until it ends. False when one is already open.
    bool begin();
    // False when a file could not be committed; what remains is rolled back.
    bool commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // The key for a sealed file with `params`, derived once per store and
    // password. Null when derivation fails.
    std::shared_ptr<const detail::SealKey> keyFor(std::string_view password,
                                                  const detail::SealParams& params);

private:
    friend class Table;
    std::uint64_t nextStamp() { return ++m_stamps; }
    Table* find(std::string_view name) const;
    void retire(std::unique_ptr<Table> table);
    bool writeTableFile(std::string_view target, const std::vector<FieldDef>& fields,
                        const std::shared_ptr<const detail::SealKey>& key,
                        const std::function<bool(detail::Statement& insert)>& fill,
                        Table* wholeCopyOf = nullptr);
    bool copyInto(std::string_view target, const std::optional<Condition>& condition,
                  const std::string* orderBy, bool withRecords);

    std::filesystem::path m_directory;
    std::map<std::string, std::unique_ptr<Table>, std::less<>> m_tables;
    // Tables closed while a transaction runs; they end with it.
    std::vector<std::unique_ptr<Table>> m_retired;
    Table* m_current = nullptr;
    bool m_inTransaction = false;
    std::uint64_t m_stamps = 0;
    struct CachedKey {
        std::string password;
        std::shared_ptr<const detail::SealKey> key;
    };
    std::vector<CachedKey> m_keys;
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
    bool commit() {
        if (!m_active)
            return false;
        m_active = false;
        return m_store.commit();
    }

private:
    RecordStore& m_store;
    bool m_active;
};

}  // namespace store
