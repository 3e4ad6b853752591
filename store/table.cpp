/*
 * Gives record-by-record access to the single "records" table of one file, either through a live
 * SQLite connection on the file or, for a sealed file, through an in-memory database built from
 * its unsealed image. A position (Before, On a rowid, or After, plus a lost flag) moves over a
 * sorted copy of the file's rowids. Almost every public call first runs refresh(), which compares
 * the file's stamp or SQLite's data_version and re-reads the schema and ids when another
 * connection has changed the file. Writes go through beginWrite()/endWrite(): the table owns each
 * write's transaction, or joins one the store keeps open until commitTransaction() or
 * rollbackTransaction(). A sealed table saves its pre-write image and writes the resealed image
 * back after commit. Records are ordered by id, so inserting in the middle gives one side of the
 * table fresh ids outside every id used so far.
 */
#include "store/table.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "store/fault_hook.h"
#include "store/record_store.h"

namespace store {

using detail::quoteIdentifier;
using detail::Statement;

namespace {
// Once the cache holds this many distinct SQL texts, statement() finalizes all of them before
// preparing the next, so a 65th distinct condition query starts an empty cache.
constexpr std::size_t kStatementCacheLimit = 64;
constexpr std::string_view kRecordsTable = "records";
}  // namespace

// Only stores the names and path; open() does the connecting, stamping and loading that make a
// usable table.
Table::Table(RecordStore& store, std::string name, std::filesystem::path path)
    : m_store(store), m_name(std::move(name)), m_path(std::move(path)) {}

// Prepared statements are finalized here, while the connection they belong to is still open. A
// transaction the store left open is rolled back, so the file keeps its last committed state.
Table::~Table() {
    sodium_memzero(m_password.data(), m_password.size());
    dropKeptImage();
    m_statements.clear();
    if (m_inTransaction && m_db)
        detail::exec(m_db.get(), "ROLLBACK");
}

// Any step failing gives null: no file at the path, an unreadable or unsealable file, a failed
// attach, or no usable "records" schema. With a key the whole file is unsealed into memory.
// Without one the file is opened in place.
std::unique_ptr<Table> Table::open(RecordStore& store, std::string name, std::filesystem::path path,
                                   std::shared_ptr<const detail::SealKey> key) {
    std::unique_ptr<Table> table(new Table(store, std::move(name), std::move(path)));
    table->m_key = std::move(key);
    // Taken before the file is read, so a change landing after this point shows up as a different
    // stamp at the next refresh().
    table->m_stamp = detail::stampOf(table->m_path);
    if (!table->m_stamp.exists)
        return nullptr;
    if (table->m_key) {
        auto file = detail::readWholeFile(table->m_path);
        if (!file)
            return nullptr;
        auto image = detail::unseal(*file, *table->m_key);
        if (!image || !table->attachSealed(*image))
            return nullptr;
        // attachSealed() copied the image into SQLite's own buffer, so this plaintext copy can be
        // wiped now.
        sodium_memzero(image->data(), image->size());
    } else if (!table->attachPlain()) {
        return nullptr;
    }
    if (!table->loadSchema() || !table->loadRowids())
        return nullptr;
    // Leaves the position on the first record, or After when there are none.
    table->goFirst();
    return table;
}

// The seal parameters come from the file itself. keyFor() derives the key only once per store and
// password.
std::unique_ptr<Table> Table::openWithPassword(RecordStore& store, std::string name,
                                               std::filesystem::path path,
                                               std::string_view password) {
    auto file = detail::readWholeFile(path);
    if (!file)
        return nullptr;
    auto params = detail::readSealParams(*file);
    if (!params)
        return nullptr;
    auto key = store.keyFor(password, *params);
    if (!key)
        return nullptr;
    auto table = open(store, std::move(name), std::move(path), std::move(key));
    // Kept so that refresh() can derive a new key if another process reseals the file with
    // different parameters.
    if (table)
        table->m_password = password;
    return table;
}

bool Table::attachPlain() {
    // Only a regular file can be a table (a pipe would hang the first read).
    std::error_code error;
    // is_regular_file reports false, not an exception, when the check itself fails, because it is
    // given an error_code.
    if (!std::filesystem::is_regular_file(m_path, error))
        return false;
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file fails rather than being created empty.
    const int rc =
        sqlite3_open_v2(m_path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite can hand back a handle even when opening fails, and that handle still has to be
    // closed, so m_db takes it before rc is checked.
    m_db.reset(raw);
    if (rc != SQLITE_OK)
        return false;
    // A sealed file is not an SQLite database; say no before SQLite guesses.
    const auto head = detail::readDatabaseHead(m_db.get(), 16);
    if (!head || detail::looksSealed(*head))
        return false;
    detail::configureConnection(m_db.get(), RecordStore::busyTimeoutMs);
    Statement version(m_db.get(), "PRAGMA data_version");
    if (!version.next())
        return false;
    m_dataVersion = version.int64At(0);
    return true;
}

// m_db is replaced by the new in-memory connection even when this returns false. Callers that want
// to keep serving move their previous handle back.
bool Table::attachSealed(const detail::ByteVector& image) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(raw);
    if (rc != SQLITE_OK || image.empty())
        return false;
    // The copy lives in sqlite3_malloc memory because SQLITE_DESERIALIZE_FREEONCLOSE makes SQLite
    // release it with sqlite3_free. RESIZEABLE lets writes grow the database past the image's
    // size.
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buffer)
        return false;
    std::memcpy(buffer, image.data(), image.size());
    if (sqlite3_deserialize(m_db.get(), "main", buffer, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        return false;
    detail::configureConnection(m_db.get(), RecordStore::busyTimeoutMs);
    return true;
}

bool Table::loadSchema() {
    // Cached statements name columns in schema order, so they are dropped before the schema is
    // read again.
    m_statements.clear();
    m_fields.clear();
    // For a file without a "records" table this yields no rows, so the table fails the final
    // non-empty check.
    Statement info(m_db.get(), "SELECT name, type FROM pragma_table_info('records')");
    if (!info.valid())
        return false;
    while (info.next()) {
        FieldDef field;
        const auto* name = sqlite3_column_text(info.get(), 0);
        const auto* type = sqlite3_column_text(info.get(), 1);
        field.name = name ? reinterpret_cast<const char*>(name) : "";
        field.kind = detail::kindOfDeclaredType(type ? reinterpret_cast<const char*>(type) : "");
        m_fields.push_back(std::move(field));
    }
    // next() returning false means either finished or failed, so the connection's last error code
    // tells the two apart.
    if (sqlite3_errcode(m_db.get()) != SQLITE_OK && sqlite3_errcode(m_db.get()) != SQLITE_DONE &&
        sqlite3_errcode(m_db.get()) != SQLITE_ROW)
        return false;
    // Both texts follow m_fields order, which currentRow() and bindNewRecord() rely on.
    m_selectRowSql = "SELECT " + columnList() + " FROM records WHERE rowid = ?";
    m_insertSql = insertSql();
    return !m_fields.empty();
}

// m_rowids is replaced only after the whole scan finishes, so a failed read keeps the previous
// list. A new stamp lets anyone comparing version() notice that the ids may differ.
bool Table::loadRowids() {
    std::vector<std::int64_t> rowids;
    Statement select(m_db.get(), "SELECT rowid FROM records ORDER BY rowid");
    if (!select.valid())
        return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        rowids.push_back(select.int64At(0));
    if (rc != SQLITE_DONE)
        return false;
    m_rowids = std::move(rowids);
    forgetRow();
    m_version = m_store.nextStamp();
    return true;
}

// Re-reads everything after another process changed the file. The position
// keeps its record if that record still exists.
bool Table::reload() {
    if (!loadSchema() || !loadRowids())
        return false;
    // A current record whose id is gone becomes lost rather than moved, so skip() and
    // recordNumber() treat it as sitting between its former neighbours.
    if (m_where == Where::On && !std::binary_search(m_rowids.begin(), m_rowids.end(), m_rowid))
        m_lost = true;
    return true;
}

// A sealed table notices changes by the file's stamp. A plain table notices a replaced file by its
// identity and another connection's commit by data_version. Failures leave the table serving what
// it had.
void Table::refresh() {
    // Inside a store transaction the connection already holds the write lock and carries
    // uncommitted changes. Reconnecting would drop those changes, and no other writer can have
    // committed.
    if (m_inTransaction || !m_db)
        return;
    const auto stamp = detail::stampOf(m_path);
    if (m_key) {
        if (!stamp.exists || stamp == m_stamp)
            return;
        auto file = detail::readWholeFile(m_path);
        if (!file)
            return;
        auto params = detail::readSealParams(*file);
        // If the file's parameters cannot be read, or match the current ones, the current key is
        // tried. Only a differing parameter set costs a derivation with the kept password.
        auto key =
            params && !(*params == m_key->params) ? m_store.keyFor(m_password, *params) : m_key;
        if (!key)
            return;
        auto image = detail::unseal(*file, *key);
        // A sealed file we cannot read any more keeps serving what we had.
        if (!image)
            return;
        // The old connection stays aside until the new image attaches, so a failed attach can put
        // it back.
        detail::DbHandle previous = std::move(m_db);
        if (!attachSealed(*image)) {
            m_db = std::move(previous);
            return;
        }
        sodium_memzero(image->data(), image->size());
        m_key = std::move(key);
        m_stamp = stamp;
        reload();
        return;
    }
    // A file that has disappeared is left alone here, and the open connection keeps serving its
    // last contents.
    if (stamp.exists && !stamp.sameFile(m_stamp)) {
        // Replaced by a new file: reconnect to it. Ids in the new file are not
        // the ids we knew, so the position cannot be carried over.
        detail::DbHandle previous = std::move(m_db);
        m_statements.clear();
        if (!attachPlain()) {
            m_db = std::move(previous);
            return;
        }
        m_stamp = stamp;
        // Marks are ids of the old file and would name unrelated records in the new one.
        m_marks.clear();
        if (m_where == Where::On)
            m_where = Where::After;
        reload();
        return;
    }
    // Same file, so a committed change by another connection shows only as a new data_version.
    const auto current = dataVersion();
    if (current && *current != m_dataVersion) {
        m_dataVersion = *current;
        reload();
    }
}

// Exact, case-sensitive match in schema order. Gives -1 when no field has that name.
int Table::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Statements are keyed by their SQL text and handed out reset. A returned reference stays usable
// only until something clears the cache: this method when it is full, loadSchema(), or a
// reconnect.
Statement& Table::statement(const std::string& sql) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        it->second.reset();
        return it->second;
    }
    if (m_statements.size() >= kStatementCacheLimit)
        m_statements.clear();
    return m_statements.emplace(sql, Statement(m_db.get(), sql)).first->second;
}

