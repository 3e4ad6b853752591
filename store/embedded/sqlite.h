// Thin RAII over the SQLite C API, private to the store.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/status.h"
#include "store/table.h"
#include "store/value.h"

namespace store {
class Env;
}

namespace store::detail {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// A prepared statement. Invalid (valid() false) when preparing failed; every
// call on an invalid statement is a harmless no-op that reports failure.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    // Parameters are 1-based, as in SQLite.
    void bind(int index, const Value& value);
    void bindInt64(int index, std::int64_t value);

    // Steps once: true on a row.
    bool next();
    // Runs to completion: true when the statement finished without error.
    bool run();
    void reset();

    std::int64_t int64At(int column) const;
    // Column `column` of the current row read as `kind`: a value of another
    // storage class gives the kind's empty value, so a copy never carries a
    // wrong-kind value along.
    Value valueAt(int column, FieldKind kind) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs one or more statements without results. True when all succeeded.
bool exec(sqlite3* db, const char* sql);

// Double-quotes an identifier for SQL, doubling embedded quotes.
std::string quoteIdentifier(std::string_view name);

// The table that records a layout past version 1, beside "records".
inline constexpr std::string_view kLayoutTable = "layout";
// Records `kind` and `version` as the file's layout, making its table if
// needed. True when it worked.
bool recordLayout(sqlite3* db, std::string_view kind, int version);

// A column of "records" for `field`: its quoted name, its declared type,
// never NULL and the kind's empty value by default.
std::string columnDefinition(const FieldDef& field);

// The declared column type that stands for each kind, and back. Unknown
// declared types follow SQLite's affinity rules.
const char* declaredType(FieldKind kind);
FieldKind kindOfDeclaredType(std::string_view declared);

// The main database file of `db`, read through SQLite's own handle on it.
// Opening and closing a handle of our own would drop every POSIX lock this
// process holds on the file, SQLite's included, so the file is never read
// any other way while a connection may hold one.
// The first `count` bytes (fewer when the file is shorter); nullopt when the
// file cannot be read.
std::optional<std::vector<std::uint8_t>> readDatabaseHead(sqlite3* db, std::size_t count);
// The whole file appended to the open file `out`, written through `env`.
Status copyDatabaseFile(sqlite3* db, Env& env, int out);

// Why the last call on `db` failed, about `subject` (a file, a table).
Status sqliteStatus(sqlite3* db, std::string_view subject);

// What a file that SQLite refuses as a database is said to be.
inline constexpr std::string_view kNotATableFile = "not a table file (unknown format or damaged)";

// Opens the database file `path` for reading and writing through the VFS
// `vfs` (SQLite's default when null).
Status openDatabase(const std::filesystem::path& path, const char* vfs, DbHandle& db);
// A new, empty database in memory.
Status openMemoryDatabase(DbHandle& db);

// Inserts each record it takes with a prepared statement whose parameters
// are the record's values in order, then, when `idFor` is given, the id it
// hands out; an `idFor` that runs out (nullopt) stops the copy. When given,
// `prepare` first turns the values into what the target holds (pictures
// kept apart); its failure, with its reason, stops the copy.
class InsertSink final : public RowSink {
public:
    using IdSource = std::function<std::optional<std::int64_t>()>;
    using Prepare = std::function<bool(std::vector<Value>& values, Status& why)>;
    InsertSink(sqlite3* db, Statement& insert, IdSource idFor = nullptr, Prepare prepare = nullptr)
        : m_db(db), m_insert(insert), m_idFor(std::move(idFor)), m_prepare(std::move(prepare)) {}

    bool take(std::vector<Value>& values) override;
    Status status() const override { return m_status; }

private:
    sqlite3* m_db;
    Statement& m_insert;
    IdSource m_idFor;
    Prepare m_prepare;
    Status m_status;
};

// Sets the options every connection of the store uses: busy timeout,
// defensive mode, durable synchronous writes, careful cell checks.
void configureConnection(sqlite3* db, int busyTimeoutMs);

}  // namespace store::detail
