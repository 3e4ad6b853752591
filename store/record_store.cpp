/*
 * Keeps a set of open tables by name and forwards record work to the current one, reporting each
 * outcome through an optional Status. Names become locations through the context's resolver, and
 * openAt builds a backend table for a location. Creating and copying both fill a TableContent and
 * hand it to writeTableFile at the target's resolved path. The transaction flag lives in the
 * shared context. A table closed or replaced while its transaction is open moves to m_retired, and
 * commit or rollback settles those tables together with the open ones and then drops them.
 */
#include "store/record_store.h"

#include <sodium.h>

#include <algorithm>
#include <set>

#include "store/embedded/sealed_file.h"
#include "store/embedded/sqlite_table.h"
#include "store/embedded/table_file.h"
#include "store/env.h"
#include "store/store_context.h"
#include "store/table.h"
#include "store/tables.h"

namespace store {

namespace {

// Sets `why`, when given, to `outcome`; whether it is ok.
bool report(Status outcome, Status* why) {
    // Reads ok before the move, since the moved-from outcome must not be asked afterwards.
    const bool ok = outcome.ok();
    if (why)
        *why = std::move(outcome);
    return ok;
}

Status noCurrentTable() {
    return Status::invalidArgument("no table is current");
}

// The table as the embedded backend's, for what only that backend does.
SqliteTable* embeddedOf(Table& table) {
    // The static_cast holds because openAt builds only SqliteTable objects for Backend::Embedded;
    // a table of any other backend yields nullptr.
    return table.location().backend == Backend::Embedded ? static_cast<SqliteTable*>(&table)
                                                         : nullptr;
}

}  // namespace

// Uses Env::standard and tables::currentLayouts when the options leave env or layouts unset.
RecordStore::RecordStore(std::filesystem::path directory, const StoreOptions& options)
    : m_context(std::make_unique<detail::StoreContext>(
          Resolver(std::move(directory)), options.env ? *options.env : Env::standard(),
          options.layouts ? *options.layouts : tables::currentLayouts())) {
    // Safe to call more than once. It fails only without a source of
    // randomness; sealing then fails cleanly at its first use.
    if (sodium_init() < 0)
        return;
}

RecordStore::~RecordStore() {
    // Rolling back first settles every open and retired table, so closeAllTables afterwards finds
    // nothing left to keep.
    if (inTransaction())
        rollback();
    closeAllTables();
}

std::filesystem::path RecordStore::tablePath(std::string_view name) const {
    return m_context->resolver().locate(name).path;
}

RecordStore::FileKind RecordStore::probeTable(std::string_view name) const {
    static constexpr char kSqliteMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    const auto path = tablePath(name);
    Env& env = m_context->env();
    // A missing path, a folder or any other non-regular file counts as Missing, and so does a
    // failed read.
    if (!env.stat(path).regular)
        return FileKind::Missing;
    std::vector<std::uint8_t> head;
    // Reads at most 16 bytes, the header length with its NUL.
    if (!env.readFile(path, sizeof kSqliteMagic, head).ok())
        return FileKind::Missing;
    if (detail::looksSealed(head))
        return FileKind::Sealed;
    // Plain needs all 16 bytes to match, NUL included. A shorter file or other bytes give Foreign,
    // unless looksSealed accepted the head first.
    if (head.size() == sizeof kSqliteMagic && std::equal(head.begin(), head.end(), kSqliteMagic))
        return FileKind::Plain;
    return FileKind::Foreign;
}

Table* RecordStore::find(std::string_view name) const {
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second.get();
}

// Keeps a table whose transaction is still open alive, so commit or rollback can settle it. Any
// other table is destroyed when the argument goes out of scope.
void RecordStore::retire(std::unique_ptr<Table> table) {
    if (table && table->inTransaction())
        m_retired.push_back(std::move(table));
}

std::unique_ptr<Table> RecordStore::openAt(std::string_view name, std::string_view password,
                                           Status& why) {
    TableLocation location = m_context->resolver().locate(name);
    // Embedded is the only backend served; any other location falls through to the error below.
    switch (location.backend) {
        case Backend::Embedded:
            return SqliteTable::open(*m_context, std::string(name), std::move(location), password,
                                     why);
    }
    why = Status::invalidArgument(std::string(name) + ": no backend serves it");
    return nullptr;
}

// ---- Creating ----

Status RecordStore::create(std::string_view name, const TableLayout& layout,
                           std::string_view password) {
    if (name.empty() || layout.fields.empty())
        return Status::invalidArgument("a table needs a name and fields");
    // Inserting into the set catches duplicates: fields "a", "b", "a" fail at the second "a".
    std::set<std::string> names;
    for (const auto& field : layout.fields)
        if (field.name.empty() || !names.insert(field.name).second)
            return Status::invalidArgument("field names must be given and differ");
    detail::TableContent content;
    content.fields = layout.fields;
    content.layoutKind = layout.kind;
    content.layoutVersion = layout.version;
    content.picturesApart = layout.picturesApart;
    // An empty password gives a table without a key. Otherwise the key is derived with fresh seal
    // parameters, and a null key is reported as out of memory.
    if (!password.empty()) {
        content.key = m_context->keyFor(password, detail::newSealParams());
        if (!content.key)
            return Status::ioError("the key cannot be derived (out of memory)");
    }
    const TableLocation location = m_context->resolver().locate(name);
    return detail::writeTableFile(*m_context, location.path, content);
}

bool RecordStore::createTable(std::string_view name, const std::vector<FieldDef>& fields,
                              std::string_view password, Status* why) {
    // Builds a layout with no kind at kFirstLayoutVersion from the given fields.
    return report(create(name, {{}, kFirstLayoutVersion, fields, {}, false}, password), why);
}

bool RecordStore::createTableOfKind(std::string_view name, std::string_view kind,
                                    std::string_view password, Status* why) {
    const TableLayout* layout = findLayout(m_context->layouts(), kind);
    if (!layout)
        return report(Status::invalidArgument("no layout of kind \"" + std::string(kind) + "\""),
                      why);
    return report(create(name, *layout, password), why);
}

// ---- Open tables ----

bool RecordStore::openTable(std::string_view name, std::string_view password, Status* why) {
    if (name.empty())
        return report(Status::invalidArgument("a table needs a name"), why);
    Status outcome;
    // Opens before touching the map, so a failed open leaves any table already open under that
    // name, and the current selection, untouched.
    auto table = openAt(name, password, outcome);
    if (!table)
        return report(std::move(outcome), why);
    // Reopening a name replaces the old table. The old one is retired if it is in a transaction,
    // and m_current then points at the new table, so it never dangles.
    if (auto it = m_tables.find(name); it != m_tables.end()) {
        retire(std::move(it->second));
        m_tables.erase(it);
    }
    m_current = table.get();
    m_tables.emplace(std::string(name), std::move(table));
    return report({}, why);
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
    // Clears the current pointer before the table is moved out, so it cannot point at a destroyed
    // table.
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

int RecordStore::layoutVersion() const {
    return m_current ? m_current->layoutVersion() : 0;
}

PictureKeeping RecordStore::pictureKeeping() const {
    return m_current ? m_current->pictureKeeping() : PictureKeeping{};
}

// ---- Records of the current table ----

std::int64_t RecordStore::recordCount() {
    return m_current ? m_current->recordCount() : 0;
}

std::int64_t RecordStore::countWhere(const std::optional<Condition>& condition) {
    return m_current ? m_current->countWhere(condition) : 0;
}

std::vector<std::int64_t> RecordStore::countEach(const std::vector<Condition>& conditions) {
    // Without a current table, each condition counts zero; the result keeps one entry per
    // condition.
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
    // With no current table, the store counts as both at the beginning and at the end.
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

bool RecordStore::writeFields(bool allRecords, const std::vector<Assignment>& assignments,
                              Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->writeFields(allRecords, assignments), why);
}

bool RecordStore::writeRecord(const std::vector<std::optional<Value>>& values, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    // Values match fields by position. An empty optional leaves its field alone: with fields a, b,
    // c and values {1, nullopt}, only a is written.
    if (values.size() > m_current->fields().size())
        return report(Status::invalidArgument("more values than fields"), why);
    std::vector<Assignment> assignments;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i])
            assignments.emplace_back(m_current->fields()[i].name, *values[i]);
    // With nothing to write, the call succeeds only when positioned on a record: number at least 1
    // and not at the end.
    if (assignments.empty()) {
        const bool onARecord = m_current->recordNumber() >= 1 && !m_current->atEnd();
        return report(onARecord ? Status() : Status::invalidArgument("not on a record"), why);
    }
    return report(m_current->writeFields(false, assignments), why);
}