// Binds the condition's parameters in order from firstIndex, so any placeholders before the
// condition are the caller's to bind. Fails only when the statement did not prepare.
bool Table::bindCondition(Statement& stmt, const detail::CompiledCondition& compiled,
                          int firstIndex) {
    if (!stmt.valid())
        return false;
    for (std::size_t i = 0; i < compiled.params.size(); ++i)
        stmt.bind(firstIndex + static_cast<int>(i), compiled.params[i]);
    return true;
}

// Quoted field names joined by ", " in schema order. For fields a and b the list holds a, then b.
std::string Table::columnList() const {
    std::string list;
    for (const auto& field : m_fields) {
        if (!list.empty())
            list += ", ";
        list += quoteIdentifier(field.name);
    }
    return list;
}

// Ids come from above both the highest id present and the highest id ever
// removed (kept in user_version), so a removed record's id is never reused.
// The last parameter may give the id; NULL makes SQLite work it out, which
// costs two lookups per record. Inside a transaction we hold the write lock,
// so nobody else can append and the next id can be counted here instead.
std::string Table::insertSql() const {
    // Example: with two fields, values bind to ?1 and ?2 and the id to ?3. Left NULL, ?3 yields
    // the larger of the highest present id and user_version, plus one: with ids up to 7 and
    // user_version 9, the new record gets 10.
    std::string sql = "INSERT INTO records(" + columnList() + ", rowid) VALUES (";
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        sql += "?, ";
    const auto last = std::to_string(m_fields.size() + 1);
    return sql + "ifnull(?" + last +
           ", (SELECT max(ifnull((SELECT max(rowid) FROM records), 0), "
           "(SELECT user_version FROM pragma_user_version)) + 1)))";
}

// Outside a store transaction this gives nothing, and the insert lets SQL pick the id. Inside one,
// the first call asks the file once and later calls count on: ids up to 7 and user_version 9 give
// 10, then 11. m_nextId is cleared at commit, rollback and after any reassignment of ids.
std::optional<std::int64_t> Table::takeNextId() {
    if (!m_inTransaction)
        return std::nullopt;
    if (!m_nextId) {
        Statement& next = statement(
            "SELECT max(ifnull((SELECT max(rowid) FROM records), 0), "
            "(SELECT user_version FROM pragma_user_version)) + 1");
        if (!next.next())
            return std::nullopt;
        m_nextId = next.int64At(0);
        next.reset();
    }
    return (*m_nextId)++;
}

