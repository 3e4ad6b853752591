#include "store/record_store.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "store/fault_hook.h"
#include "store/sealed_file.h"
#include "store/sqlite.h"
#include "store/table.h"
#include "store/temporary_files.h"

namespace store {

using detail::Statement;

RecordStore::RecordStore(std::filesystem::path directory) : m_directory(std::move(directory)) {
    // Safe to call more than once. It fails only without a source of
    // randomness; sealing then fails cleanly at its first use.
    if (sodium_init() < 0)
        return;
}

RecordStore::~RecordStore() {
    if (m_inTransaction)
        rollback();
    closeAllTables();
}

std::filesystem::path RecordStore::tablePath(std::string_view name) const {
    std::filesystem::path file(std::string(name) + ".db");
    if (!m_directory.empty() && file.is_relative())
        file = m_directory / file;
    // Absolute, so that a later change of working directory cannot make an
    // open table look at another file.
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    return error ? file : absolute;
}

RecordStore::FileKind RecordStore::probeTable(std::string_view name) const {
    static constexpr char kSqliteMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    const auto path = tablePath(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return FileKind::Missing;
    const auto head = detail::readFileHead(path, sizeof kSqliteMagic);
    if (!head)
        return FileKind::Missing;
    if (detail::looksSealed(*head))
        return FileKind::Sealed;
    if (head->size() == sizeof kSqliteMagic && std::equal(head->begin(), head->end(), kSqliteMagic))
        return FileKind::Plain;
    return FileKind::Foreign;
}

std::shared_ptr<const detail::SealKey> RecordStore::keyFor(std::string_view password,
                                                           const detail::SealParams& params) {
    for (const auto& cached : m_keys)
        if (cached.password == password && cached.key->params == params)
            return cached.key;
    auto derived = detail::deriveSealKey(password, params);
    if (!derived)
        return nullptr;
    auto key = std::make_shared<const detail::SealKey>(std::move(*derived));
    m_keys.push_back({std::string(password), key});
    return key;
}

Table* RecordStore::find(std::string_view name) const {
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second.get();
}

void RecordStore::retire(std::unique_ptr<Table> table) {
    if (table && table->inTransaction())
        m_retired.push_back(std::move(table));
}

// ---- Creating ----

namespace {

// Fills the empty database `db` with a table of `fields` and what `fill`
// inserts, or with the pages of the sealed table `pagesOf`.
bool buildTable(sqlite3* db, const std::vector<FieldDef>& fields,
                const std::function<bool(Statement& insert)>& fill, Table* pagesOf) {
    if (pagesOf) {
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", pagesOf->connection(), "main");
        if (!backup)
            return false;
        const int stepped = sqlite3_backup_step(backup, -1);
        return sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
    }
    std::string create = "CREATE TABLE records(";
    std::string insert = "INSERT INTO records VALUES(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) {
            create += ", ";
            insert += ", ";
        }
        const char* empty = fields[i].kind == FieldKind::Text     ? "''"
                            : fields[i].kind == FieldKind::Number ? "0"
                                                                  : "x''";
        create += detail::quoteIdentifier(fields[i].name) + " " +
                  detail::declaredType(fields[i].kind) + " NOT NULL DEFAULT " + empty;
        insert += "?";
    }
    create += ")";
    insert += ")";
    if (!detail::exec(db, create.c_str()) || !detail::exec(db, "BEGIN"))
        return false;
    {
        Statement insertRow(db, insert);
        if (!insertRow.valid() || (fill && !fill(insertRow)))
            return false;
    }
    return detail::exec(db, "COMMIT");
}

}  // namespace

