// Counting, positioning and reading; copies out of a table.
#include <algorithm>
#include <limits>

#include "store/embedded/sqlite_table.h"
#include "store/fault_points.h"
#include "store/store_context.h"

namespace store {

using detail::quoteIdentifier;
using detail::Statement;

// ---- Positioning ----

std::size_t SqliteTable::successorIndex() const {
    // m_rowids is sorted, so this is the current id's index when it is still listed, or else the
    // index of the next higher id. With ids {3, 7, 9}, id 7 gives 1 and a lost id 8 gives 2.
    return static_cast<std::size_t>(std::lower_bound(m_rowids.begin(), m_rowids.end(), m_rowid) -
                                    m_rowids.begin());
}

// Any index below 0 means Before and any at or past the size means After. Every move drops the
// cached row and the lost flag, and sets the flag readField uses to skip one refresh.
void SqliteTable::placeAtIndex(std::int64_t index) {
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

std::int64_t SqliteTable::recordCount() {
    refresh();
    return static_cast<std::int64_t>(m_rowids.size());
}

// A failed bind or step returns 0, the same as no match.
std::int64_t SqliteTable::countWhere(const std::optional<Condition>& condition) {
    refresh();
    if (!condition)
        return static_cast<std::int64_t>(m_rowids.size());
    const auto compiled = compile(*condition);
    Statement& count = statement("SELECT count(*) FROM records WHERE " + compiled.sql);
    if (!bindCondition(count, compiled, 1) || !count.next())
        return 0;
    const auto result = count.int64At(0);
    count.reset();
    return result;
}

// All the counts come from one pass over the records, one FILTER per condition.
std::vector<std::int64_t> SqliteTable::countEach(const std::vector<Condition>& conditions) {
    refresh();
    std::vector<std::int64_t> counts(conditions.size(), 0);
    if (conditions.empty())
        return counts;
    std::string sql = "SELECT ";
    std::vector<detail::CompiledCondition> compiled;
    for (const auto& condition : conditions) {
        compiled.push_back(compile(condition));
        // A filter is tested as a WHERE clause is, stopping at the first
        // part that fails; a sum of the condition's value would work out
        // every part of it for every record.
        sql += (compiled.size() > 1 ? ", " : "") + std::string("count(*) FILTER (WHERE ") +
               compiled.back().sql + ")";
    }
    Statement& count = statement(sql + " FROM records");
    int index = 1;
    for (const auto& each : compiled) {
        bindCondition(count, each, index);
        // Parameters are numbered on across conditions: conditions with 2 and 1 parameters bind
        // from 1 and from 3.
        index += static_cast<int>(each.params.size());
    }
    // If the step fails, every count stays 0.
    if (count.next())
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] = count.int64At(static_cast<int>(i));
    count.reset();
    return counts;
}

void SqliteTable::goFirst() {
    refresh();
    // Both branches give index 0; on an empty table 0 is not below the size, so the position
    // becomes After.
    placeAtIndex(m_rowids.empty() ? static_cast<std::int64_t>(m_rowids.size()) : 0);
}

void SqliteTable::goLast() {
    refresh();
    // An empty table gives index 0, which is After; otherwise the last index.
    placeAtIndex(static_cast<std::int64_t>(m_rowids.size()) - (m_rowids.empty() ? 0 : 1));
}

void SqliteTable::skip(std::int64_t count) {
    refresh();
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    std::int64_t index;
    switch (m_where) {
        case Where::Before:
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
                index += count > 0 ? count - 1 : count;
            } else {
                index += count;
            }
            break;
    }
    // Overshooting either end stops one step beyond it, at Before or After, never further.
    placeAtIndex(std::clamp<std::int64_t>(index, -1, size));
}

bool SqliteTable::goTo(std::int64_t number) {
    refresh();
    const auto size = static_cast<std::int64_t>(m_rowids.size());
    // Numbers are 1-based: 0 or below lands Before and size + 1 or above lands After, and both
    // return false.
    placeAtIndex(std::clamp<std::int64_t>(number - 1, -1, size));
    return number >= 1 && number <= size;
}