// ---- Positioning ----

std::size_t Table::successorIndex() const {
    // The current record's own index when it still exists. For a lost record it is the index of
    // the record that followed it: ids {2, 5, 9} give 1 for id 5 and 2 for a lost id 6.
    return static_cast<std::size_t>(std::lower_bound(m_rowids.begin(), m_rowids.end(), m_rowid) -
                                    m_rowids.begin());
}

// -1 puts the position Before, size puts it After, anything between lands On that record. Every
// placement clears the lost flag and the cached row. m_movedSinceRefresh tells readField() that
// the refresh this move made is still current.
void Table::placeAtIndex(std::int64_t index) {
    forgetRow();
    m_movedSinceRefresh = true;
    m_lost = false;
    if (index < 0) {
        m_where = Where::Before;
    } else if (index >= static_cast<std::int64_t>(m_rowids.size())) {
        m_where = Where::After;
    } else {
        m_where = Where::On;
        m_rowid = m_rowids[static_cast<std::size_t>(index)];
    }
}

std::int64_t Table::recordCount() {
    refresh();
    return static_cast<std::int64_t>(m_rowids.size());
}

// Without a condition the cached id list answers. A statement that fails to prepare or step yields
// 0.
std::int64_t Table::countWhere(const std::optional<Condition>& condition) {
    refresh();
    if (!condition)
        return static_cast<std::int64_t>(m_rowids.size());
    const auto compiled = detail::compileCondition(*condition, m_fields);
    Statement& count = statement("SELECT count(*) FROM records WHERE " + compiled.sql);
    if (!bindCondition(count, compiled, 1) || !count.next())
        return 0;
    const auto result = count.int64At(0);
    count.reset();
    return result;
}

// One pass over the records evaluates every condition: each compiled condition becomes its own
// summed column. ifnull turns the NULL sum of an empty table into 0. Parameters are bound back to
// back: a first condition with one parameter takes ?1, a second with two takes ?2 and ?3.
std::vector<std::int64_t> Table::countEach(const std::vector<Condition>& conditions) {
    refresh();
    std::vector<std::int64_t> counts(conditions.size(), 0);
    if (conditions.empty())
        return counts;
    std::string sql = "SELECT ";
    std::vector<detail::CompiledCondition> compiled;
    for (const auto& condition : conditions) {
        compiled.push_back(detail::compileCondition(condition, m_fields));
        sql += (compiled.size() > 1 ? ", " : "") + std::string("ifnull(sum(") +
               compiled.back().sql + "), 0)";
    }
    Statement& count = statement(sql + " FROM records");
    int index = 1;
    for (const auto& each : compiled) {
        bindCondition(count, each, index);
        index += static_cast<int>(each.params.size());
    }
    // If the query yields no row, every count stays 0.
    if (count.next())
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = count.int64At(static_cast<int>(i));
    count.reset();
    return counts;
}

void Table::goFirst() {
    refresh();
    // With no records, index 0 is not below the size 0, so the position lands After.
    placeAtIndex(m_rowids.empty() ? static_cast<std::int64_t>(m_rowids.size()) : 0);
}

void Table::goLast() {
    refresh();
    // Example: three records give index 2. None give index 0, which again lands After.
    placeAtIndex(static_cast<std::int64_t>(m_rowids.size()) - (m_rowids.empty() ? 0 : 1));
}

// The target index is clamped to -1..size, so overshooting in either direction lands Before or
// After instead of failing.
void Table::skip(std::int64_t count) {
    refresh();
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    std::int64_t index;
    switch (m_where) {
        case Where::Before:
            // From Before, skip(1) lands on index 0, the first record. From After, skip(-1) lands
            // on index size-1, the last record.
            index = -1 + count;
            break;
        case Where::After:
            index = size + count;
            break;
        case Where::On:
        default:
            index = static_cast<std::int64_t>(successorIndex());
            // A lost record sits between its neighbours: one step forward
            // lands on the record that followed it, one back on the one before.
            if (m_lost) {
                if (count == 0)
                    return;
                // Example: ids {2, 5, 9} with lost id 6 give index 2. skip(1) lands on 9 and
                // skip(-1) on 5. skip(0) leaves the lost position as it is.
                index += count > 0 ? count - 1 : count;
            } else {
                index += count;
            }
            break;
    }
    placeAtIndex(std::clamp<std::int64_t>(index, -1, size));
}

// Numbers are 1-based. An out-of-range number still moves the position, to Before for 0 or less
// and to After past the end, and reports false.
bool Table::goTo(std::int64_t number) {
    refresh();
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    placeAtIndex(std::clamp<std::int64_t>(number - 1, -1, size));
    return number >= 1 && number <= size;
}

// Before counts as 0 and After as size + 1. A lost record reports the number of the record that
// followed it.
std::int64_t Table::recordNumber() {
    refresh();
    switch (m_where) {
        case Where::Before:
            return 0;
        case Where::After:
            return static_cast<std::int64_t>(m_rowids.size()) + 1;
        case Where::On:
        default:
            return static_cast<std::int64_t>(successorIndex()) + 1;
    }
}

bool Table::atBeginning() {
    refresh();
    return m_where == Where::Before || m_rowids.empty();
}

// An On position can be at the end only when it is lost with an id above every remaining id.
bool Table::atEnd() {
    refresh();
    return m_where == Where::After || m_rowids.empty() ||
           (m_where == Where::On && successorIndex() >= m_rowids.size());
}

bool Table::findNext(const Condition& condition) {
    refresh();
    std::int64_t fromRowid;
    switch (m_where) {
        case Where::Before:
            fromRowid = std::numeric_limits<std::int64_t>::min();
            break;
        case Where::After:
            return false;
        case Where::On:
        default:
            // The search includes the current id, so a current record that matches is found again
            // rather than skipped.
            fromRowid = m_rowid;  // a lost record's successor is the next id above it
            break;
    }
    const auto compiled = detail::compileCondition(condition, m_fields);
    Statement& find = statement("SELECT rowid FROM records WHERE rowid >= ? AND " + compiled.sql +
                                " ORDER BY rowid LIMIT 1");
    find.bindInt64(1, fromRowid);
    std::optional<std::int64_t> found;
    if (bindCondition(find, compiled, 2) && find.next())
        found = find.int64At(0);
    find.reset();
    // No match moves the position After, as if the search had run off the end.
    if (!found) {
        placeAtIndex(static_cast<std::int64_t>(m_rowids.size()));
        return false;
    }
    // The file can hold an id that the cached list, read at the last refresh, does not have yet.
    auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), *found);
    if (it == m_rowids.end() || *it != *found) {
        // Appeared after our last refresh; take the file's view.
        loadRowids();
        it = std::lower_bound(m_rowids.begin(), m_rowids.end(), *found);
    }
    placeAtIndex(it - m_rowids.begin());
    return true;
}

