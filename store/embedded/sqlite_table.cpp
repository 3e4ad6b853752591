// Opening a table, following its file as other processes change it, and
// ending writes.
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "store/embedded/sqlite_table.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "store/store_context.h"
#include "store/temporary_files.h"

namespace store {

using detail::Statement;

namespace {
// Once 64 distinct SQL texts are cached, the whole cache is emptied rather than one entry evicted.
constexpr std::size_t kStatementCacheLimit = 64;
// This is enough bytes to see the sealed magic at the start of a file.
constexpr std::size_t kHeadSize = 16;
}  // namespace

SqliteTable::SqliteTable(detail::StoreContext& context, std::string name, TableLocation location)
    : m_context(context), m_name(std::move(name)), m_location(std::move(location)) {}

// The password copy and the kept image are wiped first. The statements and the own pictures go
// before the connection they use. A store-wide transaction still open is rolled back.
SqliteTable::~SqliteTable() {
    sodium_memzero(m_password.data(), m_password.size());
    dropKeptImage();
    m_statements.clear();
    m_ownPictures.reset();
    if (m_inTransaction && m_db)
        detail::exec(m_db.get(), "ROLLBACK");
}

std::unique_ptr<SqliteTable> SqliteTable::open(detail::StoreContext& context, std::string name,
                                               TableLocation location, std::string_view password,
                                               Status& why) {
    std::unique_ptr<SqliteTable> table(
        new SqliteTable(context, std::move(name), std::move(location)));
    const std::string subject = table->path().string();
    Env& env = context.env();
    // The stamp is taken before the file is read, so a later refresh compares against the file as
    // it was when opened.
    table->m_stamp = env.stat(table->path());
    if (!table->m_stamp.exists) {
        why = Status::notFound(subject + ": no such table file");
        return nullptr;
    }
    // An empty password means a plain SQLite file; attachPlain itself refuses a sealed one.
    if (password.empty()) {
        why = table->attachPlain();
    } else {
        detail::ByteVector file;
        why = env.readFile(table->path(), std::numeric_limits<std::size_t>::max(), file);
        if (!why.ok())
            return nullptr;
        const auto params = detail::readSealParams(file);
        if (!params) {
            // A file with the magic but an unusable header is damaged; a file without the magic is
            // plain and was given a password it does not need.
            why =
                detail::looksSealed(file)
                    ? Status::corruption(subject + ": a damaged sealed table")
                    : Status::wrongPassword(subject + ": not sealed; it opens without a password");
            return nullptr;
        }
        table->m_key = context.keyFor(password, *params);
        if (!table->m_key) {
            why = Status::ioError(subject + ": the key cannot be derived (out of memory)");
            return nullptr;
        }
        auto image = detail::unseal(file, *table->m_key);
        if (!image) {
            why = Status::wrongPassword(subject +
                                        ": the password does not open this sealed table (wrong "
                                        "password, or the file is damaged)");
            return nullptr;
        }
        why = table->attachSealed(*image);
        // attachSealed copied the image into SQLite's own buffer, so the decrypted copy here can
        // be wiped.
        sodium_memzero(image->data(), image->size());
        // The password is kept so that refresh can derive a new key when the file is saved again
        // under other parameters.
        table->m_password = password;
    }
    if (why.ok())
        why = table->loadSchema();
    if (why.ok() && !table->loadRowids())
        why = detail::sqliteStatus(table->m_db.get(), subject);
    if (!why.ok())
        return nullptr;
    const TableLayout* known = findLayout(context.layouts(), table->m_layoutKind);
    // A table without a layout record counts as kFirstLayoutVersion. Opening fails only when the
    // file's version is above what the registered layout for its kind knows, for example version 3
    // against a known 2.
    if (table->m_layoutVersion > (known ? known->version : kFirstLayoutVersion)) {
        why = Status::newerLayout(subject + ": layout version " +
                                  std::to_string(table->m_layoutVersion) + " of \"" +
                                  table->m_layoutKind + "\" is newer than this program knows");
        return nullptr;
    }
    table->goFirst();
    return table;
}

// refresh also calls this to reconnect, so it may replace m_db. Only on success is m_rolledBack
// cleared.
Status SqliteTable::attachPlain() {
    const std::string subject = path().string();
    // Only a regular file can be a table (a pipe would hang the first read).
    if (!m_context.env().stat(path()).regular)
        return Status::corruption(subject + ": not a regular file");
    if (Status opened = detail::openDatabase(path(), m_context.vfs(), m_db); !opened.ok())
        return opened;
    // A sealed file is not an SQLite database; say no before SQLite guesses.
    const auto head = detail::readDatabaseHead(m_db.get(), kHeadSize);
    if (!head)
        return Status::ioError(subject + ": cannot be read");
    if (head->empty())
        return Status::corruption(subject + ": the file is empty (0 bytes), not a table");
    if (detail::looksSealed(*head))
        return Status::wrongPassword(subject + ": the table is sealed; it opens with its password");
    detail::configureConnection(m_db.get(), RecordStore::busyTimeoutMs);
    // This is the first read of the file. On a connection that cannot write, a hot journal makes
    // it fail with SQLITE_READONLY_ROLLBACK, which switches to a private rolled-back copy.
    std::optional<std::int64_t> version;
    {
        Statement read(m_db.get(), "PRAGMA data_version");
        if (read.next())
            version = read.int64At(0);
    }
    if (!version) {
        if (sqlite3_extended_errcode(m_db.get()) == SQLITE_READONLY_ROLLBACK)
            return attachRolledBack();
        return detail::sqliteStatus(m_db.get(), subject);
    }
    m_dataVersion = *version;
    m_rolledBack.reset();
    return {};
}

// The copy lives in a fresh private directory held by m_rolledBack, and the connection and
// data_version both move to that copy.
Status SqliteTable::attachRolledBack() {
    auto directory = detail::PrivateDirectory::make();
    if (!directory)
        return Status::ioError(path().string() +
                               ": no private directory for a copy of the table file");
    detail::DbHandle copy;
    if (Status made =
            detail::openRolledBackCopy(m_db.get(), m_context.env(), journalPath(),
                                       directory->path(), RecordStore::busyTimeoutMs, copy);
        !made.ok())
        return made;
    m_db = std::move(copy);
    m_rolledBack = std::move(directory);
    detail::configureConnection(m_db.get(), RecordStore::busyTimeoutMs);
    Statement version(m_db.get(), "PRAGMA data_version");
    if (!version.next())
        return detail::sqliteStatus(m_db.get(), path().string());
    m_dataVersion = version.int64At(0);
    return {};
}

std::filesystem::path SqliteTable::journalPath() const {
    auto journal = path();
    journal += std::string(detail::kJournalSuffix);
    return journal;
}

// The in-memory connection is opened before the empty check, so m_db is replaced even when the
// image is refused; refresh and restoreKeptImage keep the old handle aside for that case. The
// buffer comes from sqlite3_malloc64 because FREEONCLOSE gives it to SQLite, and RESIZEABLE lets
// writes grow it.
Status SqliteTable::attachSealed(const detail::ByteVector& image) {
    if (Status opened = detail::openMemoryDatabase(m_db); !opened.ok())
        return opened;
    const std::string subject = path().string();
    if (image.empty())
        return Status::corruption(subject + ": the sealed table is empty");
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buffer)
        return Status::ioError(subject + ": out of memory");
    std::memcpy(buffer, image.data(), image.size());
    if (sqlite3_deserialize(m_db.get(), "main", buffer, image.size(), image.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK)
        return detail::sqliteStatus(m_db.get(), subject);
    detail::configureConnection(m_db.get(), RecordStore::busyTimeoutMs);
    return {};
}

// Rebuilds the field list from the declared columns of records, reads the optional layout record,
// sets how pictures are kept and rebuilds the cached SQL. The statement cache is cleared first
// because the column list may change.
Status SqliteTable::loadSchema() {
    const std::string subject = path().string();
    m_statements.clear();
    m_fields.clear();
    Statement info(m_db.get(), "SELECT name, type FROM pragma_table_info('records')");
    if (!info.valid())
        return detail::sqliteStatus(m_db.get(), subject);
    while (info.next()) {
        FieldDef field;
        const auto* name = sqlite3_column_text(info.get(), 0);
        const auto* type = sqlite3_column_text(info.get(), 1);
        field.name = name ? reinterpret_cast<const char*>(name) : "";
        field.kind = detail::kindOfDeclaredType(type ? reinterpret_cast<const char*>(type) : "");
        m_fields.push_back(std::move(field));
    }
    // info.next() hides errors, so the connection's last code tells the end of the rows from a
    // failure.
    const int code = sqlite3_errcode(m_db.get());
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        return detail::sqliteStatus(m_db.get(), subject);
    if (m_fields.empty())
        return Status::corruption(subject + ": an SQLite file, but not a table (no records in it)");

    m_layoutKind.clear();
    m_layoutVersion = kFirstLayoutVersion;
    Statement hasLayout(m_db.get(),
                        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    hasLayout.bind(1, Value(std::string(detail::kLayoutTable)));
    if (!hasLayout.next())
        return detail::sqliteStatus(m_db.get(), subject);
    if (hasLayout.int64At(0) > 0) {
        Statement layout(m_db.get(), "SELECT kind, version FROM " +
                                         detail::quoteIdentifier(detail::kLayoutTable) +
                                         " LIMIT 1");
        if (!layout.next())
            return Status::corruption(subject + ": its layout record is damaged");
        m_layoutKind = layout.valueAt(0, FieldKind::Text).text();
        const double version = layout.valueAt(1, FieldKind::Number).number();
        // The negated range test also rejects NaN; a version of 2.7 truncates to 2.
        if (!(version >= kFirstLayoutVersion && version <= std::numeric_limits<int>::max()))
            return Status::corruption(subject + ": its layout record is damaged");
        m_layoutVersion = static_cast<int>(version);
    }
    // The tables of pictures say that the byte fields hold references.
    m_ownPictures.reset();
    m_keeping = {};
    const auto apart = detail::hasTable(m_db.get(), detail::kPicturesTable);
    const auto home = detail::readPictureHome(m_db.get());
    if (!apart || !home)
        return detail::sqliteStatus(m_db.get(), subject);
    if (*apart) {
        m_keeping.apart = true;
        // An empty stored home means the pictures live in this file. A plain table then names
        // itself as the home, and a sealed table gets an empty one.
        m_keeping.ownHome = home->empty();
        // Nobody else can read a sealed table's pictures.
        m_keeping.home = m_keeping.ownHome ? (m_key ? std::string() : m_name) : *home;
        m_homeLocation = homeLocationOf(*this);
    }
    // These texts also serve as keys into the statement cache.
    m_selectRowSql = "SELECT " + columnList() + " FROM records WHERE rowid = ?";
    m_insertSql = insertSql();
    return {};
}

// Rowids are loaded in sorted order, which the binary_search in reload relies on. On success the
// position is forgotten and m_version takes a new stamp from the context.
bool SqliteTable::loadRowids() {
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
    m_version = m_context.nextStamp();
    return true;
}

// Re-reads everything after another process changed the file. The position
// keeps its record if that record still exists.
bool SqliteTable::reload() {
    if (!loadSchema().ok() || !loadRowids())
        return false;
    // A position on a record that no longer exists is marked lost rather than moved.
    if (m_where == Where::On && !std::binary_search(m_rowids.begin(), m_rowids.end(), m_rowid))
        m_lost = true;
    return true;
}

// Does nothing inside a transaction, where this connection holds the write lock and has
// uncommitted changes of its own.
void SqliteTable::refresh() {
    if (m_inTransaction || !m_db)
        return;
    Env& env = m_context.env();
    const auto stamp = env.stat(path());
    if (m_key) {
        // An in-memory image cannot see another process's writes, so for a sealed table only a
        // change of stamp triggers a re-read.
        if (!stamp.exists || stamp == m_stamp)
            return;
        detail::ByteVector file;
        if (!env.readFile(path(), std::numeric_limits<std::size_t>::max(), file).ok())
            return;
        auto params = detail::readSealParams(file);
        // A new key is derived only when the saved parameters differ, for example after the file
        // was sealed again with a fresh salt. Unreadable parameters fall back to the current key,
        // which unseal then refuses.
        auto key =
            params && !(*params == m_key->params) ? m_context.keyFor(m_password, *params) : m_key;
        if (!key)
            return;
        auto image = detail::unseal(file, *key);
        // A sealed file we cannot read any more keeps serving what we had.
        if (!image)
            return;
        // The old connection is held aside until the new image attaches, so a failure keeps
        // serving the old data.
        detail::DbHandle previous = std::move(m_db);
        if (!attachSealed(*image).ok()) {
            m_db = std::move(previous);
            return;
        }
        sodium_memzero(image->data(), image->size());
        m_key = std::move(key);
        m_stamp = stamp;
        reload();
        return;
    }
    // A rolled-back copy serves until the file is whole again.
    if (m_rolledBack && stamp.exists && stamp.sameFile(m_stamp) &&
        (stamp != m_stamp || !env.stat(journalPath()).exists)) {
        // Reached when the same file has changed or its journal is gone; attachPlain then reopens
        // the real file and drops the copy.
        detail::DbHandle previous = std::move(m_db);
        m_statements.clear();
        if (!attachPlain().ok()) {
            m_db = std::move(previous);
            return;
        }
        m_stamp = stamp;
        reload();
        return;
    }
    if (stamp.exists && !stamp.sameFile(m_stamp)) {
        // Replaced by a new file: reconnect to it. Ids in the new file are not
        // the ids we knew, so the position cannot be carried over.
        detail::DbHandle previous = std::move(m_db);
        m_statements.clear();
        m_ownPictures.reset();
        if (!attachPlain().ok()) {
            m_db = std::move(previous);
            return;
        }
        m_stamp = stamp;
        // Marks hold ids of the old file, so they are dropped.
        m_marks.clear();
        if (m_where == Where::On)
            m_where = Where::After;
        reload();
        return;
    }
    // Same plain file as before: data_version changes when another connection commits, and only
    // then is everything reloaded.
    const auto current = dataVersion();
    if (current && *current != m_dataVersion) {
        m_dataVersion = *current;
        reload();
    }
}

// The cached statement is reset after the single step, so it does not stay active between calls.
std::optional<std::int64_t> SqliteTable::dataVersion() {
    Statement& version = statement("PRAGMA data_version");
    std::optional<std::int64_t> result;
    if (version.next())
        result = version.int64At(0);
    version.reset();
    return result;
}

// Takes the current data_version and file stamp as the new baseline for refresh to compare
// against.
void SqliteTable::noteOwnCommit() {
    if (const auto version = dataVersion())
        m_dataVersion = *version;
    m_stamp = m_context.env().stat(path());
}

// ---- Shared by reading and writing ----

int SqliteTable::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

detail::CompiledCondition SqliteTable::compile(const Condition& condition) const {
    return detail::compileCondition(condition, m_fields, {m_keeping.apart, &m_rowids});
}

// A cached statement is reset, with its bindings cleared, before reuse. The returned reference
// lasts only until the cache is next cleared, which happens at 64 entries and on every reconnect
// or schema load.
Statement& SqliteTable::statement(const std::string& sql) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        it->second.reset();
        return it->second;
    }
    if (m_statements.size() >= kStatementCacheLimit)
        m_statements.clear();
    // A statement that failed to prepare is cached too; it stays invalid and every call on it
    // reports failure.
    return m_statements.emplace(sql, Statement(m_db.get(), sql)).first->second;
}