bool RecordStore::appendRecord(const std::vector<Value>& values, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->appendRecord(values), why);
}

void RecordStore::markDeleted(const std::optional<Condition>& condition) {
    if (m_current)
        m_current->markDeleted(condition);
}

bool RecordStore::purge(Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->purge(), why);
}

// ---- Inserting in the middle and reordering ----

bool RecordStore::insertRecord(std::int64_t after, const std::vector<Value>& values, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->insertRecord(after, values), why);
}

bool RecordStore::insertFrom(std::int64_t after, std::string_view source,
                             const std::optional<Condition>& condition,
                             std::string_view sourcePassword, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    // A source that is already open is used as it stands. Otherwise it is opened privately for
    // this call and destroyed on return, after a check that it is not the current table's own
    // location.
    if (Table* open = find(source))
        return report(m_current->insertFrom(after, *open, condition), why);
    if (m_context->resolver().locate(source) == m_current->location())
        return report(Status::invalidArgument("cannot insert a table into itself"), why);
    Status outcome;
    auto table = openAt(source, sourcePassword, outcome);
    if (table)
        outcome = m_current->insertFrom(after, *table, condition);
    return report(std::move(outcome), why);
}

bool RecordStore::removeWhere(const Condition& remove, const std::optional<Condition>& moveBack,
                              Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->removeWhere(remove, moveBack), why);
}

