// The embedded backend's table: an SQLite file of its own, private to the
// store.
//
// Records are rows of "records" in rowid order. Rowids are stable ids: they
// are never renumbered and never reused (the file's user_version remembers
// the highest id ever removed, its application_id the lowest id ever given
// when records were moved in front), so a position held as a rowid can always
// tell whether its record still exists after another process changed the
// file. Record numbers are positions in the cached, sorted list of rowids.
//
// A table past layout version 1 also holds the table "layout" (its kind and
// version, one row); see store/layout.h. A table that keeps its pictures
// apart holds the tables of store/embedded/picture_table.h beside
// "records", and its byte fields hold references (store/pictures.h).
//
// A reader that may not write a plain table's file (an account that may
// only read the school's tables) cannot roll back the journal of a writer
// killed in the middle of a commit, and SQLite would refuse it the file
// until a writer does. Such a table reads a private copy of the file rolled
// back to its last committed state instead, refusing writes, until the file
// is whole again (a writer opened it, or replaced it); then it follows the
// file itself.
//
// sqlite_table.cpp opens, refreshes and ends writes; sqlite_table_read.cpp
// positions and reads; sqlite_table_write.cpp writes;
// sqlite_table_pictures.cpp keeps the pictures apart.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/embedded/condition_sql.h"
#include "store/embedded/picture_table.h"
#include "store/embedded/sealed_file.h"
#include "store/embedded/sqlite.h"
#include "store/env.h"
#include "store/layout.h"
#include "store/picture_home.h"
#include "store/table.h"

namespace store::detail {
class StoreContext;
}

namespace store {

class SqliteTable final : public Table {
public:
    // Opens the table file at `location`: a plain one without a password, a
    // sealed one with it. Null, with `why` saying why, when the file is
    // missing, not a table, damaged, the password does not fit, or its layout
    // is newer than the store knows.
    static std::unique_ptr<SqliteTable> open(detail::StoreContext& context, std::string name,
                                             TableLocation location, std::string_view password,
                                             Status& why);
    ~SqliteTable() override;
    SqliteTable(const SqliteTable&) = delete;
    SqliteTable& operator=(const SqliteTable&) = delete;

    const std::string& name() const override { return m_name; }
    const TableLocation& location() const override { return m_location; }
    const std::vector<FieldDef>& fields() const override { return m_fields; }
    std::uint64_t version() const override { return m_version; }
    int layoutVersion() const override { return m_layoutVersion; }
    const std::string& layoutKind() const override { return m_layoutKind; }
    const PictureKeeping& pictureKeeping() const override { return m_keeping; }
    std::optional<Bytes> picture(const Bytes& reference) override;
    std::optional<Bytes> ownPicture(const Bytes& reference) override;

    void refresh() override;
    std::int64_t recordCount() override;
    std::int64_t countWhere(const std::optional<Condition>& condition) override;
    std::vector<std::int64_t> countEach(const std::vector<Condition>& conditions) override;
    void goFirst() override;
    void goLast() override;
    void skip(std::int64_t count) override;
    bool goTo(std::int64_t number) override;
    std::int64_t recordNumber() override;
    bool atBeginning() override;
    bool atEnd() override;
    bool onRecord() override;
    bool findNext(const Condition& condition) override;

    Value readField(std::string_view field) override;
    std::vector<std::vector<Value>> readRows(const std::vector<std::string>& fields,
                                             const std::optional<Condition>& condition) override;
    Status streamRows(const RowQuery& query, RowSink& sink) override;

    Status writeFields(bool allRecords, const std::vector<Assignment>& assignments) override;
    Status appendRecord(const std::vector<Value>& values) override;
    void markDeleted(const std::optional<Condition>& condition) override;
    Status purge() override;
    Status insertRecord(std::int64_t after, const std::vector<Value>& values) override;
    Status insertFrom(std::int64_t after, Table& source,
                      const std::optional<Condition>& condition) override;
    Status removeWhere(const Condition& remove, const std::optional<Condition>& moveBack) override;
    Status numberRecords(std::string_view field) override;
    Status appendFrom(Table& source, const std::optional<Condition>& condition) override;

    bool inTransaction() const override { return m_inTransaction; }
    Status commitTransaction() override;
    void rollbackTransaction() override;

    // ---- Only the embedded backend ----