// firstIndex lets the condition's parameters follow others already bound.
bool SqliteTable::bindCondition(Statement& stmt, const detail::CompiledCondition& compiled,
                                int firstIndex) {
    if (!stmt.valid())
        return false;
    for (std::size_t i = 0; i < compiled.params.size(); ++i)
        stmt.bind(firstIndex + static_cast<int>(i), compiled.params[i]);
    return true;
}

std::string SqliteTable::columnList() const {
    std::string list;
    for (const auto& field : m_fields) {
        if (!list.empty())
            list += ", ";
        list += detail::quoteIdentifier(field.name);
    }
    return list;
}

// Ids come from above both the highest id present and the highest id ever
// removed (kept in user_version), so a removed record's id is never reused.
// The last parameter may give the id; NULL makes SQLite work it out, which
// costs two lookups per record. Inside a transaction we hold the write lock,
// so nobody else can append and the next id can be counted here instead.
std::string SqliteTable::insertSql() const {
    // For fields a and b this gives INSERT INTO records("a", "b", rowid) VALUES (?, ?, ifnull(?3,
    // ...)). With a highest rowid of 7 and a user_version of 10, a NULL third parameter gives id
    // 11.
    std::string sql = "INSERT INTO records(" + columnList() + ", rowid) VALUES (";
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        sql += "?, ";
    const auto last = std::to_string(m_fields.size() + 1);
    return sql + "ifnull(?" + last +
           ", (SELECT max(ifnull((SELECT max(rowid) FROM records), 0), "
           "(SELECT user_version FROM pragma_user_version)) + 1)))";
}