bool RecordStore::numberRecords(std::string_view field, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    return report(m_current->numberRecords(field), why);
}

std::vector<std::vector<Value>> RecordStore::readRows(const std::vector<std::string>& fields,
                                                      const std::optional<Condition>& condition) {
    return m_current ? m_current->readRows(fields, condition) : std::vector<std::vector<Value>>{};
}

// ---- Copies ----

struct RecordStore::CopyAsked {
    // False copies only the structure; no rows and no whole-file copy.
    bool withRecords = true;
    std::optional<Condition> condition{};
    std::string orderBy{};
    // Record numbers choosing the rows, and their order, for copyInOrder.
    std::optional<std::vector<std::int64_t>> numbers{};
    std::string numberField{};
    std::vector<Assignment> values{};
    // True keeps the copy from sharing the source's picture home.
    bool standalone = false;
};

Status RecordStore::copyInto(std::string_view target, const CopyAsked& asked) {
    if (!m_current)
        return noCurrentTable();
    if (target.empty())
        return Status::invalidArgument("a table needs a name");
    Table& source = *m_current;
    // Refreshes first, so that fields and layout reflect changes made elsewhere.
    source.refresh();
    detail::TableContent content;
    content.fields = source.fields();
    content.layoutKind = source.layoutKind();
    content.layoutVersion = source.layoutVersion();
    auto hasField = [&](const std::string& name, std::optional<FieldKind> kind) {
        return std::any_of(content.fields.begin(), content.fields.end(), [&](const FieldDef& f) {
            return f.name == name && (!kind || f.kind == *kind);
        });
    };
    // The sort field is checked only when records are copied.
    if (asked.withRecords && !asked.orderBy.empty() && !hasField(asked.orderBy, std::nullopt))
        return Status::invalidArgument(source.name() + ": no field \"" + asked.orderBy + "\"");
    if (!asked.numberField.empty() && !hasField(asked.numberField, FieldKind::Number))
        return Status::invalidArgument(source.name() + ": no number field \"" + asked.numberField +
                                       "\"");
    // A picture is not given this way: it would have to be kept as well.
    for (const auto& [name, value] : asked.values)
        if (!value.kind() || *value.kind() == FieldKind::Bytes || !hasField(name, *value.kind()))
            return Status::invalidArgument(source.name() + ": no text or number field \"" + name +
                                           "\" of the value's kind");
    const Resolver& resolver = m_context->resolver();
    const TableLocation location = resolver.locate(target);
    SqliteTable* embedded = embeddedOf(source);
    // A sealed embedded source passes on its key, so the copy is sealed with it and never shares a
    // picture home.
    if (embedded)
        content.key = embedded->sealKey();

    // The copy shares the source's picture home unless it must stand alone,
    // could not see pictures the source has not committed, or would replace
    // the home itself.
    const PictureKeeping& keeping = source.pictureKeeping();
    const TableLocation home = keeping.ownHome ? source.location() : resolver.locate(keeping.home);
    // Sharing also needs pictures kept apart and a named home; with a key, an open transaction or
    // a target equal to the home, the copy keeps its own pictures.
    const bool share = keeping.apart && !keeping.home.empty() && !asked.standalone &&
                       !source.inTransaction() && !content.key && !(home == location);
    content.picturesApart = keeping.apart;
    if (share)
        content.pictureHome = keeping.ownHome ? source.name() : keeping.home;

    // A whole copy copies the file (or a sealed table's pages) as it stands
    // when that holds what the copy must: the pictures in the records, those
    // of a bank kept whole, or the reference to the home of a copy that
    // shares. Not when the source is inside a write transaction: only its
    // own connection sees the state of its rows, which are then copied one
    // by one.
    const bool whole =
        asked.withRecords && !asked.condition && asked.orderBy.empty() && !asked.numbers;
    // True when pictures stay in the records, when a key is set, or when ownHome and share differ.
    // Example: a source homing its own pictures with no share, or one using another home that the
    // copy shares. False cases, such as an own home the copy would share, copy rows instead.
    const bool fileHoldsIt = !keeping.apart || keeping.ownHome != share || content.key;
    // A whole copy needs an embedded source and target and a source outside a transaction.
    if (whole && fileHoldsIt && embedded && !source.inTransaction() &&
        location.backend == Backend::Embedded) {
        content.wholeCopyOf = embedded;
    } else if (asked.withRecords) {
        content.rowsFrom = &source;
        content.rows = {content.fields, asked.condition, asked.orderBy, std::nullopt};
        content.rows.numbers = asked.numbers;
        content.rows.numberField = asked.numberField;
        content.rows.values = asked.values;
        // When sharing, rows carry picture references instead of the pictures.
        content.rows.pictureReferences = share;
    }
    return detail::writeTableFile(*m_context, location.path, content);
}