    // The key of a sealed table; null for a plain one.
    const std::shared_ptr<const detail::SealKey>& sealKey() const { return m_key; }
    // Whether the table reads a private copy rolled back to its last commit
    // (see above): its file, attached elsewhere, would be refused.
    bool readsRolledBackCopy() const { return m_rolledBack != nullptr; }
    sqlite3* connection() const { return m_db.get(); }
    // Copies a plain table's file, as it stands, into the open, empty file
    // `destination`, holding a read lock so no writer is half-way through it.
    Status copyFileTo(int destination);
    // The ids of the records in stored order, as last read.
    const std::vector<std::int64_t>& ids() const { return m_rowids; }
    // The ids of the records numbered `numbers`, in their order; nullopt
    // when one is off the records.
    std::optional<std::vector<std::int64_t>> idsOf(const std::vector<std::int64_t>& numbers);
    // Brings the table to `layout` in one write (see RecordStore::upgradeTable).
    Status upgradeTo(const TableLayout& layout);
    // One compaction of the table's own pictures at `now` (see
    // RecordStore::compactPictures).
    Status compactPictures(std::chrono::system_clock::time_point now);

private:
    class WriteScope;

    SqliteTable(detail::StoreContext& context, std::string name, TableLocation location);
    const std::filesystem::path& path() const { return m_location.path; }

    // ---- Opening and following the file (sqlite_table.cpp) ----
    Status attachPlain();
    // attachPlain's way for a reader that may not write the file and finds
    // a killed writer's hot journal beside it (detail::openRolledBackCopy).
    Status attachRolledBack();
    std::filesystem::path journalPath() const;
    Status attachSealed(const detail::ByteVector& image);
    Status loadSchema();
    bool loadRowids();
    bool reload();
    std::optional<std::int64_t> dataVersion();
    // Our own commit must not look like another process's change.
    void noteOwnCommit();

    // ---- Ending writes (sqlite_table.cpp) ----
    // Begins an immediate transaction unless one is running; `owns` tells
    // whether this write must end it.
    Status beginWrite(bool& owns);
    // Commits what a write that owns its transaction did, or rolls back.
    Status endWrite(bool owns, Status outcome);
    // After the commit in memory, a sealed table's image reaches its file;
    // when the file cannot take it, the image from before the write (kept
    // while it runs) comes back.
    std::optional<detail::ByteVector> serializedImage();
    bool keepImage();
    void dropKeptImage();
    void restoreKeptImage();
    Status flushSealed();
    // After SQLite committed a write or a transaction: a sealed table's file
    // takes the new image (or memory goes back to the file's, and the
    // failure is returned); a plain one notes its own commit.
    Status afterCommit();
    // Tells the Env a write is durable (points::kCommitted).
    void noteCommitted();

    // ---- Pictures kept apart (sqlite_table_pictures.cpp) ----
    // Whether field `index` holds references to pictures kept apart.
    bool keepsApart(std::size_t index) const;
    detail::PictureTable& ownPictures();
    // The home of a table that shares another's pictures; null for its own.
    PictureHome* home();
    // Where `table` (this one or another) finds the pictures it references.
    TableLocation homeLocationOf(const Table& table) const;
    // What field `index` gives for the value it holds: a picture kept apart
    // gives its bytes (none when it is not found).
    Value asRead(std::size_t index, Value stored);
    // Turns a value for field `index` into what it holds: a picture kept
    // apart becomes its reference, its bytes kept in the table's own
    // pictures unless its home keeps them. False when they cannot be kept.
    bool toStored(std::size_t index, Value& value);
    // Whether records of `source` may come in by reference, their pictures
    // staying where they are.
    bool sharesHomeWith(Table& source);
    // Makes the fields of records arriving from `source` (by reference when
    // `byReference`) what this table holds. Runs inside a write.
    bool takeArriving(Table& source, bool byReference, std::vector<Value>& values, Status& why);
    // Takes the pictures out of the records (an upgrade to a layout that
    // keeps them apart). Runs inside `write`.
    bool movePicturesApart(WriteScope& write);

    // ---- Shared by reading and writing ----
    int fieldIndex(std::string_view name) const;
    detail::CompiledCondition compile(const Condition& condition) const;
    detail::Statement& statement(const std::string& sql);
    bool bindCondition(detail::Statement& statement, const detail::CompiledCondition& compiled,
                       int firstIndex);
    std::int64_t maxRowid() const { return m_rowids.empty() ? 0 : m_rowids.back(); }
    std::string columnList() const;
    std::string insertSql() const;
    // Position helpers.
    std::size_t successorIndex() const;     // first index whose rowid >= m_rowid
    void placeAtIndex(std::int64_t index);  // 0-based; out of range -> before/after
    const std::vector<Value>* currentRow();
    void forgetRow() { m_row.reset(); }

