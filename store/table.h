// One open table of a RecordStore, private to the store.
//
// Records are rows of "records" in rowid order. Rowids are stable ids: they
// are never renumbered and never reused (the file's user_version remembers
// the highest id ever removed, its application_id the lowest id ever given
// when records were moved in front), so a position held as a rowid can always
// tell whether its record still exists after another process changed the
// file. Record numbers are positions in the cached, sorted list of rowids.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/condition_sql.h"
#include "store/sealed_file.h"
#include "store/sqlite.h"
#include "store/value.h"

namespace store {

class RecordStore;

class Table {
public:
    // Opens `path` as a plain table (no key) or a sealed one. nullptr when the
    // file is missing, not a table, damaged, or the key does not fit.
    static std::unique_ptr<Table> open(RecordStore& store, std::string name,
                                       std::filesystem::path path,
                                       std::shared_ptr<const detail::SealKey> key);
    // Like open(), for a sealed file whose key must first be derived from
    // `password` and the salt in the file.
    static std::unique_ptr<Table> openWithPassword(RecordStore& store, std::string name,
                                                   std::filesystem::path path,
                                                   std::string_view password);
    ~Table();

    const std::string& name() const { return m_name; }
    const std::filesystem::path& path() const { return m_path; }
    const std::vector<FieldDef>& fields() const { return m_fields; }
    std::uint64_t version() const { return m_version; }
    const std::shared_ptr<const detail::SealKey>& sealKey() const { return m_key; }
    sqlite3* connection() const { return m_db.get(); }

    std::int64_t recordCount();
    std::int64_t countWhere(const std::optional<Condition>& condition);
    std::vector<std::int64_t> countEach(const std::vector<Condition>& conditions);
    void goFirst();
    void goLast();
    void skip(std::int64_t count);
    bool goTo(std::int64_t number);
    std::int64_t recordNumber();
    bool atBeginning();
    bool atEnd();
    bool findNext(const Condition& condition);

    Value readField(std::string_view field);
    bool writeFields(bool allRecords, const std::vector<std::pair<std::string, Value>>& values);
    bool appendRecord(const std::vector<Value>& values);
    void markDeleted(const std::optional<Condition>& condition);
    bool purge();

    // See RecordStore for these.
    bool onRecord();
    std::vector<std::vector<Value>> readRows(const std::vector<std::string>& fields,
                                             const std::optional<Condition>& condition);
    bool insertRecord(std::int64_t after, const std::vector<Value>& values);
    bool insertFrom(std::int64_t after, Table& source, const std::optional<Condition>& condition);
    bool removeWhere(const Condition& remove, const std::optional<Condition>& moveBack);
    bool numberRecords(std::string_view field);

    // Streams the records that satisfy `condition`, in stored order or by
    // `orderBy` (stable), into `insert`, a statement whose parameters are
    // `targetFields`, then, when `idFor` is given, the id of each inserted
    // record; source fields are matched by name. An `idFor` that runs out
    // (nullopt) fails the copy.
    using IdSource = std::function<std::optional<std::int64_t>()>;
    bool copyRowsInto(detail::Statement& insert, const std::vector<FieldDef>& targetFields,
                      const std::optional<Condition>& condition, const std::string* orderBy,
                      std::optional<std::int64_t> upToRowid = std::nullopt,
                      const IdSource& idFor = nullptr);
    // Copies a plain table's file, as it stands, into the open, empty file
    // `destination`, holding a read lock so no writer is half-way through it.
    bool copyFileTo(int destination);
    // Appends the matching records of `source` (which may be this table).
    bool appendFrom(Table& source, const std::optional<Condition>& condition);

    // Transactions spanning several operations (see RecordStore::begin).
    bool inTransaction() const { return m_inTransaction; }
    bool commitTransaction();
    void rollbackTransaction();

    // Brings the cached view up to date with the file if another process
    // changed or replaced it. Called at the start of every operation.
    void refresh();

private:
    Table(RecordStore& store, std::string name, std::filesystem::path path);
    bool attachPlain();
    bool attachSealed(const detail::ByteVector& image);
    bool loadSchema();
    bool loadRowids();
    bool reload();

    int fieldIndex(std::string_view name) const;
    detail::Statement& statement(const std::string& sql);
    bool bindCondition(detail::Statement& statement, const detail::CompiledCondition& compiled,
                       int firstIndex);
    std::int64_t maxRowid() const { return m_rowids.empty() ? 0 : m_rowids.back(); }
    std::string insertSql() const;
    // The id for the next append inside a transaction; nullopt outside one.
    std::optional<std::int64_t> takeNextId();
    std::string columnList() const;

    // Position helpers.
    std::size_t successorIndex() const;     // first index whose rowid >= m_rowid
    void placeAtIndex(std::int64_t index);  // 0-based; out of range -> before/after
    const std::vector<Value>* currentRow();
    void forgetRow() { m_row.reset(); }

    // Write scope: begins an immediate transaction unless one is running.
    bool beginWrite(bool& ownsTransaction);
    bool endWrite(bool ownsTransaction, bool success);
    // A sealed table's image lives in memory and reaches its file only after
    // the commit; these keep the image from before a write to go back to
    // when the file cannot take the new one.
    std::optional<detail::ByteVector> serializedImage();
    bool keepImage();
    void dropKeptImage();
    void restoreKeptImage();
    bool flushSealed();
    void noteOwnCommit();
    std::optional<std::int64_t> dataVersion();
    bool noteRemovedIds(std::int64_t highestRemoved);

    // Moving records to fresh ids, for inserting in the middle and for
    // sending records to the back. Every helper runs inside a write.
    using Moves = std::vector<std::pair<std::int64_t, std::int64_t>>;  // old id, new id
    bool catchUpUnderLock();
    bool fitsFields(const std::vector<Value>& values) const;
    void bindNewRecord(detail::Statement& insert, const std::vector<Value>& values) const;
    // The first column of the first row of `sql`; nullopt without one.
    std::optional<std::int64_t> singleNumber(const std::string& sql);
    std::optional<std::int64_t> highestIdEverUsed();
    std::optional<std::int64_t> lowestIdEverUsed();
    bool noteLowestId(std::int64_t lowest);
    bool moveRows(const Moves& moves);
    std::optional<std::int64_t> makeRoom(std::int64_t after, std::int64_t count, Moves& moves);
    void followMoves(const std::vector<std::int64_t>& before, const Moves& moves);

    RecordStore& m_store;
    std::string m_name;
    std::string m_password;  // sealed tables: to re-derive the key if the file is re-keyed
    std::filesystem::path m_path;
    std::shared_ptr<const detail::SealKey> m_key;  // null for a plain table
    detail::DbHandle m_db;
    detail::FileStamp m_stamp;
    std::int64_t m_dataVersion = -1;

    std::vector<FieldDef> m_fields;
    std::vector<std::int64_t> m_rowids;
    std::set<std::int64_t> m_marks;

    enum class Where { Before, On, After };
    Where m_where = Where::Before;
    std::int64_t m_rowid = 0;  // when On
    bool m_lost = false;       // On, but the record vanished under us
    std::optional<std::vector<Value>> m_row;
    bool m_movedSinceRefresh = false;
    std::uint64_t m_version = 0;  // see RecordStore::version  // every move refreshes first

    bool m_inTransaction = false;
    std::optional<detail::ByteVector> m_keptImage;  // sealed tables, while a write runs
    std::optional<std::int64_t> m_nextId;           // only inside a transaction
    std::string m_selectRowSql;
    std::string m_insertSql;
    std::map<std::string, detail::Statement> m_statements;
};

}  // namespace store
