// Writing: fields, records, purging, inserting in the middle, moving
// records, numbering, appending from another table, upgrading the layout.
#include <algorithm>
#include <limits>
#include <map>

#include "store/embedded/sqlite_table.h"
#include "store/fault_points.h"
#include "store/store_context.h"

namespace store {

using detail::quoteIdentifier;
using detail::Statement;

std::optional<std::int64_t> SqliteTable::takeNextId() {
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

namespace {

Status notOnARecord(const std::string& table) {
    return Status::invalidArgument(table + ": not on a record");
}

Status doesNotFit(const std::string& table) {
    return Status::invalidArgument(table +
                                   ": a field is missing or a value is of another kind than its "
                                   "field, or there are more values than fields");
}

}  // namespace

Status SqliteTable::writeFields(bool allRecords, const std::vector<Assignment>& assignments) {
    refresh();
    if (assignments.empty())
        return {};
    // Parameter i + 1 is the value of assignment i. Every record already
    // holding the values is left alone: on all records, clearing the
    // answers of a set where most are clear already writes only the others.
    std::string sql = "UPDATE records SET ";
    std::string unchanged;
    std::vector<std::size_t> fieldOf;
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const int index = fieldIndex(assignments[i].first);
        if (index < 0 ||
            assignments[i].second.kind() != m_fields[static_cast<std::size_t>(index)].kind)
            return doesNotFit(m_name);
        fieldOf.push_back(static_cast<std::size_t>(index));
        const std::string column = quoteIdentifier(assignments[i].first);
        const std::string parameter = "?" + std::to_string(i + 1);
        if (i) {
            sql += ", ";
            unchanged += " AND ";
        }
        sql += column + " = " + parameter;
        unchanged += column + " IS " + parameter;
    }
    if (allRecords) {
        sql += " WHERE NOT (" + unchanged + ")";
    } else {
        if (m_where != Where::On || m_lost)
            return notOnARecord(m_name);
        sql += " WHERE rowid = ?" + std::to_string(assignments.size() + 1);
    }
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    std::vector<Value> values;
    for (std::size_t i = 0; i < assignments.size() && write.ok(); ++i) {
        values.push_back(assignments[i].second);
        write.check(toStored(fieldOf[i], values.back()));
    }
    if (!write.ok())
        return write.end();
    Statement& update = statement(sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        update.bind(static_cast<int>(i) + 1, values[i]);
    if (!allRecords)
        update.bindInt64(static_cast<int>(assignments.size()) + 1, m_rowid);
    if (write.check(update.run()) && !allRecords && sqlite3_changes(m_db.get()) != 1) {
        m_lost = true;
        write.fail(Status::notFound(m_name + ": the record was removed meanwhile"));
    }
    update.reset();
    forgetRow();
    m_version = m_context.nextStamp();
    return write.end();
}

// A new record's values: no more than the fields, each of its field's kind.
bool SqliteTable::fitsFields(const std::vector<Value>& values) const {
    if (values.size() > m_fields.size())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].kind() != m_fields[i].kind)
            return false;
    return true;
}

bool SqliteTable::bindNewRecord(Statement& insert, const std::vector<Value>& values) {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        Value value = i < values.size() ? values[i] : Value::emptyOf(m_fields[i].kind);
        if (!toStored(i, value))
            return false;
        insert.bind(static_cast<int>(i) + 1, value);
    }
    return true;
}

Status SqliteTable::appendRecord(const std::vector<Value>& values) {
    refresh();
    if (!fitsFields(values))
        return doesNotFit(m_name);
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    Statement& insert = statement(m_insertSql);
    const bool bound = write.check(bindNewRecord(insert, values));
    if (const auto id = takeNextId())
        insert.bindInt64(static_cast<int>(m_fields.size()) + 1, *id);
    const bool inserted = bound && write.check(insert.run());
    insert.reset();
    m_version = m_context.nextStamp();
    if (inserted) {
        const auto id = sqlite3_last_insert_rowid(m_db.get());
        if (id > maxRowid()) {
            m_rowids.push_back(id);
        } else {
            loadRowids();
        }
    }
    return write.end();
}