    // ---- Writing (sqlite_table_write.cpp) ----
    // The id for the next append inside a transaction; nullopt outside one.
    std::optional<std::int64_t> takeNextId();
    bool noteRemovedIds(std::int64_t highestRemoved);
    // Moving records to fresh ids, for inserting in the middle and for
    // sending records to the back. Every helper runs inside a write.
    using Moves = std::vector<std::pair<std::int64_t, std::int64_t>>;  // old id, new id
    bool catchUpUnderLock();
    bool fitsFields(const std::vector<Value>& values) const;
    // Binds `values` to m_insertSql, every field they leave out empty; false
    // when a picture cannot be kept.
    bool bindNewRecord(detail::Statement& insert, const std::vector<Value>& values);
    // The first column of the first row of `sql`; nullopt without one.
    std::optional<std::int64_t> singleNumber(const std::string& sql);
    std::optional<std::int64_t> highestIdEverUsed();
    std::optional<std::int64_t> lowestIdEverUsed();
    bool noteLowestId(std::int64_t lowest);
    bool moveRows(WriteScope& write, const Moves& moves);
    std::optional<std::int64_t> makeRoom(WriteScope& write, std::int64_t after, std::int64_t count,
                                         Moves& moves);
    void followMoves(const std::vector<std::int64_t>& before, const Moves& moves);
    // Ends a write that may have moved records to fresh ids (`before` the
    // ids before it): the table's stamp moves whatever the outcome; once the
    // write is whole, the position follows the record it was on.
    Status endMovingWrite(WriteScope& write, const std::vector<std::int64_t>& before,
                          const Moves& moves);

    detail::StoreContext& m_context;
    std::string m_name;
    std::string m_password;  // sealed tables: to re-derive the key if the file is re-keyed
    TableLocation m_location;
    std::shared_ptr<const detail::SealKey> m_key;  // null for a plain table
    // Where the connection's copy lies while it serves a rolled-back copy of
    // the file (attachRolledBack); declared before the connection, which
    // must close first.
    std::unique_ptr<detail::PrivateDirectory> m_rolledBack;
    detail::DbHandle m_db;
    FileStamp m_stamp;
    std::int64_t m_dataVersion = -1;

    std::vector<FieldDef> m_fields;
    std::string m_layoutKind;
    int m_layoutVersion = kFirstLayoutVersion;
    PictureKeeping m_keeping;
    TableLocation m_homeLocation;  // when its pictures are kept apart
    std::vector<std::int64_t> m_rowids;
    std::set<std::int64_t> m_marks;

    enum class Where { Before, On, After };
    Where m_where = Where::Before;
    std::int64_t m_rowid = 0;  // when On
    bool m_lost = false;       // On, but the record vanished under us
    std::optional<std::vector<Value>> m_row;
    bool m_movedSinceRefresh = false;  // every move refreshes first
    std::uint64_t m_version = 0;       // see RecordStore::version

    bool m_inTransaction = false;
    std::optional<detail::ByteVector> m_keptImage;  // sealed tables, while a write runs
    std::optional<std::int64_t> m_nextId;           // only inside a transaction
    std::string m_selectRowSql;
    std::string m_insertSql;
    std::map<std::string, detail::Statement> m_statements;
    std::optional<detail::PictureTable> m_ownPictures;  // statements on m_db
};

// One write to a table: begins it (an immediate transaction, unless the
// store's transaction holds one already) and, when left without end(),
// rolls back what it did. Steps report through check(), reach() and fail():
// the first failure is the write's reason.
class SqliteTable::WriteScope {
public:
    explicit WriteScope(SqliteTable& table);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    // False once beginning or a step failed.
    bool ok() const { return m_status.ok(); }
    // Notes whether an SQLite step worked; a failed one fails the write with
    // the connection's error. Returns ok().
    bool check(bool stepWorked);
    // Fails the write with `status` unless it failed already. Returns false.
    bool fail(Status status);
    // Passes the named point; the Env may fail the step there. Returns ok().
    bool reach(std::string_view point);
    // Ends the write: commits when it began the transaction and every step
    // worked, rolls back when one failed. The write's outcome. Once.
    Status end();

private:
    SqliteTable& m_table;
    bool m_owns = false;
    bool m_began = false;
    bool m_ended = false;
    Status m_status;
};

}  // namespace store