bool RecordStore::copyStructure(std::string_view target, Status* why) {
    // Copies only the structure.
    return report(copyInto(target, {.withRecords = false}), why);
}

bool RecordStore::copyRecords(std::string_view target, const std::optional<Condition>& condition,
                              Status* why) {
    return report(copyInto(target, {.condition = condition}), why);
}

bool RecordStore::sortInto(std::string_view target, std::string_view keyField, Status* why) {
    if (keyField.empty())
        return report(Status::invalidArgument("no field to sort by"), why);
    // An empty key field is refused here, before copyInto.
    return report(copyInto(target, {.orderBy = std::string(keyField)}), why);
}

bool RecordStore::copyInOrder(std::string_view target, const std::vector<std::int64_t>& numbers,
                              std::string_view numberField, const std::vector<Assignment>& values,
                              Status* why) {
    return report(
        copyInto(target,
                 {.numbers = numbers, .numberField = std::string(numberField), .values = values}),
        why);
}

bool RecordStore::copyStandalone(std::string_view target, const std::optional<Condition>& condition,
                                 Status* why) {
    // Like copyRecords, but the copy never shares a picture home.
    return report(copyInto(target, {.condition = condition, .standalone = true}), why);
}

bool RecordStore::appendFrom(std::string_view source, const std::optional<Condition>& condition,
                             std::string_view sourcePassword, Status* why) {
    if (!m_current)
        return report(noCurrentTable(), why);
    // As in insertFrom, an open source is used directly, and any other is opened just for this
    // call; no check against the current table is made here.
    if (Table* open = find(source))
        return report(m_current->appendFrom(*open, condition), why);
    Status outcome;
    auto table = openAt(source, sourcePassword, outcome);
    if (table)
        outcome = m_current->appendFrom(*table, condition);
    return report(std::move(outcome), why);
}

