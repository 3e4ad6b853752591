// Thin RAII over the SQLite C API, private to the store.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/value.h"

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
    // Binds column `column` of the row `source` stands on, converted to
    // `kind`: a value of another storage class becomes the kind's empty value,
    // so a copy never carries a wrong-kind value along.
    void bindColumnAs(int index, sqlite3_stmt* source, int column, FieldKind kind);

    // Steps once: true on a row.
    bool next();
    // Runs to completion: true when the statement finished without error.
    bool run();
    void reset();

    std::int64_t int64At(int column) const;
    // Column `column` of the current row read as `kind` (see bindColumnAs).
    Value valueAt(int column, FieldKind kind) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs one or more statements without results. True when all succeeded.
bool exec(sqlite3* db, const char* sql);

// Double-quotes an identifier for SQL, doubling embedded quotes.
std::string quoteIdentifier(std::string_view name);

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
// The whole file appended to the open file `out`; false when a read or a
// write fails.
bool copyDatabaseFile(sqlite3* db, int out);

// Sets the options every connection of the store uses: busy timeout,
// defensive mode, durable synchronous writes, careful cell checks.
void configureConnection(sqlite3* db, int busyTimeoutMs);

}  // namespace store::detail