std::int64_t SqliteTable::recordNumber() {
    refresh();
    switch (m_where) {
        case Where::Before:
            return 0;
        case Where::After:
            return static_cast<std::int64_t>(m_rowids.size()) + 1;
        case Where::On:
        default:
            // A lost record reports the number of the record that followed it.
            return static_cast<std::int64_t>(successorIndex()) + 1;
    }
}

bool SqliteTable::atBeginning() {
    refresh();
    // An empty table is at its beginning wherever the position says it is.
    return m_where == Where::Before || m_rowids.empty();
}

bool SqliteTable::atEnd() {
    refresh();
    return m_where == Where::After || m_rowids.empty() ||
           (m_where == Where::On && successorIndex() >= m_rowids.size());
}

// The search starts at the current id itself, so a current record that matches is found again.
// From Before it starts below every id; from After it returns false without moving; with no match
// it ends at After.
bool SqliteTable::findNext(const Condition& condition) {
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
            fromRowid = m_rowid;  // a lost record's successor is the next id above it
            break;
    }
    const auto compiled = compile(condition);
    Statement& find = statement("SELECT rowid FROM records WHERE rowid >= ? AND " + compiled.sql +
                                " ORDER BY rowid LIMIT 1");
    find.bindInt64(1, fromRowid);
    std::optional<std::int64_t> found;
    if (bindCondition(find, compiled, 2) && find.next())
        found = find.int64At(0);
    find.reset();
    if (!found) {
        placeAtIndex(static_cast<std::int64_t>(m_rowids.size()));
        return false;
    }
    // The found id is placed by its index in m_rowids, which is reloaded once if it does not list
    // the id.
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

