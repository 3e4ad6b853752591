/*
 * Creates, reads and maintains the picture tables of an SQLite file. The free functions make the
 * tables and record or read the file's home name. PictureTable prepares four statements once
 * against one schema, then binds, steps and resets them on each call, so one object serves
 * repeated lookups on a connection. compactPictureTable is a two-pass sweep: pictures found
 * unreferenced get a time mark, a later run removes those marked long enough ago, and a picture
 * referenced again in between loses its mark.
 */
#include "store/embedded/picture_table.h"

namespace store::detail {

namespace {

// Qualified by schema, so a PictureTable can work on an attached database as well as on main.
std::string pictures(std::string_view schema) {
    return quoteIdentifier(schema) + "." + quoteIdentifier(kPicturesTable);
}

std::string unreferenced(std::string_view schema) {
    return quoteIdentifier(schema) + "." + quoteIdentifier(kUnreferencedPicturesTable);
}

// Every reference a record of the main database holds, as a subquery.
std::string referenced(const std::vector<std::string>& byteFields) {
    std::string sql;
    for (const auto& field : byteFields) {
        if (!sql.empty())
            sql += " UNION ";
        sql += "SELECT " + quoteIdentifier(field) + " FROM records";
    }
    // With no byte fields, a query of no rows stands in: IN over it is false for every hash, so
    // unmarking removes nothing and every picture counts as unreferenced.
    return sql.empty() ? "SELECT NULL WHERE 0" : sql;
}

}  // namespace

std::optional<bool> hasTable(sqlite3* db, std::string_view name) {
    Statement count(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    count.bind(1, Value(std::string(name)));
    // No row from a count means the query itself failed.
    if (!count.next())
        return std::nullopt;
    return count.int64At(0) > 0;
}

bool createPictureTables(sqlite3* db) {
    const std::string sql = "CREATE TABLE IF NOT EXISTS " + pictures("main") +
                            "(hash BLOB PRIMARY KEY NOT NULL, bytes BLOB NOT NULL);"
                            "CREATE TABLE IF NOT EXISTS " +
                            unreferenced("main") +
                            "(hash BLOB PRIMARY KEY NOT NULL, since INTEGER NOT NULL);";
    return exec(db, sql.c_str());
}

bool recordPictureHome(sqlite3* db, std::string_view home) {
    const std::string table = quoteIdentifier(kPictureSourceTable);
    // The DELETE keeps at most one name: recording again replaces the old one.
    const std::string sql =
        "CREATE TABLE IF NOT EXISTS " + table + "(name TEXT NOT NULL); DELETE FROM " + table + ";";
    if (!exec(db, sql.c_str()))
        return false;
    Statement insert(db, "INSERT INTO " + table + "(name) VALUES (?)");
    insert.bind(1, Value(std::string(home)));
    return insert.run();
}

std::optional<std::string> readPictureHome(sqlite3* db) {
    const auto has = hasTable(db, kPictureSourceTable);
    if (!has)
        return std::nullopt;
    // No table means no recorded home, so the file is its own home.
    if (!*has)
        return std::string();
    Statement name(db, "SELECT name FROM " + quoteIdentifier(kPictureSourceTable) + " LIMIT 1");
    if (!name.valid())
        return std::nullopt;
    return name.next() ? name.valueAt(0, FieldKind::Text).text() : std::string();
}

// ON CONFLICT DO NOTHING lets put succeed on a reference already kept, leaving the stored bytes as
// they were.
PictureTable::PictureTable(sqlite3* db, std::string_view schema)
    : m_find(db, "SELECT bytes FROM " + pictures(schema) + " WHERE hash = ?"),
      m_holds(db, "SELECT 1 FROM " + pictures(schema) + " WHERE hash = ?"),
      m_put(db, "INSERT INTO " + pictures(schema) +
                    "(hash, bytes) VALUES (?, ?) ON CONFLICT(hash) DO NOTHING"),
      m_unmark(db, "DELETE FROM " + unreferenced(schema) + " WHERE hash = ?") {}

std::optional<Bytes> PictureTable::find(const Bytes& reference) {
    m_find.bind(1, Value(reference));
    std::optional<Bytes> bytes;
    if (m_find.next())
        bytes = m_find.valueAt(0, FieldKind::Bytes).bytes();
    // A statement left on a row would hold the file's read lock.
    m_find.reset();
    return bytes;
}

bool PictureTable::holds(const Bytes& reference) {
    m_holds.bind(1, Value(reference));
    const bool held = m_holds.next();
    m_holds.reset();
    return held;
}

bool PictureTable::put(const Bytes& reference, const Bytes& bytes) {
    m_put.bind(1, Value(reference));
    m_put.bind(2, Value(bytes));
    const bool kept = m_put.run();
    m_put.reset();
    // Storing also clears any compaction mark, so a later compaction does not sweep the picture by
    // an older mark.
    return kept && noteReferenced(reference);
}

bool PictureTable::noteReferenced(const Bytes& reference) {
    m_unmark.bind(1, Value(reference));
    const bool unmarked = m_unmark.run();
    m_unmark.reset();
    return unmarked;
}

// The order matters: unmarking comes first, so a referenced picture is never removed, and marking
// comes last, so fresh marks dated `now` escape this run's removal. For example, with now = 1000
// and removeMarkedBy = 900, a picture marked at 850 goes, one marked at 950 stays, and one newly
// unreferenced gets 1000.
std::optional<std::int64_t> compactPictureTable(sqlite3* db,
                                                const std::vector<std::string>& byteFields,
                                                std::int64_t now, std::int64_t removeMarkedBy) {
    const std::string marks = unreferenced("main");
    const std::string inUse = referenced(byteFields);
    Statement unmark(db, "DELETE FROM " + marks + " WHERE hash IN (" + inUse + ")");
    Statement remove(db, "DELETE FROM " + pictures("main") + " WHERE hash IN (SELECT hash FROM " +
                             marks + " WHERE since <= ?)");
    Statement forget(db, "DELETE FROM " + marks + " WHERE since <= ?");
    Statement mark(db, "INSERT INTO " + marks + "(hash, since) SELECT hash, ? FROM " +
                           pictures("main") + " WHERE hash NOT IN (" + inUse +
                           ") ON CONFLICT(hash) DO NOTHING");
    if (!unmark.run())
        return std::nullopt;
    remove.bindInt64(1, removeMarkedBy);
    if (!remove.run())
        return std::nullopt;
    // Read right after the removal, so the count covers only that DELETE.
    const std::int64_t removed = sqlite3_changes(db);
    // Drops the marks of the pictures just removed, by the same bound.
    forget.bindInt64(1, removeMarkedBy);
    mark.bindInt64(1, now);
    if (!forget.run() || !mark.run())
        return std::nullopt;
    return removed;
}

}  // namespace store::detail