// ---- Reading ----

const std::vector<Value>* Table::currentRow() {
    // The row is read once and cached until forgetRow(). Each value is converted to its field's
    // kind. The returned pointer stays valid only until the next move, reload or write.
    if (m_where != Where::On || m_lost)
        return nullptr;
    if (m_row)
        return &*m_row;
    Statement& select = statement(m_selectRowSql);
    select.bindInt64(1, m_rowid);
    if (!select.next()) {
        // Removed between our refresh and this read.
        select.reset();
        m_lost = true;
        return nullptr;
    }
    std::vector<Value> row;
    row.reserve(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        row.push_back(select.valueAt(static_cast<int>(i), m_fields[i].kind));
    select.reset();
    m_row = std::move(row);
    return &*m_row;
}

// A name that is no field gives a default Value. A field on no record gives the empty value of
// that field's kind.
Value Table::readField(std::string_view field) {
    // The first read of a record refreshes, unless the move that reached it
    // just did: a plain table's row then comes straight from the file anyway.
    // A sealed table's rows live in memory, so it always looks at its file.
    if (!m_row && (m_key || !m_movedSinceRefresh))
        refresh();
    m_movedSinceRefresh = false;
    const int index = fieldIndex(field);
    if (index < 0)
        return {};
    const auto* row = currentRow();
    if (!row)
        return Value::emptyOf(m_fields[static_cast<std::size_t>(index)].kind);
    return (*row)[static_cast<std::size_t>(index)];
}

// ---- Writing ----

bool Table::beginWrite(bool& ownsTransaction) {
    // Inside an open store transaction the table is already locked and nothing more is needed. A
    // sealed table first saves its current image, so a failed write-back can restore it. BEGIN
    // IMMEDIATE takes the write lock at once rather than at the first write.
    ownsTransaction = false;
    if (m_inTransaction)
        return true;
    if (m_key && !keepImage())
        return false;
    if (!detail::exec(m_db.get(), "BEGIN IMMEDIATE")) {
        dropKeptImage();
        return false;
    }
    // When the store groups writes, the transaction stays open past this write until
    // commitTransaction() or rollbackTransaction(). Otherwise the caller owns it and endWrite()
    // finishes it.
    if (m_store.inTransaction()) {
        m_inTransaction = true;
    } else {
        ownsTransaction = true;
    }
    return true;
}

bool Table::endWrite(bool ownsTransaction, bool success) {
    // A write inside a store transaction is neither committed nor rolled back here.
    if (!ownsTransaction)
        return success;
    // fault::reach("commit") returning false makes the commit count as failed, which sends this
    // into the rollback path below.
    if (success && fault::reach("commit") && detail::exec(m_db.get(), "COMMIT")) {
        if (!m_key) {
            noteOwnCommit();
            return true;
        }
        if (flushSealed()) {
            dropKeptImage();
            return true;
        }
        restoreKeptImage();
        return false;
    }
    // A failed COMMIT can leave the transaction open. Autocommit off means it still is, so it is
    // rolled back.
    if (sqlite3_get_autocommit(m_db.get()) == 0)
        detail::exec(m_db.get(), "ROLLBACK");
    dropKeptImage();
    // The failed write may already have changed the cached ids, so they are read again.
    loadRowids();
    return false;
}

std::optional<detail::ByteVector> Table::serializedImage() {
    sqlite3_int64 size = 0;
    // Flags 0 make SQLite return a fresh sqlite3_malloc copy, which is wiped and freed once copied
    // into bytes.
    unsigned char* image = sqlite3_serialize(m_db.get(), "main", &size, 0);
    if (!image)
        return std::nullopt;
    detail::ByteVector bytes(image, image + size);
    sodium_memzero(image, static_cast<std::size_t>(size));
    sqlite3_free(image);
    return bytes;
}

bool Table::keepImage() {
    dropKeptImage();
    m_keptImage = serializedImage();
    return m_keptImage.has_value();
}

void Table::dropKeptImage() {
    if (!m_keptImage)
        return;
    sodium_memzero(m_keptImage->data(), m_keptImage->size());
    m_keptImage.reset();
}

// After a commit in memory whose image the file did not take: the file
// still holds the image from before the write, and so must we, or the
// program would go on using values that are not on disk.
void Table::restoreKeptImage() {
    if (m_keptImage) {
        // The existing comment above holds. reload() still runs when no image was kept, so the
        // cached ids match whatever connection is left.
        m_statements.clear();  // they belong to the connection we drop
        detail::DbHandle changed = std::move(m_db);
        if (!attachSealed(*m_keptImage))
            m_db = std::move(changed);  // out of memory: nothing better to serve
        dropKeptImage();
    }
    reload();
}

// Seals the in-memory database with the current key and writes it in place of the file. Taking the
// new stamp keeps our own write from looking like another process's change at the next refresh().
bool Table::flushSealed() {
    auto plain = serializedImage();
    if (!plain)
        return false;
    const bool written = detail::writeFileAtomically(m_path, detail::seal(*plain, *m_key));
    sodium_memzero(plain->data(), plain->size());
    if (written)
        m_stamp = detail::stampOf(m_path);
    return written;
}

bool Table::commitTransaction() {
    if (!m_inTransaction)
        return true;
    // The flags are cleared first, so even a failed commit leaves the table outside the
    // transaction. The counted next id was only valid under the lock.
    m_inTransaction = false;
    m_nextId.reset();
    if (!fault::reach("commit") || !detail::exec(m_db.get(), "COMMIT")) {
        // Runs even when the fault hook stopped the COMMIT from being attempted, so the
        // transaction always ends.
        detail::exec(m_db.get(), "ROLLBACK");
        dropKeptImage();
        loadRowids();
        return false;
    }
    if (!m_key) {
        noteOwnCommit();
        return true;
    }
    if (flushSealed()) {
        dropKeptImage();
        return true;
    }
    restoreKeptImage();
    return false;
}

// Our own commit must not look like another process's change at the next
// refresh, which would re-read everything for nothing.
void Table::noteOwnCommit() {
    if (const auto version = dataVersion())
        m_dataVersion = *version;
    m_stamp = detail::stampOf(m_path);
}

std::optional<std::int64_t> Table::dataVersion() {
    Statement& version = statement("PRAGMA data_version");
    std::optional<std::int64_t> result;
    if (version.next())
        result = version.int64At(0);
    version.reset();
    return result;
}

// ROLLBACK returns even a sealed table's in-memory database to its state at BEGIN, so the kept
// image is only wiped. reload() drops ids and rows that the rolled-back writes left in the caches.
void Table::rollbackTransaction() {
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_nextId.reset();
    detail::exec(m_db.get(), "ROLLBACK");
    dropKeptImage();
    reload();
}

bool Table::writeFields(bool allRecords,
                        const std::vector<std::pair<std::string, Value>>& assignments) {
    refresh();
    if (assignments.empty())
        return true;
    std::string sql = "UPDATE records SET ";
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        // Every assignment must name a field and carry that field's kind; the first that does not
        // makes the whole call fail before anything is written.
        const int index = fieldIndex(assignments[i].first);
        if (index < 0 ||
            assignments[i].second.kind() != m_fields[static_cast<std::size_t>(index)].kind)
            return false;
        if (i)
            sql += ", ";
        sql += quoteIdentifier(assignments[i].first) + " = ?";
    }
    if (!allRecords) {
        // Writing one record needs a position on a record that still exists.
        if (m_where != Where::On || m_lost)
            return false;
        sql += " WHERE rowid = ?";
    }
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    Statement& update = statement(sql);
    for (std::size_t i = 0; i < assignments.size(); ++i)
        update.bind(static_cast<int>(i) + 1, assignments[i].second);
    if (!allRecords)
        update.bindInt64(static_cast<int>(assignments.size()) + 1, m_rowid);
    bool ok = update.run();
    // No changed row means the record vanished after the last refresh, so it becomes lost and the
    // write fails.
    if (ok && !allRecords && sqlite3_changes(m_db.get()) != 1) {
        m_lost = true;
        ok = false;
    }
    update.reset();
    forgetRow();
    // The stamp moves even on failure, because rows may have changed before the failure.
    m_version = m_store.nextStamp();
    return endWrite(owns, ok);
}