const std::vector<Value>* SqliteTable::currentRow() {
    // The row is read once per position and cached in m_row; placeAtIndex and forgetRow drop it.
    if (m_where != Where::On || m_lost)
        return nullptr;
    if (m_row)
        return &*m_row;
    Statement& select = statement(m_selectRowSql);
    select.bindInt64(1, m_rowid);
    // No row means the id is gone from the file; the position stays but is marked lost.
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

Value SqliteTable::readField(std::string_view field) {
    // The first read of a record refreshes, unless the move that reached it
    // just did: a plain table's row then comes straight from the file anyway.
    // A sealed table's rows live in memory, so it always looks at its file.
    if (!m_row && (m_key || !m_movedSinceRefresh))
        refresh();
    m_movedSinceRefresh = false;
    const int index = fieldIndex(field);
    // An unknown field reads as a default Value; a known field off a record reads as that field
    // kind's empty value.
    if (index < 0)
        return {};
    const auto at = static_cast<std::size_t>(index);
    const auto* row = currentRow();
    if (!row)
        return Value::emptyOf(m_fields[at].kind);
    // Inline fields come back as stored; pictures kept apart are read through their references.
    return asRead(at, (*row)[at]);
}

bool SqliteTable::onRecord() {
    refresh();
    return m_where == Where::On && !m_lost;
}

std::vector<std::vector<Value>> SqliteTable::readRows(const std::vector<std::string>& fields,
                                                      const std::optional<Condition>& condition) {
    refresh();
    std::vector<int> columnOf;
    std::vector<int> fieldOf;
    std::string select = "SELECT ";
    int selected = 0;
    // Unknown names keep their slot in every row, as a default Value, and are left out of the
    // SELECT.
    for (const auto& name : fields) {
        const int index = fieldIndex(name);
        fieldOf.push_back(index);
        if (index < 0) {
            columnOf.push_back(-1);
            continue;
        }
        select += (selected ? ", " : "") + quoteIdentifier(name);
        columnOf.push_back(selected++);
    }
    // With no known field the query still selects one column, so there is still one row per
    // record.
    if (!selected)
        select += "NULL";
    select += " FROM records";
    std::optional<detail::CompiledCondition> compiled;
    if (condition) {
        compiled = compile(*condition);
        select += " WHERE " + compiled->sql;
    }
    std::vector<std::vector<Value>> rows;
    // This statement is built for the call rather than taken from the cache, and it is gone when
    // the call returns.
    Statement rowsOf(m_db.get(), select + " ORDER BY rowid");
    // A statement that fails to prepare or bind gives no rows at all.
    if (!rowsOf.valid() || (compiled && !bindCondition(rowsOf, *compiled, 1)))
        return rows;
    while (rowsOf.next()) {
        std::vector<Value> row;
        row.reserve(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (columnOf[i] < 0) {
                row.emplace_back();
                continue;
            }
            const auto field = static_cast<std::size_t>(fieldOf[i]);
            row.push_back(asRead(field, rowsOf.valueAt(columnOf[i], m_fields[field].kind)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- Copies ----

Status SqliteTable::streamRows(const RowQuery& query, RowSink& sink) {
    refresh();
    const std::string subject = path().string();
    // Field i of the query takes column sourceColumn[i] (our field
    // sourceField[i]), or stays empty.
    std::vector<int> sourceColumn;
    std::vector<int> sourceField;
    std::string select = "SELECT ";
    int selected = 0;
    for (const auto& field : query.fields) {
        const int index = fieldIndex(field.name);
        sourceField.push_back(index);
        if (index < 0) {
            sourceColumn.push_back(-1);
            continue;
        }
        if (selected)
            select += ", ";
        select += quoteIdentifier(field.name);
        sourceColumn.push_back(selected++);
    }
    std::optional<std::size_t> numbered;
    std::vector<std::pair<std::size_t, Value>> given;
    for (std::size_t i = 0; i < query.fields.size(); ++i) {
        // The numbering field is used only when its name matches and its kind is Number.
        if (!query.numberField.empty() && query.fields[i].name == query.numberField &&
            query.fields[i].kind == FieldKind::Number)
            numbered = i;
        for (const auto& [name, value] : query.values)
            if (name == query.fields[i].name && value.kind() == query.fields[i].kind)
                given.emplace_back(i, value);
    }
    if (!selected)
        select += "NULL";
    // WHERE 1 lets each later part join with AND, whether or not a condition came first.
    std::string filter = " FROM records WHERE 1";
    std::optional<detail::CompiledCondition> compiled;
    if (query.condition) {
        compiled = compile(*query.condition);
        filter += " AND " + compiled->sql;
    }
    std::optional<std::int64_t> lastRowid;
    if (query.firstRecords) {
        // The count is clamped to the table's size. With ids {4, 8, 15} and firstRecords 2, the
        // filter is rowid <= 8; a count of 0 uses the lowest int64, so no record passes.
        const auto count = std::clamp<std::int64_t>(*query.firstRecords, 0,
                                                    static_cast<std::int64_t>(m_rowids.size()));
        lastRowid = count > 0 ? m_rowids[static_cast<std::size_t>(count - 1)]
                              : std::numeric_limits<std::int64_t>::min();
        filter += " AND rowid <= ?";
    }
    // The filter's parameters: the condition's, then the last rowid.
    auto bindFilter = [&](Statement& statement, int firstIndex) {
        // The condition's parameters come first; the rowid bound follows them.
        if (compiled && !bindCondition(statement, *compiled, firstIndex))
            return false;
        if (lastRowid)
            statement.bindInt64(
                firstIndex + (compiled ? static_cast<int>(compiled->params.size()) : 0),
                *lastRowid);
        return statement.valid();
    };

    std::vector<Value> values(query.fields.size());
    std::int64_t position = 0;
    // position counts the rows handed to the sink, so the numbering field reads 1, 2, 3 in sink
    // order, whatever the records' own numbers are.
    auto takeRow = [&](const Statement& row) {
        for (std::size_t i = 0; i < query.fields.size(); ++i) {
            if (sourceColumn[i] < 0) {
                values[i] = Value::emptyOf(query.fields[i].kind);
                continue;
            }
            values[i] = row.valueAt(sourceColumn[i], query.fields[i].kind);
            // With pictureReferences set, references pass to the sink unresolved.
            if (!query.pictureReferences)
                values[i] = asRead(static_cast<std::size_t>(sourceField[i]), std::move(values[i]));
        }
        ++position;
        if (numbered)
            values[*numbered] = Value(static_cast<double>(position));
        for (const auto& [i, value] : given)
            values[i] = value;
        return sink.take(values);
    };
    auto sinkFailure = [&] {
        Status why = sink.status();
        // A sink that stops without a status of its own is reported as an I/O error.
        return why.ok() ? Status::ioError(subject + ": the copy stopped") : why;
    };

    // Statements here are not cached: a copy runs once and must not keep a
    // reader open afterwards.
    if (query.numbers) {
        Statement row(m_db.get(), select + " FROM records WHERE rowid = ?");
        const auto count = static_cast<std::int64_t>(m_rowids.size());
        // The list of numbers is taken in its own order; condition, firstRecords and orderBy play
        // no part. A bad number stops the copy after the earlier rows have already reached the
        // sink.
        for (const auto number : *query.numbers) {
            if (number < 1 || number > count)
                return Status::invalidArgument(subject + ": no record " + std::to_string(number));
            row.bindInt64(1, m_rowids[static_cast<std::size_t>(number - 1)]);
            if (!row.next())
                return detail::sqliteStatus(m_db.get(), subject);
            if (!takeRow(row))
                return sinkFailure();
            row.reset();
        }
        return {};
    }
    if (query.orderBy.empty()) {
        Statement rows(m_db.get(), select + filter + " ORDER BY rowid");
        if (!bindFilter(rows, 1))
            return detail::sqliteStatus(m_db.get(), subject);
        int rc;
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW)
            if (!takeRow(rows))
                return sinkFailure();
        return rc == SQLITE_DONE ? Status() : detail::sqliteStatus(m_db.get(), subject);
    }

    // Sort the ids, not the records: sorting whole records would drag every
    // picture through the sorter.
    if (fieldIndex(query.orderBy) < 0)
        return Status::invalidArgument(subject + ": no field \"" + query.orderBy + "\" to sort by");
    std::vector<std::int64_t> order;
    {
        // Records with equal sort values keep their id order.
        Statement ids(m_db.get(), "SELECT rowid" + filter + " ORDER BY " +
                                      quoteIdentifier(query.orderBy) + ", rowid");
        if (!bindFilter(ids, 1))
            return detail::sqliteStatus(m_db.get(), subject);
        int rc;
        while ((rc = sqlite3_step(ids.get())) == SQLITE_ROW)
            order.push_back(ids.int64At(0));
        if (rc != SQLITE_DONE)
            return detail::sqliteStatus(m_db.get(), subject);
    }
    // Each id's row is fetched one at a time in sorted order, so only ids pass through the sort.
    Statement row(m_db.get(), select + " FROM records WHERE rowid = ?");
    for (auto id : order) {
        row.bindInt64(1, id);
        if (!row.next())
            return detail::sqliteStatus(m_db.get(), subject);
        if (!takeRow(row))
            return sinkFailure();
        row.reset();
    }
    return {};
}

// All or nothing: any number outside 1..count makes the whole result nullopt.
std::optional<std::vector<std::int64_t>> SqliteTable::idsOf(
    const std::vector<std::int64_t>& numbers) {
    refresh();
    std::vector<std::int64_t> ids;
    ids.reserve(numbers.size());
    const auto count = static_cast<std::int64_t>(m_rowids.size());
    for (const auto number : numbers) {
        if (number < 1 || number > count)
            return std::nullopt;
        ids.push_back(m_rowids[static_cast<std::size_t>(number - 1)]);
    }
    return ids;
}

Status SqliteTable::copyFileTo(int destination) {
    refresh();
    // Reading the schema inside BEGIN takes the shared lock and settles any
    // journal a crashed writer left behind. The bytes are read through the
    // connection's own handle: a handle of ours, closed, would drop that lock.
    if (!detail::exec(m_db.get(), "BEGIN; SELECT count(*) FROM sqlite_master;"))
        return detail::sqliteStatus(m_db.get(), path().string());
    Status copied = detail::copyDatabaseFile(m_db.get(), m_context.env(), destination);
    // The kCopy point is reached only after a copy that succeeded.
    if (copied.ok())
        copied = m_context.env().reach(points::kCopy);
    // COMMIT runs whatever the copy's outcome, releasing the lock taken by BEGIN; the copy's
    // status is what the caller gets.
    detail::exec(m_db.get(), "COMMIT");
    return copied;
}

}  // namespace store