void SqliteTable::markDeleted(const std::optional<Condition>& condition) {
    refresh();
    if (!condition) {
        if (m_where == Where::On && !m_lost)
            m_marks.insert(m_rowid);
        return;
    }
    const auto compiled = compile(*condition);
    Statement& select = statement("SELECT rowid FROM records WHERE " + compiled.sql);
    if (!bindCondition(select, compiled, 1))
        return;
    while (select.next())
        m_marks.insert(select.int64At(0));
    select.reset();
}

bool SqliteTable::noteRemovedIds(std::int64_t highestRemoved) {
    // PRAGMA takes no parameters; the value is a number we computed, not data.
    const std::string sql = "PRAGMA user_version = " + std::to_string(highestRemoved);
    Statement& current = statement("SELECT user_version FROM pragma_user_version");
    const std::int64_t stored = current.next() ? current.int64At(0) : 0;
    current.reset();
    if (stored >= highestRemoved)
        return true;
    return detail::exec(m_db.get(), sql.c_str());
}

Status SqliteTable::purge() {
    refresh();
    if (m_marks.empty())
        return {};
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    Statement& remove = statement("DELETE FROM records WHERE rowid = ?");
    for (auto id : m_marks) {
        remove.bindInt64(1, id);
        if (!write.check(remove.run()))
            break;
        remove.reset();
    }
    remove.reset();
    if (write.ok())
        write.check(noteRemovedIds(*m_marks.rbegin()));
    if (Status outcome = write.end(); !outcome.ok())
        return outcome;
    std::erase_if(m_rowids, [&](std::int64_t id) { return m_marks.count(id) != 0; });
    // A purged current record hands the position to the record after it.
    m_marks.clear();
    forgetRow();
    m_version = m_context.nextStamp();
    if (m_where == Where::On && !m_lost &&
        !std::binary_search(m_rowids.begin(), m_rowids.end(), m_rowid))
        placeAtIndex(static_cast<std::int64_t>(successorIndex()));
    return {};
}

Status SqliteTable::appendFrom(Table& source, const std::optional<Condition>& condition) {
    refresh();
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    RowQuery query{m_fields, condition, {}, std::nullopt};
    // Appending a table to itself must stop at the records it had.
    if (&source == this)
        query.firstRecords = static_cast<std::int64_t>(m_rowids.size());
    query.pictureReferences = sharesHomeWith(source);
    Statement& insert = statement(m_insertSql);
    detail::InsertSink sink(m_db.get(), insert, nullptr,
                            [&](std::vector<Value>& values, Status& why) {
                                return takeArriving(source, query.pictureReferences, values, why);
                            });
    if (Status copied = source.streamRows(query, sink); !copied.ok())
        write.fail(std::move(copied));
    insert.reset();
    Status outcome = write.end();
    loadRowids();
    return outcome;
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
constexpr std::int64_t kHighestId = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLowestId = std::numeric_limits<std::int32_t>::min();
}  // namespace