// ---- Ending writes ----

Status SqliteTable::beginWrite(bool& owns) {
    // owns is set only for a write that commits itself. Inside a store transaction the table stays
    // in its transaction and commitTransaction ends it, and while that transaction is open nothing
    // new is begun.
    owns = false;
    if (m_inTransaction)
        return {};
    // A sealed table keeps its image from before the write, to go back to if the sealed file
    // cannot be written.
    if (m_key && !keepImage())
        return Status::ioError(path().string() + ": out of memory");
    // IMMEDIATE takes the write lock at once, so a busy file fails here rather than partway
    // through the write.
    if (!detail::exec(m_db.get(), "BEGIN IMMEDIATE")) {
        Status why = detail::sqliteStatus(m_db.get(), path().string());
        dropKeptImage();
        return why;
    }
    if (m_context.inTransaction()) {
        m_inTransaction = true;
    } else {
        owns = true;
    }
    return {};
}

Status SqliteTable::endWrite(bool owns, Status outcome) {
    if (!owns)
        return outcome;
    // The fault point can stop the write before COMMIT, which then rolls back.
    if (outcome.ok())
        outcome = m_context.env().reach(points::kCommit);
    if (outcome.ok() && !detail::exec(m_db.get(), "COMMIT"))
        outcome = detail::sqliteStatus(m_db.get(), path().string());
    if (outcome.ok())
        return afterCommit();
    // When autocommit is on, SQLite has already ended the transaction, so ROLLBACK is sent only
    // while one is open. Rowids are then reloaded to match the rolled-back data.
    if (sqlite3_get_autocommit(m_db.get()) == 0)
        detail::exec(m_db.get(), "ROLLBACK");
    dropKeptImage();
    loadRowids();
    return outcome;
}