bool RecordStore::writeTableFile(std::string_view target, const std::vector<FieldDef>& fields,
                                 const std::shared_ptr<const detail::SealKey>& key,
                                 const std::function<bool(Statement& insert)>& fill,
                                 Table* wholeCopyOf) {
    const auto finalPath = tablePath(target);

    if (key) {
        // The plain image of a sealed table is built and sealed in memory:
        // it never reaches the disk, not even in a temporary file.
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        detail::DbHandle db(raw);
        if (rc != SQLITE_OK || !buildTable(db.get(), fields, fill, wholeCopyOf))
            return false;
        sqlite3_int64 size = 0;
        unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
        if (!image)
            return false;
        detail::ByteVector plain(image, image + size);
        sodium_memzero(image, static_cast<std::size_t>(size));
        sqlite3_free(image);
        const bool written = detail::writeFileAtomically(finalPath, detail::seal(plain, *key));
        sodium_memzero(plain.data(), plain.size());
        return written;
    }

    auto building = detail::TemporaryFile::besideOf(finalPath);
    if (!building)
        return false;
    if (wholeCopyOf) {
        if (!wholeCopyOf->copyFileTo(building->descriptor()))
            return false;
    } else {
        // Our empty file, which SQLite takes for an empty database.
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(building->path().c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        detail::DbHandle db(raw);
        if (rc != SQLITE_OK)
            return false;
        detail::configureConnection(db.get(), busyTimeoutMs);
        // The file is private until renamed into place and a failed build is
        // thrown away, so it needs no journal on disk, which a crash would
        // leave beside it (a defensive connection refuses to have none).
        detail::exec(db.get(), "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;");
        if (!buildTable(db.get(), fields, fill, nullptr))
            return false;
    }

    // A writer that crashed on the old file may have left a hot journal that
    // SQLite would play back into the new file. Settle it on the old file
    // first, and hold the old file's write lock across the swap so no writer
    // is half-way through it.
    // The old file is looked at only through SQLite: a handle of our own,
    // closed, would drop the locks this process holds on it.
    detail::DbHandle old;
    std::error_code error;
    if (std::filesystem::is_regular_file(finalPath, error)) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(finalPath.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        old.reset(raw);
        const auto head = rc == SQLITE_OK ? detail::readDatabaseHead(raw, 16) : std::nullopt;
        if (!head || head->empty() || detail::looksSealed(*head)) {
            old.reset();
        } else {
            sqlite3_busy_timeout(raw, busyTimeoutMs);
            if (!detail::exec(raw, "BEGIN IMMEDIATE"))
                old.reset();
        }
    }
    if (!old) {
        auto journal = finalPath;
        journal += "-journal";
        ::unlink(journal.c_str());
    }
    const bool replaced = building->replace(finalPath);
    if (old)
        detail::exec(old.get(), "ROLLBACK");
    return replaced;
}

bool RecordStore::createTable(std::string_view name, const std::vector<FieldDef>& fields,
                              std::string_view password) {
    if (name.empty() || fields.empty())
        return false;
    std::set<std::string> names;
    for (const auto& field : fields)
        if (field.name.empty() || !names.insert(field.name).second)
            return false;
    std::shared_ptr<const detail::SealKey> key;
    if (!password.empty()) {
        key = keyFor(password, detail::newSealParams());
        if (!key)
            return false;
    }
    return writeTableFile(name, fields, key, nullptr);
}

// ---- Open tables ----

bool RecordStore::openTable(std::string_view name, std::string_view password) {
    if (name.empty())
        return false;
    const auto path = tablePath(name);
    auto table = password.empty()
                     ? Table::open(*this, std::string(name), path, nullptr)
                     : Table::openWithPassword(*this, std::string(name), path, password);
    if (!table)
        return false;
    if (auto it = m_tables.find(name); it != m_tables.end()) {
        retire(std::move(it->second));
        m_tables.erase(it);
    }
    m_current = table.get();
    m_tables.emplace(std::string(name), std::move(table));
    return true;
}

bool RecordStore::selectTable(std::string_view name) {
    Table* table = find(name);
    if (!table)
        return false;
    m_current = table;
    return true;
}

std::string RecordStore::currentTableName() const {
    return m_current ? m_current->name() : "";
}

bool RecordStore::isOpen(std::string_view name) const {
    return find(name) != nullptr;
}

void RecordStore::closeTable(std::string_view name) {
    auto it = m_tables.find(name);
    if (it == m_tables.end())
        return;
    if (it->second.get() == m_current)
        m_current = nullptr;
    retire(std::move(it->second));
    m_tables.erase(it);
}

void RecordStore::closeTable() {
    if (m_current)
        closeTable(m_current->name());
}

void RecordStore::closeAllTables() {
    m_current = nullptr;
    for (auto& [name, table] : m_tables)
        retire(std::move(table));
    m_tables.clear();
}

std::uint64_t RecordStore::version() const {
    return m_current ? m_current->version() : 0;
}

std::vector<FieldDef> RecordStore::fields() const {
    return m_current ? m_current->fields() : std::vector<FieldDef>{};
}

// ---- Records of the current table ----

std::int64_t RecordStore::recordCount() {
    return m_current ? m_current->recordCount() : 0;
}

std::int64_t RecordStore::countWhere(const std::optional<Condition>& condition) {
    return m_current ? m_current->countWhere(condition) : 0;
}

std::vector<std::int64_t> RecordStore::countEach(const std::vector<Condition>& conditions) {
    return m_current ? m_current->countEach(conditions)
                     : std::vector<std::int64_t>(conditions.size(), 0);
}

void RecordStore::goFirst() {
    if (m_current)
        m_current->goFirst();
}

void RecordStore::goLast() {
    if (m_current)
        m_current->goLast();
}

void RecordStore::skip(std::int64_t count) {
    if (m_current)
        m_current->skip(count);
}

bool RecordStore::goTo(std::int64_t number) {
    return m_current && m_current->goTo(number);
}

std::int64_t RecordStore::recordNumber() {
    return m_current ? m_current->recordNumber() : 0;
}

bool RecordStore::atBeginning() {
    return !m_current || m_current->atBeginning();
}

bool RecordStore::atEnd() {
    return !m_current || m_current->atEnd();
}

bool RecordStore::onRecord() {
    return m_current && m_current->onRecord();
}

bool RecordStore::findNext(const Condition& condition) {
    return m_current && m_current->findNext(condition);
}

Value RecordStore::readField(std::string_view field) {
    return m_current ? m_current->readField(field) : Value();
}

bool RecordStore::writeFields(bool allRecords, const std::vector<Assignment>& assignments) {
    return m_current && m_current->writeFields(allRecords, assignments);
}

bool RecordStore::writeRecord(const std::vector<std::optional<Value>>& values) {
    if (!m_current || values.size() > m_current->fields().size())
        return false;
    std::vector<Assignment> assignments;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i])
            assignments.emplace_back(m_current->fields()[i].name, *values[i]);
    if (assignments.empty())
        return m_current->recordNumber() >= 1 && !m_current->atEnd();
    return m_current->writeFields(false, assignments);
}