// refresh() looked at the file before we held its write lock; another
// process may have committed in between.
bool SqliteTable::catchUpUnderLock() {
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

std::optional<std::int64_t> SqliteTable::singleNumber(const std::string& sql) {
    Statement& query = statement(sql);
    std::optional<std::int64_t> result;
    if (query.next())
        result = query.int64At(0);
    query.reset();
    return result;
}

std::optional<std::int64_t> SqliteTable::highestIdEverUsed() {
    return singleNumber(
        "SELECT max(ifnull((SELECT max(rowid) FROM records), 0), "
        "(SELECT user_version FROM pragma_user_version))");
}

std::optional<std::int64_t> SqliteTable::lowestIdEverUsed() {
    // Ids start at 1 in files that never had records moved in front, whose
    // application_id is 0; treating 0 as used costs one id and nothing else.
    return singleNumber(
        "SELECT min(ifnull((SELECT min(rowid) FROM records), 0), "
        "(SELECT application_id FROM pragma_application_id), 0)");
}

bool SqliteTable::noteLowestId(std::int64_t lowest) {
    // PRAGMA takes no parameters; the value is a number we computed, not data.
    const std::string sql = "PRAGMA application_id = " + std::to_string(lowest);
    return detail::exec(m_db.get(), sql.c_str());
}

bool SqliteTable::moveRows(WriteScope& write, const Moves& moves) {
    Statement& move = statement("UPDATE records SET rowid = ? WHERE rowid = ?");
    for (const auto& [from, to] : moves) {
        if (!write.reach(points::kMove))
            return false;
        move.bindInt64(1, to);
        move.bindInt64(2, from);
        if (!write.check(move.run()))
            return false;
        if (sqlite3_changes(m_db.get()) != 1)
            return write.fail(Status::corruption(m_name + ": a record to move was not there"));
        move.reset();
    }
    return true;
}

namespace {
Status idsUsedUp(const std::string& table) {
    return Status::ioError(table + ": the ids this file can hold are used up");
}
}  // namespace

std::optional<std::int64_t> SqliteTable::makeRoom(WriteScope& write, std::int64_t after,
                                                  std::int64_t count, Moves& moves) {
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    after = std::clamp<std::int64_t>(after, 0, size);
    const std::int64_t head = after;
    const std::int64_t tail = size - after;
    const auto high = highestIdEverUsed();
    const auto low = lowestIdEverUsed();
    if (!write.check(high && low))
        return std::nullopt;
    if (count < 0) {
        write.fail(Status::invalidArgument(m_name + ": a negative number of records"));
        return std::nullopt;
    }
    if (count == 0)
        return *high + 1;
    const bool tailFits = *high + count + tail <= kHighestId;
    const bool headFits = *low - (head + count) >= kLowestId;
    if (!tailFits && !headFits) {
        write.fail(idsUsedUp(m_name));
        return std::nullopt;
    }
    const bool moveTail = tailFits && (tail <= head || !headFits);
    if (moveTail) {
        for (std::int64_t i = 0; i < tail; ++i)
            moves.emplace_back(m_rowids[static_cast<std::size_t>(after + i)],
                               *high + count + 1 + i);
        if (!moveRows(write, moves) || (tail > 0 && !write.check(noteRemovedIds(m_rowids.back()))))
            return std::nullopt;
        return *high + 1;
    }
    const std::int64_t base = *low - (head + count);
    for (std::int64_t i = 0; i < head; ++i)
        moves.emplace_back(m_rowids[static_cast<std::size_t>(i)], base + i);
    if (!moveRows(write, moves) ||
        (head > 0 && !write.check(noteRemovedIds(m_rowids[static_cast<std::size_t>(head - 1)]))) ||
        !write.check(noteLowestId(base)))
        return std::nullopt;
    return base + head;
}

// The position keeps its record under its new id; a removed record hands it
// to the nearest record that followed it, as purge() does.
Status SqliteTable::endMovingWrite(WriteScope& write, const std::vector<std::int64_t>& before,
                                   const Moves& moves) {
    m_nextId.reset();
    m_version = m_context.nextStamp();
    if (Status outcome = write.end(); !outcome.ok())
        return outcome;
    loadRowids();
    followMoves(before, moves);
    return {};
}

void SqliteTable::followMoves(const std::vector<std::int64_t>& before, const Moves& moves) {
    m_marks.clear();
    forgetRow();
    m_version = m_context.nextStamp();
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

Status SqliteTable::insertRecord(std::int64_t after, const std::vector<Value>& values) {
    refresh();
    if (!fitsFields(values))
        return doesNotFit(m_name);
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    write.check(catchUpUnderLock());
    const auto before = m_rowids;
    Moves moves;
    const auto id = write.ok() ? makeRoom(write, after, 1, moves) : std::nullopt;
    if (id && write.reach(points::kInsert)) {
        Statement& insert = statement(m_insertSql);
        if (write.check(bindNewRecord(insert, values))) {
            insert.bindInt64(static_cast<int>(m_fields.size()) + 1, *id);
            write.check(insert.run());
        }
        insert.reset();
    }
    return endMovingWrite(write, before, moves);
}

Status SqliteTable::insertFrom(std::int64_t after, Table& source,
                               const std::optional<Condition>& condition) {
    if (&source == this)
        return Status::invalidArgument(m_name + ": cannot insert a table into itself");
    refresh();
    const std::int64_t count = source.countWhere(condition);
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    write.check(catchUpUnderLock());
    const auto before = m_rowids;
    Moves moves;
    const auto first = write.ok() ? makeRoom(write, after, count, moves) : std::nullopt;
    if (first && count > 0) {
        std::int64_t next = *first;
        const std::int64_t end = *first + count;
        // More records than we made room for would land out of place.
        auto idFor = [&]() -> std::optional<std::int64_t> {
            if (next == end) {
                write.fail(Status::ioError(m_name + ": more records came than were counted"));
                return std::nullopt;
            }
            if (!write.reach(points::kInsert))
                return std::nullopt;
            return next++;
        };
        RowQuery query{m_fields, condition, {}, std::nullopt};
        query.pictureReferences = sharesHomeWith(source);
        Statement& insert = statement(m_insertSql);
        detail::InsertSink sink(
            m_db.get(), insert, idFor, [&](std::vector<Value>& values, Status& why) {
                return takeArriving(source, query.pictureReferences, values, why);
            });
        if (Status copied = source.streamRows(query, sink); !copied.ok())
            write.fail(std::move(copied));
        insert.reset();
    }
    return endMovingWrite(write, before, moves);
}

Status SqliteTable::removeWhere(const Condition& remove, const std::optional<Condition>& moveBack) {
    refresh();
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    write.check(catchUpUnderLock());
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

    if (write.ok()) {
        const auto compiled = compile(remove);
        const auto highestRemoved =
            single("SELECT max(rowid) FROM records WHERE " + compiled.sql, compiled, {});
        if (highestRemoved) {
            Statement& erase = statement("DELETE FROM records WHERE " + compiled.sql);
            if (write.reach(points::kRemove))
                write.check(bindCondition(erase, compiled, 1) && erase.run() &&
                            noteRemovedIds(*highestRemoved));
            erase.reset();
        }
    }
    if (write.ok() && moveBack) {
        // The records to send back are in place already unless one of them
        // comes before a record that stays in front; from the first such one
        // on, every record to send back moves behind the last record. Its
        // record numbers are those after the removal.
        write.check(loadRowids());
        const auto compiled = compile(*moveBack);
        const std::string goesBack = "ifnull((" + compiled.sql + "), 0)";
        const auto lastInFront =
            single("SELECT max(rowid) FROM records WHERE NOT " + goesBack, compiled, {});
        const auto firstOutOfPlace =
            lastInFront ? single("SELECT min(rowid) FROM records WHERE rowid < ? AND " + goesBack,
                                 compiled, *lastInFront)
                        : std::nullopt;
        if (firstOutOfPlace) {
            std::vector<std::int64_t> ids;
            Statement& select = statement("SELECT rowid FROM records WHERE rowid >= ? AND " +
                                          goesBack + " ORDER BY rowid");
            select.bindInt64(1, *firstOutOfPlace);
            const bool listed = bindCondition(select, compiled, 2);
            int rc = SQLITE_DONE;
            while (listed && (rc = sqlite3_step(select.get())) == SQLITE_ROW)
                ids.push_back(select.int64At(0));
            write.check(listed && rc == SQLITE_DONE);
            select.reset();
            const auto high = write.ok() ? highestIdEverUsed() : std::nullopt;
            if (!high) {
                write.check(false);
            } else if (*high + static_cast<std::int64_t>(ids.size()) > kHighestId) {
                write.fail(idsUsedUp(m_name));
            } else {
                for (std::size_t i = 0; i < ids.size(); ++i)
                    moves.emplace_back(ids[i], *high + 1 + static_cast<std::int64_t>(i));
                if (moveRows(write, moves))
                    write.check(noteRemovedIds(ids.back()));
            }
        }
    }
    return endMovingWrite(write, before, moves);
}

Status SqliteTable::numberRecords(std::string_view field) {
    refresh();
    const int index = fieldIndex(field);
    if (index < 0 || m_fields[static_cast<std::size_t>(index)].kind != FieldKind::Number)
        return Status::invalidArgument(m_name + ": no number field \"" + std::string(field) + "\"");
    // Records whose number is right already are left alone: rewriting a row
    // reads all of it (in a table of today's layout, its picture too). One
    // pass over the numbers finds the others; numbering every record in SQL
    // (a window over the table) costs more than the writes themselves.
    const std::string column = quoteIdentifier(field);
    WriteScope write(*this);
    if (!write.ok())
        return write.end();
    if (write.reach(points::kNumber)) {
        std::vector<std::pair<std::int64_t, std::int64_t>> wrong;  // id, number
        {
            Statement numbers(m_db.get(),
                              "SELECT rowid, " + column + " FROM records ORDER BY rowid");
            std::int64_t number = 0;
            int rc = SQLITE_DONE;
            while (numbers.valid() && (rc = sqlite3_step(numbers.get())) == SQLITE_ROW) {
                ++number;
                const int type = sqlite3_column_type(numbers.get(), 1);
                if ((type != SQLITE_INTEGER && type != SQLITE_FLOAT) ||
                    sqlite3_column_double(numbers.get(), 1) != static_cast<double>(number))
                    wrong.emplace_back(numbers.int64At(0), number);
            }
            write.check(numbers.valid() && rc == SQLITE_DONE);
        }
        Statement& renumber = statement("UPDATE records SET " + column + " = ? WHERE rowid = ?");
        for (const auto& [id, number] : wrong) {
            renumber.bindInt64(1, number);
            renumber.bindInt64(2, id);
            if (!write.check(renumber.run()))
                break;
            renumber.reset();
        }
        renumber.reset();
    }
    forgetRow();
    m_version = m_context.nextStamp();
    return write.end();
}

// ---- Upgrading the layout ----

Status SqliteTable::upgradeTo(const TableLayout& layout) {
    refresh();
    const std::string subject = path().string();
    if (!m_layoutKind.empty() && m_layoutKind != layout.kind)
        return Status::invalidArgument(subject + ": a table of kind \"" + m_layoutKind +
                                       "\", not \"" + layout.kind + "\"");
    if (m_layoutVersion > layout.version)
        return Status::newerLayout(subject + ": its layout is newer than the one asked for");
    const bool takePicturesOut = layout.picturesApart && !m_keeping.apart;
    if (m_layoutVersion == layout.version && !takePicturesOut)
        return {};
    // Layouts only grow at their end: the table's fields come first.
    if (m_fields.size() > layout.fields.size() ||
        !std::equal(m_fields.begin(), m_fields.end(), layout.fields.begin()))
        return Status::invalidArgument(subject + ": its fields are not those a table of kind \"" +
                                       layout.kind + "\" starts with");
    const std::vector<FieldDef> missing(
        layout.fields.begin() + static_cast<std::ptrdiff_t>(m_fields.size()), layout.fields.end());
    WriteScope write(*this);
    for (const auto& field : missing) {
        if (!write.reach(points::kUpgrade))
            break;
        // ALTER TABLE takes no parameters: the name is quoted and the default
        // is a constant of its kind.
        const std::string add = "ALTER TABLE records ADD COLUMN " + detail::columnDefinition(field);
        if (!write.check(detail::exec(m_db.get(), add.c_str())))
            break;
        for (const auto& [name, value] : layout.initialValues) {
            if (name != field.name || value.kind() != field.kind)
                continue;
            Statement fill(m_db.get(),
                           "UPDATE records SET " + quoteIdentifier(field.name) + " = ?");
            fill.bind(1, value);
            write.check(fill.run());
        }
    }
    if (takePicturesOut && write.ok())
        movePicturesApart(write);
    if (write.reach(points::kUpgrade))
        write.check(detail::recordLayout(m_db.get(), layout.kind, layout.version));
    forgetRow();
    m_version = m_context.nextStamp();
    if (Status outcome = write.end(); !outcome.ok())
        return outcome;
    reload();
    return {};
}

}  // namespace store