void SqliteTable::noteCommitted() {
    // The write stands whatever the Env answers here.
    static_cast<void>(m_context.env().reach(points::kCommitted));
}

std::optional<detail::ByteVector> SqliteTable::serializedImage() {
    sqlite3_int64 size = 0;
    // Flags of 0 make SQLite return its own copy of the image, which holds plain data and is wiped
    // before it is freed.
    unsigned char* image = sqlite3_serialize(m_db.get(), "main", &size, 0);
    if (!image)
        return std::nullopt;
    detail::ByteVector bytes(image, image + size);
    sodium_memzero(image, static_cast<std::size_t>(size));
    sqlite3_free(image);
    return bytes;
}

bool SqliteTable::keepImage() {
    dropKeptImage();
    m_keptImage = serializedImage();
    return m_keptImage.has_value();
}

void SqliteTable::dropKeptImage() {
    if (!m_keptImage)
        return;
    sodium_memzero(m_keptImage->data(), m_keptImage->size());
    m_keptImage.reset();
}

// After a commit in memory whose image the file did not take: the file
// still holds the image from before the write, and so must we, or the
// program would go on using values that are not on disk.
void SqliteTable::restoreKeptImage() {
    if (m_keptImage) {
        m_statements.clear();  // they belong to the connection we drop
        m_ownPictures.reset();
        detail::DbHandle changed = std::move(m_db);
        if (!attachSealed(*m_keptImage).ok())
            m_db = std::move(changed);  // out of memory: nothing better to serve
        dropKeptImage();
    }
    // reload runs in every case, so the rowids and schema match whatever connection is now served.
    reload();
}

