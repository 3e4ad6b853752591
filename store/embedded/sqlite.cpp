/*
 * Wraps the SQLite C API for the store. Statement owns one prepared statement and converts between
 * Value and SQLite's storage classes. Free functions run SQL without results, quote names, map
 * field kinds to declared column types and back, and record a table's layout. Two helpers read the
 * main database file through the connection's own sqlite3_file rather than through a second
 * handle: one reads its first bytes and one copies the whole file. sqliteStatus turns the
 * connection's last error into a Status of the matching category, and openDatabase,
 * openMemoryDatabase and InsertSink report their failures through it.
 */
#include "store/embedded/sqlite.h"

#include <algorithm>
#include <cctype>

#include "store/env.h"
#include "store/posix_file.h"

namespace store::detail {

// SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times, as it is in the
// table's statement cache. On failure m_stmt is finalized and nulled, leaving the invalid state
// that every method checks for.
Statement::Statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

// The source is left null, so only one of the two objects finalizes the statement.
Statement::Statement(Statement&& other) noexcept : m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

// Self-assignment is skipped, because finalizing first would destroy the very statement being
// taken over.
Statement& Statement::operator=(Statement&& other) noexcept {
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
    // A value without a kind binds as Text. Only the Text branch turns a null value into SQL NULL;
    // Number and Bytes values are always bound as values.
    switch (value.kind().value_or(FieldKind::Text)) {
        case FieldKind::Text:
            if (value.isNull()) {
                sqlite3_bind_null(m_stmt, index);
            } else {
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the Value may go away
                // before the statement runs.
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

// This returns false both at the end of the rows and on an error. Callers that must tell the two
// apart read the connection's error code afterwards, as loadSchema does.
bool Statement::next() {
    return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW;
}

// Any rows are stepped over and discarded. rc keeps the last step's code, which is SQLITE_DONE
// only when the statement completed. The reset leaves the bindings in place.
bool Statement::run() {
    if (!m_stmt)
        return false;
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(m_stmt);
    return rc == SQLITE_DONE;
}

// Unlike run, this also clears the bindings, so a reused statement does not carry a parameter from
// its previous use.
void Statement::reset() {
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::int64At(int column) const {
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

// A cell of another storage class gives the kind's empty value. For example, a TEXT cell read as
// Number gives emptyOf(Number), not a parsed number; both INTEGER and FLOAT count as numbers.
Value Statement::valueAt(int column, FieldKind kind) const {
    if (!m_stmt)
        return Value::emptyOf(kind);
    const int type = sqlite3_column_type(m_stmt, column);
    switch (kind) {
        case FieldKind::Text:
            if (type != SQLITE_TEXT)
                break;
            // The length comes from sqlite3_column_bytes, called after column_text, so text with
            // embedded NUL bytes is kept whole.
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
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// For example, the name a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// The table is emptied before the insert, so a successful call leaves exactly one row holding the
// latest kind and version; loadSchema reads it with LIMIT 1.
bool recordLayout(sqlite3* db, std::string_view kind, int version) {
    const std::string table = quoteIdentifier(kLayoutTable);
    const std::string create =
        "CREATE TABLE IF NOT EXISTS " + table + "(kind TEXT NOT NULL, version INTEGER NOT NULL)";
    const std::string clear = "DELETE FROM " + table;
    if (!exec(db, create.c_str()) || !exec(db, clear.c_str()))
        return false;
    Statement insert(db, "INSERT INTO " + table + "(kind, version) VALUES (?, ?)");
    insert.bind(1, Value(std::string(kind)));
    insert.bindInt64(2, version);
    return insert.run();
}

// For example, a Number field named price gives "price" NUMBER NOT NULL DEFAULT 0.
std::string columnDefinition(const FieldDef& field) {
    const char* empty = field.kind == FieldKind::Text     ? "''"
                        : field.kind == FieldKind::Number ? "0"
                                                          : "x''";
    return quoteIdentifier(field.name) + " " + declaredType(field.kind) + " NOT NULL DEFAULT " +
           empty;
}

const char* declaredType(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return "TEXT";
        case FieldKind::Number:
            // NUMBER contains none of the substrings that kindOfDeclaredType tests for, so it
            // falls through to Number on the way back.
            return "NUMBER";
        case FieldKind::Bytes:
            return "BLOB";
    }
    return "TEXT";
}

// The tests run in SQLite's affinity order. A type containing INT wins even if it also contains
// CHAR, VARCHAR(10) maps to Text, and an empty type maps to Bytes because SQLite gives it BLOB
// affinity. Anything else, such as REAL or DOUBLE, maps to Number.
FieldKind kindOfDeclaredType(std::string_view declared) {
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

// cache_size=-8192 asks for 8192 KiB (8 MiB) of page cache, since a negative value is read as KiB
// rather than pages.
void configureConnection(sqlite3* db, int busyTimeoutMs) {
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Extended result codes let callers see codes such as SQLITE_READONLY_ROLLBACK, which the
    // table and the picture home test for.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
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

// Returns null when the connection has no main file open or that file has no methods table;
// callers treat null as unreadable.
sqlite3_file* databaseFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        return nullptr;
    return file;
}

}  // namespace

// For example, a count of 16 on a 10-byte file reads 10 bytes. A 0-byte file gives an empty vector
// without any read, and attachPlain reports it as an empty file.
std::optional<std::vector<std::uint8_t>> readDatabaseHead(sqlite3* db, std::size_t count) {
    sqlite3_file* file = databaseFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0)
        return std::nullopt;
    std::vector<std::uint8_t> head(std::min<std::size_t>(count, static_cast<std::size_t>(size)));
    if (!head.empty() &&
        file->pMethods->xRead(file, head.data(), static_cast<int>(head.size()), 0) != SQLITE_OK)
        return std::nullopt;
    return head;
}

// The file is copied in 1 MiB chunks through one reused buffer, so a 2.5 MiB file takes reads of
// 1, 1 and 0.5 MiB. A file of size zero writes nothing.
Status copyDatabaseFile(sqlite3* db, Env& env, int out) {
    sqlite3_file* file = databaseFile(db);
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return Status::ioError("cannot tell the size of the table file");
    constexpr sqlite3_int64 kChunk = 1 << 20;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kChunk));
    for (sqlite3_int64 at = 0; at < size;) {
        const auto length = static_cast<int>(std::min(kChunk, size - at));
        if (file->pMethods->xRead(file, buffer.data(), length, at) != SQLITE_OK)
            return Status::ioError("cannot read the table file");
        if (Status written = env.write(out, buffer.data(), static_cast<std::size_t>(length));
            !written.ok())
            return written;
        at += length;
    }
    return {};
}

// A null db is read as out of memory, the case in which sqlite3_open_v2 gives back no handle. The
// switch uses the low byte of the extended code, so SQLITE_READONLY_ROLLBACK falls under
// SQLITE_READONLY. SQLITE_CANTOPEN prefers the system errno when SQLite recorded one.
Status sqliteStatus(sqlite3* db, std::string_view subject) {
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    const std::string said = db ? sqlite3_errmsg(db) : "out of memory";
    std::string message(subject);
    message += ": ";
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Status::busy(message + "another writer holds it (" + said + ")");
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Status::corruption(message + std::string(kNotATableFile));
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Status::readOnly(message + said);
        case SQLITE_CANTOPEN:
            if (const int error = db ? sqlite3_system_errno(db) : 0)
                return posixError(subject, error);
            return Status::ioError(message + said);
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
            return Status::ioError(message + said);
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return Status::ioError(message + "the write did not go through");
        default:
            return Status::corruption(message + said);
    }
}

// The handle is stored even when opening fails, so sqliteStatus can read its message and DbHandle
// closes it.
Status openDatabase(const std::filesystem::path& path, const char* vfs, DbHandle& db) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs);
    db.reset(raw);
    return rc == SQLITE_OK ? Status() : sqliteStatus(raw, path.string());
}

Status openMemoryDatabase(DbHandle& db) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    return rc == SQLITE_OK ? Status() : sqliteStatus(raw, "memory");
}

// Parameters 1 to n take the values, and the id, when there is an id source, binds as n + 1, the
// placeholder insertSql leaves last. Without an id source that parameter stays unbound, that is
// NULL, because reset clears the bindings after every row. On a false return the reason is left in
// m_status.
bool InsertSink::take(std::vector<Value>& values) {
    if (m_prepare && !m_prepare(values, m_status))
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        m_insert.bind(static_cast<int>(i) + 1, values[i]);
    if (m_idFor) {
        const auto id = m_idFor();
        if (!id) {
            m_status = Status::ioError("no place left for a copied record");
            return false;
        }
        m_insert.bindInt64(static_cast<int>(values.size()) + 1, *id);
    }
    const bool inserted = m_insert.run();
    if (!inserted)
        m_status = sqliteStatus(m_db, "copy");
    m_insert.reset();
    return inserted;
}

}  // namespace store::detail
