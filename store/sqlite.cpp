/*
 * Wraps SQLite prepared statements in a move-only owner that binds and reads values by FieldKind.
 * Around it sit helpers that quote identifiers, map declared column types to kinds and back, set
 * up each connection, and read the main database file through SQLite's own open handle. A
 * Statement is prepared once, then bound, stepped with next() or run(), and reset. Each member
 * does nothing when preparing failed. bindColumnAs and valueAt share one rule: a column whose
 * storage class does not match the wanted kind becomes an empty value of that kind.
 */
#include "store/sqlite.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace store::detail {

// SQLITE_PREPARE_PERSISTENT marks the statement for long reuse. On failure the handle is finalized
// (finalize accepts null) and cleared, so valid() is false and every later call is a no-op.
Statement::Statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

// A handle left null by a failed prepare or by a move makes this a no-op.
Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) {
    // The source gives up the handle, so only one destructor finalizes it.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this guard, self-assignment would finalize the handle and then keep the dead
    // pointer.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::bind(int index, const Value& value) {
    if (!m_stmt)
        return;
    // A value with no kind binds as Text. Text and blob data are copied by SQLite
    // (SQLITE_TRANSIENT), so `value` need not outlive the call.
    switch (value.kind().value_or(FieldKind::Text)) {
        case FieldKind::Text:
            if (value.isNull()) {
                sqlite3_bind_null(m_stmt, index);
            } else {
                sqlite3_bind_text64(m_stmt, index, value.text().data(), value.text().size(),
                                    SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            break;
        case FieldKind::Number:
            sqlite3_bind_double(m_stmt, index, value.number());
            break;
        case FieldKind::Bytes: {
            // An empty blob must stay a blob, not become NULL.
            static const unsigned char none = 0;
            const auto& bytes = value.bytes();
            // SQLite binds NULL for a null blob pointer, and an empty vector's data() may be null,
            // so a static byte with length 0 stands in.
            sqlite3_bind_blob64(m_stmt, index, bytes.empty() ? &none : bytes.data(), bytes.size(),
                                SQLITE_TRANSIENT);
            break;
        }
    }
}

void Statement::bindInt64(int index, std::int64_t value) {
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
}

// `source` must stand on a row. An INTEGER column asked for as Text binds '', and a NULL asked for
// as Number binds 0. Integers are copied as int64, so they keep every digit instead of passing
// through double.
void Statement::bindColumnAs(int index, sqlite3_stmt* source, int column, FieldKind kind) {
    if (!m_stmt)
        return;
    const int type = sqlite3_column_type(source, column);
    switch (kind) {
        case FieldKind::Text:
            if (type == SQLITE_TEXT) {
                sqlite3_bind_text64(
                    m_stmt, index,
                    reinterpret_cast<const char*>(sqlite3_column_text(source, column)),
                    sqlite3_column_bytes(source, column), SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                sqlite3_bind_text(m_stmt, index, "", 0, SQLITE_STATIC);
            }
            break;
        case FieldKind::Number:
            if (type == SQLITE_INTEGER) {
                sqlite3_bind_int64(m_stmt, index, sqlite3_column_int64(source, column));
            } else if (type == SQLITE_FLOAT) {
                sqlite3_bind_double(m_stmt, index, sqlite3_column_double(source, column));
            } else {
                sqlite3_bind_int64(m_stmt, index, 0);
            }
            break;
        case FieldKind::Bytes:
            // A zero-length blob column can give a null pointer, so it is bound through
            // zeroblob(0), which still yields a blob rather than NULL.
            if (type == SQLITE_BLOB && sqlite3_column_bytes(source, column) > 0) {
                sqlite3_bind_blob64(m_stmt, index, sqlite3_column_blob(source, column),
                                    sqlite3_column_bytes(source, column), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_zeroblob(m_stmt, index, 0);
            }
            break;
    }
}

bool Statement::next() {
    // SQLITE_DONE and every error alike read as false, and nothing is reset here, so callers
    // reset() before stepping again.
    return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW;
}

bool Statement::run() {
    if (!m_stmt)
        return false;
    int rc;
    // Any rows produced are stepped past and dropped.
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    // Reset keeps the bindings, so the same statement can run again with the same parameters. The
    // result comes from the last step, not from the reset.
    sqlite3_reset(m_stmt);
    return rc == SQLITE_DONE;
}

void Statement::reset() {
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    // Unlike run(), this also sets every parameter back to NULL.
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::int64At(int column) const {
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

Value Statement::valueAt(int column, FieldKind kind) const {
    if (!m_stmt)
        return Value::emptyOf(kind);
    const int type = sqlite3_column_type(m_stmt, column);
    // INTEGER and FLOAT both come back as double, so integers beyond 2^53 lose precision. NULL or
    // another storage class breaks out to the empty value below.
    switch (kind) {
        case FieldKind::Text:
            if (type != SQLITE_TEXT)
                break;
            return Value(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                            sqlite3_column_bytes(m_stmt, column)));
        case FieldKind::Number:
            if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
                break;
            return Value(sqlite3_column_double(m_stmt, column));
        case FieldKind::Bytes: {
            if (type != SQLITE_BLOB)
                break;
            const auto* data =
                static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
            return Value(Bytes(data, data + sqlite3_column_bytes(m_stmt, column)));
        }
    }
    return Value::emptyOf(kind);
}

bool exec(sqlite3* db, const char* sql) {
    // No callback and no error-text pointer are passed, so rows and messages are dropped.
    // sqlite3_exec stops at the first statement that fails.
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string quoteIdentifier(std::string_view name) {
    // For example, a"b becomes "a""b", which SQLite reads back as the name a"b.
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

const char* declaredType(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return "TEXT";
        case FieldKind::Number:
            // No substring of NUMBER matches the checks in kindOfDeclaredType, so it maps back to
            // Number through the final fallback.
            return "NUMBER";
        case FieldKind::Bytes:
            return "BLOB";
    }
    return "TEXT";
}

FieldKind kindOfDeclaredType(std::string_view declared) {
    // Checks run in this order: "POINT" contains INT and gives Number, "VARCHAR(20)" gives Text,
    // and an empty declaration gives Bytes. "DOUBLE" matches nothing and falls to Number.
    std::string upper(declared);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto has = [&](const char* part) { return upper.find(part) != std::string::npos; };
    if (has("INT"))
        return FieldKind::Number;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return FieldKind::Text;
    if (has("BLOB") || upper.empty())
        return FieldKind::Bytes;
    return FieldKind::Number;
}

void configureConnection(sqlite3* db, int busyTimeoutMs) {
    // A locked database is retried for up to busyTimeoutMs before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // Defensive mode turns off SQL features that can write the file's structure directly.
    // Untrusted schema limits the functions that views and triggers in the file may call.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // A negative cache_size counts KiB, so -8192 gives an 8 MiB page cache.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A big purge or append in one transaction dirties many pages; with the
    // default 2 MB cache SQLite spills them early, syncing the journal each
    // time. Zeroing every freed picture page (the distribution's default)
    // would double the cost of a purge for questions that are no secret.
    exec(db,
         "PRAGMA synchronous=FULL; PRAGMA cell_size_check=ON; PRAGMA cache_size=-8192;"
         "PRAGMA secure_delete=FAST;");
}

namespace {

sqlite3_file* databaseFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    // A null pMethods means SQLite has no file open behind the handle, so that case also yields
    // nullptr.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return nullptr;
    return file;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readDatabaseHead(sqlite3* db, std::size_t count) {
    sqlite3_file* file = databaseFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0)
        return std::nullopt;
    // The read is clamped to the file size, so a short file is not a short-read error. A count of
    // 100 on a 40-byte file gives 40 bytes, and an empty file gives an empty vector, not nullopt.
    std::vector<std::uint8_t> head(std::min<std::size_t>(count, static_cast<std::size_t>(size)));
    if (!head.empty() &&
        file->pMethods->xRead(file, head.data(), static_cast<int>(head.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return head;
}

bool copyDatabaseFile(sqlite3* db, int out) {
    sqlite3_file* file = databaseFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    // Copies in 1 MiB chunks: a 2.5 MiB file takes reads of 1, 1 and 0.5 MiB.
    constexpr sqlite3_int64 kChunk = 1 << 20;
    std::vector<char> buffer(static_cast<std::size_t>(kChunk));
    for (sqlite3_int64 at = 0; at < size;) {
        const auto length = static_cast<int>(std::min(kChunk, size - at));
        if (file->pMethods->xRead(file, buffer.data(), length, at) != SQLITE_OK)
            return false;
        // write may accept fewer bytes than asked, so it repeats until the chunk is done. A return
        // of 0 or -1 stops with false, and bytes already written stay in `out`.
        for (int done = 0; done < length;) {
            const ssize_t n =
                ::write(out, buffer.data() + done, static_cast<size_t>(length - done));
            if (n <= 0)
                return false;
            done += static_cast<int>(n);
        }
        at += length;
    }
    return true;
}

}  // namespace store::detail