// A new record's values: no more than the fields, each of its field's kind.
bool Table::fitsFields(const std::vector<Value>& values) const {
    // Values fill fields from the first on: with fields (text, number), {text} fits, and {number}
    // does not.
    if (values.size() > m_fields.size())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].kind() != m_fields[i].kind)
            return false;
    return true;
}

// Binds `values` to m_insertSql, every field they leave out empty.
void Table::bindNewRecord(Statement& insert, const std::vector<Value>& values) const {
    // Left-out fields get their kind's empty value rather than NULL.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        insert.bind(static_cast<int>(i) + 1,
                    i < values.size() ? values[i] : Value::emptyOf(m_fields[i].kind));
}

bool Table::appendRecord(const std::vector<Value>& values) {
    refresh();
    if (!fitsFields(values))
        return false;
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    Statement& insert = statement(m_insertSql);
    bindNewRecord(insert, values);
    // Only inside a store transaction does the id come from the counted sequence. Otherwise ?N
    // stays unset and the SQL works the id out.
    if (const auto id = takeNextId())
        insert.bindInt64(static_cast<int>(m_fields.size()) + 1, *id);
    const bool ok = insert.run();
    insert.reset();
    m_version = m_store.nextStamp();
    if (ok) {
        const auto id = sqlite3_last_insert_rowid(m_db.get());
        // An id above every cached id keeps the list sorted when appended. Otherwise the whole
        // list is read again.
        if (id > maxRowid()) {
            m_rowids.push_back(id);
        } else {
            loadRowids();
        }
    }
    return endWrite(owns, ok);
}

// Marks are only collected here. Nothing leaves the file until purge(). Without a condition only
// the current, not lost, record is marked. Marks are forgotten when the file is replaced or when
// ids are moved.
void Table::markDeleted(const std::optional<Condition>& condition) {
    refresh();
    if (!condition) {
        if (m_where == Where::On && !m_lost)
            m_marks.insert(m_rowid);
        return;
    }
    const auto compiled = detail::compileCondition(*condition, m_fields);
    Statement& select = statement("SELECT rowid FROM records WHERE " + compiled.sql);
    if (!bindCondition(select, compiled, 1))
        return;
    while (select.next())
        m_marks.insert(select.int64At(0));
    select.reset();
}

// Only ever raises user_version: with 12 stored and 9 as the highest removed id, nothing is
// written.
bool Table::noteRemovedIds(std::int64_t highestRemoved) {
    // PRAGMA takes no parameters; the value is a number we computed, not data.
    const std::string sql = "PRAGMA user_version = " + std::to_string(highestRemoved);
    Statement& current = statement("SELECT user_version FROM pragma_user_version");
    const std::int64_t stored = current.next() ? current.int64At(0) : 0;
    current.reset();
    if (stored >= highestRemoved)
        return true;
    return detail::exec(m_db.get(), sql.c_str());
}

// Deletes the marked ids one by one and records the largest as removed, so it is never handed out
// again. If anything fails, the marks stay for a later attempt.
bool Table::purge() {
    refresh();
    if (m_marks.empty())
        return true;
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    bool ok = true;
    Statement& remove = statement("DELETE FROM records WHERE rowid = ?");
    for (auto id : m_marks) {
        remove.bindInt64(1, id);
        if (!remove.run()) {
            ok = false;
            break;
        }
        remove.reset();
    }
    remove.reset();
    ok = ok && noteRemovedIds(*m_marks.rbegin());
    if (!endWrite(owns, ok))
        return false;
    // On success the cached list is trimmed in place instead of being read again.
    std::erase_if(m_rowids, [&](std::int64_t id) { return m_marks.count(id) != 0; });
    // A purged current record hands the position to the record after it.
    m_marks.clear();
    forgetRow();
    m_version = m_store.nextStamp();
    // Example: ids {2, 5, 9} with 5 current and purged leave {2, 9}. successorIndex() gives 1, so
    // the position moves to 9.
    if (m_where == Where::On && !m_lost &&
        !std::binary_search(m_rowids.begin(), m_rowids.end(), m_rowid))
        placeAtIndex(static_cast<std::int64_t>(successorIndex()));
    return true;
}

// ---- Copies ----