// Seals the committed in-memory image with the table's key and replaces the file atomically. The
// stamp is updated only on success, so refresh does not re-read this process's own write.
Status SqliteTable::flushSealed() {
    auto plain = serializedImage();
    if (!plain)
        return Status::ioError(path().string() + ": out of memory");
    Status written =
        detail::writeFileAtomically(m_context.env(), path(), detail::seal(*plain, *m_key));
    sodium_memzero(plain->data(), plain->size());
    if (written.ok())
        m_stamp = m_context.env().stat(path());
    return written;
}

// m_nextId is cleared because ids counted in advance hold only while the write lock is held.
Status SqliteTable::commitTransaction() {
    if (!m_inTransaction)
        return {};
    m_inTransaction = false;
    m_nextId.reset();
    Status outcome = m_context.env().reach(points::kCommit);
    if (outcome.ok() && !detail::exec(m_db.get(), "COMMIT"))
        outcome = detail::sqliteStatus(m_db.get(), path().string());
    if (!outcome.ok()) {
        detail::exec(m_db.get(), "ROLLBACK");
        dropKeptImage();
        loadRowids();
        return outcome;
    }
    return afterCommit();
}

// A plain table's data is in the file once COMMIT succeeds. A sealed table's commit exists only in
// memory until flushSealed writes it, and if that fails the image from before the write comes
// back.
Status SqliteTable::afterCommit() {
    if (!m_key) {
        noteOwnCommit();
        noteCommitted();
        return {};
    }
    Status outcome = flushSealed();
    if (outcome.ok()) {
        dropKeptImage();
        noteCommitted();
        return {};
    }
    restoreKeptImage();
    return outcome;
}