bool RecordStore::appendRecord(const std::vector<Value>& values) {
    return m_current && m_current->appendRecord(values);
}

void RecordStore::markDeleted(const std::optional<Condition>& condition) {
    if (m_current)
        m_current->markDeleted(condition);
}

bool RecordStore::purge() {
    return m_current && m_current->purge();
}

// ---- Inserting in the middle and reordering ----

bool RecordStore::insertRecord(std::int64_t after, const std::vector<Value>& values) {
    return m_current && m_current->insertRecord(after, values);
}

bool RecordStore::insertFrom(std::int64_t after, std::string_view source,
                             const std::optional<Condition>& condition,
                             std::string_view sourcePassword) {
    if (!m_current)
        return false;
    if (Table* open = find(source))
        return m_current->insertFrom(after, *open, condition);
    const auto path = tablePath(source);
    if (path == m_current->path())
        return false;
    auto table = sourcePassword.empty()
                     ? Table::open(*this, std::string(source), path, nullptr)
                     : Table::openWithPassword(*this, std::string(source), path, sourcePassword);
    return table && m_current->insertFrom(after, *table, condition);
}

bool RecordStore::removeWhere(const Condition& remove, const std::optional<Condition>& moveBack) {
    return m_current && m_current->removeWhere(remove, moveBack);
}

bool RecordStore::numberRecords(std::string_view field) {
    return m_current && m_current->numberRecords(field);
}

std::vector<std::vector<Value>> RecordStore::readRows(const std::vector<std::string>& fields,
                                                      const std::optional<Condition>& condition) {
    return m_current ? m_current->readRows(fields, condition) : std::vector<std::vector<Value>>{};
}

// ---- Copies ----

bool RecordStore::copyInto(std::string_view target, const std::optional<Condition>& condition,
                           const std::string* orderBy, bool withRecords) {
    if (!m_current || target.empty())
        return false;
    Table& source = *m_current;
    source.refresh();
    const auto fields = source.fields();
    if (orderBy && std::none_of(fields.begin(), fields.end(),
                                [&](const FieldDef& f) { return f.name == *orderBy; }))
        return false;
    // A whole copy copies the file (or a sealed table's pages) as it stands,
    // unless the source is inside a write transaction: then the rows are
    // copied one by one, since only its own connection sees their state.
    if (withRecords && !condition && !orderBy && !source.inTransaction())
        return writeTableFile(target, fields, source.sealKey(), nullptr, &source);
    std::function<bool(Statement&)> fill;
    if (withRecords) {
        fill = [&](Statement& insert) {
            return source.copyRowsInto(insert, fields, condition, orderBy);
        };
    }
    return writeTableFile(target, fields, source.sealKey(), fill);
}

bool RecordStore::copyStructure(std::string_view target) {
    return copyInto(target, std::nullopt, nullptr, false);
}

bool RecordStore::copyRecords(std::string_view target, const std::optional<Condition>& condition) {
    return copyInto(target, condition, nullptr, true);
}

bool RecordStore::sortInto(std::string_view target, std::string_view keyField) {
    const std::string key(keyField);
    return copyInto(target, std::nullopt, &key, true);
}

bool RecordStore::appendFrom(std::string_view source, const std::optional<Condition>& condition,
                             std::string_view sourcePassword) {
    if (!m_current)
        return false;
    if (Table* open = find(source))
        return m_current->appendFrom(*open, condition);
    const auto path = tablePath(source);
    auto table = sourcePassword.empty()
                     ? Table::open(*this, std::string(source), path, nullptr)
                     : Table::openWithPassword(*this, std::string(source), path, sourcePassword);
    if (!table)
        return false;
    return m_current->appendFrom(*table, condition);
}

// ---- Transactions ----

bool RecordStore::begin() {
    if (m_inTransaction)
        return false;
    m_inTransaction = true;
    return true;
}

bool RecordStore::commit() {
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    bool ok = true;
    auto settle = [&](Table& table) {
        if (ok) {
            ok = table.commitTransaction();
        } else {
            table.rollbackTransaction();
        }
    };
    for (auto& [name, table] : m_tables)
        settle(*table);
    for (auto& table : m_retired)
        settle(*table);
    m_retired.clear();
    return ok;
}

void RecordStore::rollback() {
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    for (auto& [name, table] : m_tables)
        table->rollbackTransaction();
    for (auto& table : m_retired)
        table->rollbackTransaction();
    m_retired.clear();
}

}  // namespace store