bool Table::copyRowsInto(Statement& insert, const std::vector<FieldDef>& targetFields,
                         const std::optional<Condition>& condition, const std::string* orderBy,
                         std::optional<std::int64_t> upToRowid, const IdSource& idFor) {
    // Target fields take source columns of the same name, and the others get their kind's empty
    // value. With target (a, c) and source (a, b), the query selects a and sourceColumn is {0,
    // -1}. idFor, when given, supplies each record's id. When it gives nothing, the copy stops and
    // fails. upToRowid leaves out records above that id.
    refresh();
    // Target field i takes source column sourceColumn[i], or stays empty.
    std::vector<int> sourceColumn;
    std::string select = "SELECT ";
    int selected = 0;
    for (const auto& field : targetFields) {
        const int index = fieldIndex(field.name);
        if (index < 0) {
            sourceColumn.push_back(-1);
            continue;
        }
        if (selected)
            select += ", ";
        select += quoteIdentifier(field.name);
        sourceColumn.push_back(selected++);
    }
    // With no matching field the query selects NULL so that it still runs, one row per record.
    if (!selected)
        select += "NULL";
    std::string filter = " FROM records WHERE 1";
    std::optional<detail::CompiledCondition> compiled;
    if (condition) {
        compiled = detail::compileCondition(*condition, m_fields);
        filter += " AND " + compiled->sql;
    }
    if (upToRowid)
        filter += " AND rowid <= " + std::to_string(*upToRowid);

    auto copyRow = [&](sqlite3_stmt* row) {
        for (std::size_t i = 0; i < targetFields.size(); ++i) {
            if (sourceColumn[i] < 0) {
                insert.bind(static_cast<int>(i) + 1, Value::emptyOf(targetFields[i].kind));
            } else {
                insert.bindColumnAs(static_cast<int>(i) + 1, row, sourceColumn[i],
                                    targetFields[i].kind);
            }
        }
        if (idFor) {
            const auto id = idFor();
            if (!id)
                return false;
            insert.bindInt64(static_cast<int>(targetFields.size()) + 1, *id);
        }
        const bool ok = insert.run();
        insert.reset();
        return ok;
    };

    // Statements here are not cached: a copy runs once and must not keep a
    // reader open afterwards.
    if (!orderBy) {
        Statement rows(m_db.get(), select + filter + " ORDER BY rowid");
        if (!rows.valid() || (compiled && !bindCondition(rows, *compiled, 1)))
            return false;
        int rc;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
            if (!copyRow(rows.get()))
                return false;
        return rc == SQLITE_DONE;
    }

    // Sort the ids, not the records: sorting whole records would drag every
    // picture through the sorter.
    if (fieldIndex(*orderBy) < 0)
        return false;
    std::vector<std::int64_t> order;
    {
        Statement ids(m_db.get(), "SELECT rowid" + filter + " ORDER BY " +
                                      quoteIdentifier(*orderBy) + ", rowid");
        if (!ids.valid() || (compiled && !bindCondition(ids, *compiled, 1)))
            return false;
        int rc;
        while ((rc = sqlite3_step(ids.get())) == SQLITE_ROW)
            order.push_back(ids.int64At(0));
        if (rc != SQLITE_DONE)
            return false;
    }
    // The records are fetched one at a time, in the sorted order of their ids.
    Statement row(m_db.get(), select + " FROM records WHERE rowid = ?");
    for (auto id : order) {
        row.bindInt64(1, id);
        if (!row.next() || !copyRow(row.get()))
            return false;
        row.reset();
    }
    return true;
}

// The existing comment above holds. COMMIT runs whether or not the copy succeeded, ending the read
// transaction.
bool Table::copyFileTo(int destination) {
    refresh();
    // Reading the schema inside BEGIN takes the shared lock and settles any
    // journal a crashed writer left behind. The bytes are read through the
    // connection's own handle: a handle of ours, closed, would drop that lock.
    if (!detail::exec(m_db.get(), "BEGIN; SELECT count(*) FROM sqlite_master;"))
        return false;
    const bool copied = detail::copyDatabaseFile(m_db.get(), destination) && fault::reach("copy");
    detail::exec(m_db.get(), "COMMIT");
    return copied;
}

bool Table::appendFrom(Table& source, const std::optional<Condition>& condition) {
    refresh();
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    Statement& insert = statement(m_insertSql);
    // Appending a table to itself must stop at the records it had.
    const std::optional<std::int64_t> limit =
        &source == this ? std::optional<std::int64_t>(maxRowid()) : std::nullopt;
    const bool ok = source.copyRowsInto(insert, m_fields, condition, nullptr, limit);
    insert.reset();
    const bool committed = endWrite(owns, ok);
    // The ids are read again even after a failure, because a partial copy may have changed them.
    loadRowids();
    return committed;
}

// ---- Inserting in the middle and moving records ----
//
// Records are ordered by id, so a record can only get between two others by
// taking a fresh id there, which means moving one side of the change to new
// ids. Whichever side is shorter moves: the tail to ids above every id ever
// used, or the head to ids below every id ever used. The lowest id ever
// given out is kept in the file's application_id, as the highest removed one
// is in user_version; both are 32-bit, which bounds the ids we hand out.

namespace {
// Both bounds are 32-bit because user_version and application_id are, and those record the highest
// removed and the lowest used id.
constexpr std::int64_t kHighestId = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLowestId = std::numeric_limits<std::int32_t>::min();
}  // namespace

bool Table::onRecord() {
    refresh();
    return m_where == Where::On && !m_lost;
}

// Rows come back in id order, one value per requested name. A name that is no field gives a
// default Value in its column. A failed prepare or bind gives no rows.
std::vector<std::vector<Value>> Table::readRows(const std::vector<std::string>& fields,
                                                const std::optional<Condition>& condition) {
    refresh();
    std::vector<int> columnOf;
    std::vector<FieldKind> kinds;
    std::string select = "SELECT ";
    int selected = 0;
    for (const auto& name : fields) {
        const int index = fieldIndex(name);
        if (index < 0) {
            columnOf.push_back(-1);
            kinds.push_back(FieldKind::Text);
            continue;
        }
        select += (selected ? ", " : "") + quoteIdentifier(name);
        columnOf.push_back(selected++);
        kinds.push_back(m_fields[static_cast<std::size_t>(index)].kind);
    }
    if (!selected)
        select += "NULL";
    select += " FROM records";
    std::optional<detail::CompiledCondition> compiled;
    if (condition) {
        compiled = detail::compileCondition(*condition, m_fields);
        select += " WHERE " + compiled->sql;
    }
    std::vector<std::vector<Value>> rows;
    Statement rowsOf(m_db.get(), select + " ORDER BY rowid");
    if (!rowsOf.valid() || (compiled && !bindCondition(rowsOf, *compiled, 1)))
        return rows;
    while (rowsOf.next()) {
        std::vector<Value> row;
        row.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i)
            row.push_back(columnOf[i] < 0 ? Value() : rowsOf.valueAt(columnOf[i], kinds[i]));
        rows.push_back(std::move(row));
    }
    return rows;
}