void SqliteTable::rollbackTransaction() {
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_nextId.reset();
    detail::exec(m_db.get(), "ROLLBACK");
    dropKeptImage();
    // Both schema and rowids are re-read, because the transaction may have changed either.
    reload();
}

// ---- The write scope ----

SqliteTable::WriteScope::WriteScope(SqliteTable& table) : m_table(table) {
    // m_began records whether beginWrite succeeded, so a scope that never began never ends a
    // write.
    m_status = m_table.beginWrite(m_owns);
    m_began = m_status.ok();
}

SqliteTable::WriteScope::~WriteScope() {
    // A scope left without end() is failed and then ended, so an unfinished write is never
    // committed.
    if (m_began && !m_ended) {
        fail(Status::ioError(m_table.path().string() + ": the write was left unfinished"));
        static_cast<void>(end());
    }
}

// Only the first failure is recorded; later ones leave the status as it was.
bool SqliteTable::WriteScope::check(bool stepWorked) {
    if (!stepWorked && m_status.ok())
        m_status = detail::sqliteStatus(m_table.m_db.get(), m_table.path().string());
    return ok();
}

// An ok status passed in still fails the write, with a generic reason. The false return lets
// callers write return fail(...).
bool SqliteTable::WriteScope::fail(Status status) {
    if (m_status.ok())
        m_status = status.ok() ? Status::ioError(m_table.path().string() + ": the write failed")
                               : std::move(status);
    return false;
}

bool SqliteTable::WriteScope::reach(std::string_view point) {
    if (!ok())
        return false;
    Status answer = m_table.m_context.env().reach(point);
    // A refusal at the Env's fault point becomes the write's failure.
    return answer.ok() || fail(std::move(answer));
}

Status SqliteTable::WriteScope::end() {
    // The write ends at most once; later calls return the recorded status.
    if (!m_began || m_ended)
        return m_status;
    m_ended = true;
    m_status = m_table.endWrite(m_owns, std::move(m_status));
    return m_status;
}

}  // namespace store