// ---- Layout versions ----

bool RecordStore::upgradeTable(std::string_view name, std::string_view kind,
                               std::string_view password, Status* why) {
    // Refused inside a transaction, so the upgrade is never mixed with pending writes.
    if (inTransaction())
        return report(Status::invalidArgument("not inside a transaction"), why);
    const TableLayout* layout = findLayout(m_context->layouts(), kind);
    if (!layout)
        return report(Status::invalidArgument("no layout of kind \"" + std::string(kind) + "\""),
                      why);
    Status outcome;
    // A table of its own, so that the tables open here follow the change as
    // they follow another process's.
    auto table = openAt(name, password, outcome);
    if (!table)
        return report(std::move(outcome), why);
    // A table of another backend is left unchanged and the call reports success.
    if (SqliteTable* embedded = embeddedOf(*table))
        outcome = embedded->upgradeTo(*layout);
    // The open table of that name is refreshed only after a successful upgrade.
    if (Table* open = find(name); open && outcome.ok())
        open->refresh();
    return report(std::move(outcome), why);
}

// ---- Pictures kept apart ----

bool RecordStore::compactPictures(std::string_view name, Status* why) {
    if (inTransaction())
        return report(Status::invalidArgument("not inside a transaction"), why);
    Status outcome;
    // A table of its own, as for an upgrade.
    auto table = openAt(name, {}, outcome);
    if (!table)
        return report(std::move(outcome), why);
    if (SqliteTable* embedded = embeddedOf(*table))
        outcome = embedded->compactPictures(m_context->env().now());
    if (Table* open = find(name); open && outcome.ok())
        open->refresh();
    return report(std::move(outcome), why);
}

// ---- Transactions ----

bool RecordStore::inTransaction() const {
    return m_context->inTransaction();
}

bool RecordStore::begin() {
    // Only the shared flag is raised; a second begin while one runs returns false.
    if (inTransaction())
        return false;
    m_context->setInTransaction(true);
    return true;
}

bool RecordStore::commit(Status* why) {
    if (!inTransaction())
        return report(Status::invalidArgument("no transaction runs"), why);
    // The first failing commit stops the commits: every later table is rolled back instead.
    // Example: A, B, C in turn, with B failing, leave A committed and C rolled back, and B's error
    // is returned. Open tables go in map order, then retired ones.
    m_context->setInTransaction(false);
    Status outcome;
    auto settle = [&](Table& table) {
        if (outcome.ok()) {
            outcome = table.commitTransaction();
        } else {
            table.rollbackTransaction();
        }
    };
    for (auto& [name, table] : m_tables)
        settle(*table);
    for (auto& table : m_retired)
        settle(*table);
    // Dropping the retired tables destroys them now that they are settled.
    m_retired.clear();
    return report(std::move(outcome), why);
}

void RecordStore::rollback() {
    // Does nothing outside a transaction; otherwise every open and retired table is rolled back
    // and the retired ones are dropped.
    if (!inTransaction())
        return;
    m_context->setInTransaction(false);
    for (auto& [name, table] : m_tables)
        table->rollbackTransaction();
    for (auto& table : m_retired)
        table->rollbackTransaction();
    m_retired.clear();
}

}  // namespace store