// refresh() looked at the file before we held its write lock; another
// process may have committed in between.
bool Table::catchUpUnderLock() {
    // The existing comments above hold. For a plain table, a commit by another connection after
    // refresh() shows as a new data_version and the whole table is read again.
    if (m_key)
        return true;  // a sealed table's image is ours alone until we write it back
    const auto current = dataVersion();
    if (!current)
        return false;
    if (*current == m_dataVersion)
        return true;
    m_dataVersion = *current;
    return reload();
}

// Gives nothing when the query yields no row.
std::optional<std::int64_t> Table::singleNumber(const std::string& sql) {
    Statement& query = statement(sql);
    std::optional<std::int64_t> result;
    if (query.next())
        result = query.int64At(0);
    query.reset();
    return result;
}

// Example: ids up to 7 with user_version 9 give 9, so ids up to 9 count as used even though
// records 8 and 9 are gone.
std::optional<std::int64_t> Table::highestIdEverUsed() {
    return singleNumber(
        "SELECT max(ifnull((SELECT max(rowid) FROM records), 0), "
        "(SELECT user_version FROM pragma_user_version))");
}

// The trailing 0 keeps the result at or below 0, so fresh ids taken below it stay below every id
// ever given out.
std::optional<std::int64_t> Table::lowestIdEverUsed() {
    // Ids start at 1 in files that never had records moved in front, whose
    // application_id is 0; treating 0 as used costs one id and nothing else.
    return singleNumber(
        "SELECT min(ifnull((SELECT min(rowid) FROM records), 0), "
        "(SELECT application_id FROM pragma_application_id), 0)");
}

// Unlike noteRemovedIds(), this writes unconditionally. makeRoom() only passes a base below the
// previous lowest.
bool Table::noteLowestId(std::int64_t lowest) {
    // PRAGMA takes no parameters; the value is a number we computed, not data.
    const std::string sql = "PRAGMA application_id = " + std::to_string(lowest);
    return detail::exec(m_db.get(), sql.c_str());
}

// Each move must change exactly one row, or the whole call fails. The target ids lie outside every
// id used before, so no move collides with a record that has not moved yet.
bool Table::moveRows(const Moves& moves) {
    Statement& move = statement("UPDATE records SET rowid = ? WHERE rowid = ?");
    for (const auto& [from, to] : moves) {
        if (!fault::reach("move"))
            return false;
        move.bindInt64(1, to);
        move.bindInt64(2, from);
        if (!move.run() || sqlite3_changes(m_db.get()) != 1)
            return false;
        move.reset();
    }
    return true;
}

// after is the number of records that stay before the gap, count the ids needed. Example with ids
// {1..5}: after 4, count 1 gives head 4 and tail 1, so 5 moves to 7 and 6 is returned. After 2
// gives head 2 and tail 3, so 1 and 2 move to -3 and -2 and -1 is returned.
std::optional<std::int64_t> Table::makeRoom(std::int64_t after, std::int64_t count, Moves& moves) {
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    after = std::clamp<std::int64_t>(after, 0, size);
    const std::int64_t head = after;
    const std::int64_t tail = size - after;
    const auto high = highestIdEverUsed();
    const auto low = lowestIdEverUsed();
    if (!high || !low || count < 0)
        return std::nullopt;
    // Needing no ids moves nothing, and the next fresh id is given.
    if (count == 0)
        return *high + 1;
    const bool tailFits = *high + count + tail <= kHighestId;
    const bool headFits = *low - (head + count) >= kLowestId;
    if (!tailFits && !headFits)
        return std::nullopt;
    // The shorter side moves when both fit. A tie moves the tail.
    const bool moveTail = tailFits && (tail <= head || !headFits);
    if (moveTail) {
        for (std::int64_t i = 0; i < tail; ++i)
            moves.emplace_back(m_rowids[static_cast<std::size_t>(after + i)],
                               *high + count + 1 + i);
        // The old ids of moved records go into user_version, so they are never reused.
        if (!moveRows(moves) || (tail > 0 && !noteRemovedIds(m_rowids.back())))
            return std::nullopt;
        return *high + 1;
    }
    const std::int64_t base = *low - (head + count);
    for (std::int64_t i = 0; i < head; ++i)
        moves.emplace_back(m_rowids[static_cast<std::size_t>(i)], base + i);
    if (!moveRows(moves) ||
        (head > 0 && !noteRemovedIds(m_rowids[static_cast<std::size_t>(head - 1)])) ||
        !noteLowestId(base))
        return std::nullopt;
    return base + head;
}

// The position keeps its record under its new id; a removed record hands it
// to the nearest record that followed it, as purge() does.
void Table::followMoves(const std::vector<std::int64_t>& before, const Moves& moves) {
    m_marks.clear();
    forgetRow();
    m_version = m_store.nextStamp();
    if (m_where != Where::On || m_lost)
        return;
    std::map<std::int64_t, std::int64_t> moved(moves.begin(), moves.end());
    auto it = std::lower_bound(before.begin(), before.end(), m_rowid);
    for (; it != before.end(); ++it) {
        const auto found = moved.find(*it);
        const std::int64_t id = found == moved.end() ? *it : found->second;
        if (std::binary_search(m_rowids.begin(), m_rowids.end(), id)) {
            placeAtIndex(std::lower_bound(m_rowids.begin(), m_rowids.end(), id) - m_rowids.begin());
            return;
        }
    }
    placeAtIndex(static_cast<std::int64_t>(m_rowids.size()));
}

// after is how many records come before the new one: 0 inserts at the front, and a number past the
// end clamps to an append.
bool Table::insertRecord(std::int64_t after, const std::vector<Value>& values) {
    refresh();
    if (!fitsFields(values))
        return false;
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    // makeRoom() works from the cached ids, which must match the file now that the lock is held.
    bool ok = catchUpUnderLock();
    // This copy of the ids before any move lets followMoves() carry the position over.
    const auto before = m_rowids;
    Moves moves;
    const auto id = ok ? makeRoom(after, 1, moves) : std::nullopt;
    ok = id && fault::reach("insert");
    if (ok) {
        Statement& insert = statement(m_insertSql);
        bindNewRecord(insert, values);
        insert.bindInt64(static_cast<int>(m_fields.size()) + 1, *id);
        ok = insert.run();
        insert.reset();
    }
    // Ids were reassigned, so any counted next id no longer holds.
    m_nextId.reset();
    m_version = m_store.nextStamp();
    if (!endWrite(owns, ok))
        return false;
    loadRowids();
    followMoves(before, moves);
    return true;
}

bool Table::insertFrom(std::int64_t after, Table& source,
                       const std::optional<Condition>& condition) {
    // A table cannot insert from itself; this returns false and touches nothing.
    if (&source == this)
        return false;
    refresh();
    // The count is taken before the lock, and room is made for exactly that many records.
    const std::int64_t count = source.countWhere(condition);
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    bool ok = catchUpUnderLock();
    const auto before = m_rowids;
    Moves moves;
    const auto first = ok ? makeRoom(after, count, moves) : std::nullopt;
    ok = first.has_value();
    if (ok && count > 0) {
        std::int64_t next = *first;
        const std::int64_t end = *first + count;
        // More records than we made room for would land out of place.
        const IdSource idFor = [&]() -> std::optional<std::int64_t> {
            // Stops the copy once the ids made room for run out, or when the fault hook says so.
            if (next == end || !fault::reach("insert"))
                return std::nullopt;
            return next++;
        };
        Statement& insert = statement(m_insertSql);
        ok = source.copyRowsInto(insert, m_fields, condition, nullptr, std::nullopt, idFor);
        insert.reset();
    }
    m_nextId.reset();
    m_version = m_store.nextStamp();
    if (!endWrite(owns, ok))
        return false;
    loadRowids();
    followMoves(before, moves);
    return true;
}

// Deletes what matches remove and records the highest removed id. Then, if moveBack is given, the
// remaining records it matches are sent behind every other record, keeping their order.
bool Table::removeWhere(const Condition& remove, const std::optional<Condition>& moveBack) {
    refresh();
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    bool ok = catchUpUnderLock();
    const auto before = m_rowids;
    Moves moves;
    auto single = [&](const std::string& sql, const detail::CompiledCondition& compiled,
                      std::optional<std::int64_t> firstParam) -> std::optional<std::int64_t> {
        Statement& query = statement(sql);
        int index = 1;
        if (firstParam)
            query.bindInt64(index++, *firstParam);
        std::optional<std::int64_t> result;
        if (bindCondition(query, compiled, index) && query.next() &&
            sqlite3_column_type(query.get(), 0) != SQLITE_NULL)
            result = query.int64At(0);
        query.reset();
        return result;
    };

    if (ok) {
        const auto compiled = detail::compileCondition(remove, m_fields);
        const auto highestRemoved =
            single("SELECT max(rowid) FROM records WHERE " + compiled.sql, compiled, {});
        // Nothing matches, so nothing is deleted and ok stays as it was.
        if (highestRemoved) {
            Statement& erase = statement("DELETE FROM records WHERE " + compiled.sql);
            ok = fault::reach("remove") && bindCondition(erase, compiled, 1) && erase.run() &&
                 noteRemovedIds(*highestRemoved);
            erase.reset();
        }
    }
    if (ok && moveBack) {
        // The records to send back are in place already unless one of them
        // comes before a record that stays in front; from the first such one
        // on, every record to send back moves behind the last record.
        const auto compiled = detail::compileCondition(*moveBack, m_fields);
        // A NULL result counts as not going back, so the record stays in front.
        const std::string goesBack = "ifnull((" + compiled.sql + "), 0)";
        const auto lastInFront =
            single("SELECT max(rowid) FROM records WHERE NOT " + goesBack, compiled, {});
        const auto firstOutOfPlace =
            lastInFront ? single("SELECT min(rowid) FROM records WHERE rowid < ? AND " + goesBack,
                                 compiled, *lastInFront)
                        : std::nullopt;
        // Example: ids 1..5, with moveBack matching 2 and 4. The last record staying in front is 5
        // and the first out of place is 2. Ids 2 and 4 move to high+1 and high+2. If moveBack
        // matched only 4 and 5, the last in front would be 3 with nothing going back before it,
        // and nothing would move.
        if (firstOutOfPlace) {
            std::vector<std::int64_t> ids;
            Statement& select = statement("SELECT rowid FROM records WHERE rowid >= ? AND " +
                                          goesBack + " ORDER BY rowid");
            select.bindInt64(1, *firstOutOfPlace);
            ok = bindCondition(select, compiled, 2);
            int rc = SQLITE_DONE;
            while (ok && (rc = sqlite3_step(select.get())) == SQLITE_ROW)
                ids.push_back(select.int64At(0));
            ok = ok && rc == SQLITE_DONE;
            select.reset();
            const auto high = ok ? highestIdEverUsed() : std::nullopt;
            // The moved records need fresh ids above every id used, within the 32-bit bound.
            ok = high && *high + static_cast<std::int64_t>(ids.size()) <= kHighestId;
            for (std::size_t i = 0; ok && i < ids.size(); ++i)
                moves.emplace_back(ids[i], *high + 1 + static_cast<std::int64_t>(i));
            ok = ok && moveRows(moves) && noteRemovedIds(ids.back());
        }
    }
    m_nextId.reset();
    m_version = m_store.nextStamp();
    if (!endWrite(owns, ok))
        return false;
    loadRowids();
    followMoves(before, moves);
    return true;
}

// The field must be a number field. Records get 1, 2, 3... in id order: ids {3, 7, 9} get 1, 2 and
// 3, and a record already holding its number is not written. IS NOT also counts a NULL as wrong.
bool Table::numberRecords(std::string_view field) {
    refresh();
    const int index = fieldIndex(field);
    if (index < 0 || m_fields[static_cast<std::size_t>(index)].kind != FieldKind::Number)
        return false;
    // Records whose number is right already are left alone: rewriting a row
    // reads all of it, its picture too.
    const std::string column = quoteIdentifier(field);
    const std::string sql = "UPDATE records SET " + column +
                            " = numbered.n FROM (SELECT rowid AS id, row_number() OVER "
                            "(ORDER BY rowid) AS n FROM records) AS numbered "
                            "WHERE records.rowid = numbered.id AND records." +
                            column + " IS NOT numbered.n";
    bool owns = false;
    if (!beginWrite(owns))
        return false;
    bool ok = fault::reach("number");
    if (ok) {
        Statement& number = statement(sql);
        ok = number.run();
        number.reset();
    }
    // Numbers may have changed under the cached row, so it is dropped and the version moves, even
    // when the update failed.
    forgetRow();
    m_version = m_store.nextStamp();
    return endWrite(owns, ok);
}

}  // namespace store
