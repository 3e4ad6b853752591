// Pictures kept apart from the records (store/pictures.h): reading them
// through their references, keeping new ones, letting records arrive by
// reference, taking them out of the records of an older layout, and
// compacting them.
#include "store/embedded/sqlite_table.h"
#include "store/fault_points.h"
#include "store/store_context.h"

namespace store {

using detail::Statement;

// Only byte fields are ever kept apart, and only when the table's keeping says so; every other
// field is stored and read inline.
bool SqliteTable::keepsApart(std::size_t index) const {
    return m_keeping.apart && m_fields[index].kind == FieldKind::Bytes;
}

// The picture table is built on first use over this table's connection, and later calls reuse the
// same one.
detail::PictureTable& SqliteTable::ownPictures() {
    if (!m_ownPictures)
        m_ownPictures.emplace(m_db.get());
    return *m_ownPictures;
}

// A table that is its own home has no shared home and gets null here; otherwise the home comes
// from the context for m_homeLocation and may still be null.
PictureHome* SqliteTable::home() {
    return m_keeping.ownHome ? nullptr : m_context.pictureHome(m_homeLocation);
}

// A table that is its own home is located where it stands; any other table's home is found by
// resolving the home it names.
TableLocation SqliteTable::homeLocationOf(const Table& table) const {
    const PictureKeeping& keeping = table.pictureKeeping();
    return keeping.ownHome ? table.location() : m_context.resolver().locate(keeping.home);
}

// Bytes that are not shaped as a reference, or a table that keeps pictures inline, give nullopt
// without a lookup.
std::optional<Bytes> SqliteTable::ownPicture(const Bytes& reference) {
    if (!m_keeping.apart || !isPictureReference(reference))
        return std::nullopt;
    return ownPictures().find(reference);
}

// The table's own pictures are tried before the shared home, so a picture held in both is read
// from the table itself.
std::optional<Bytes> SqliteTable::picture(const Bytes& reference) {
    if (auto bytes = ownPicture(reference))
        return bytes;
    PictureHome* shared = m_keeping.apart ? home() : nullptr;
    return shared ? shared->find(reference) : std::nullopt;
}

// Inline fields and empty bytes pass unchanged; a stored reference is swapped for the picture it
// names.
Value SqliteTable::asRead(std::size_t index, Value stored) {
    if (!keepsApart(index) || stored.bytes().empty())
        return stored;
    // A reference to a picture nobody keeps reads as a damaged value would.
    return Value(picture(stored.bytes()).value_or(Bytes()));
}

// Empty bytes stay inline and get no reference. The picture is written to the table's own pictures
// only when no shared home already holds it. On a failed write this returns false and leaves value
// as the caller gave it.
bool SqliteTable::toStored(std::size_t index, Value& value) {
    if (!keepsApart(index) || value.bytes().empty())
        return true;
    Bytes reference = pictureReference(value.bytes());
    PictureHome* shared = home();
    if (!(shared && shared->holds(reference)) && !ownPictures().put(reference, value.bytes()))
        return false;
    value = Value(std::move(reference));
    return true;
}

// References can travel as they are only when both tables keep pictures apart, both name a home,
// and the homes resolve to the same location.
bool SqliteTable::sharesHomeWith(Table& source) {
    const PictureKeeping& theirs = source.pictureKeeping();
    if (!m_keeping.apart || !theirs.apart || m_keeping.home.empty() || theirs.home.empty())
        return false;
    // Pictures a writer has not committed yet are seen only through its own
    // connection.
    if (&source != this && source.inTransaction())
        return false;
    return homeLocationOf(source) == m_homeLocation;
}

// Without byReference the values carry picture bytes and are stored as any new record's are. With
// it they carry references that are kept as given; only the pictures the source holds itself are
// copied. Values past this table's fields are left alone, and the first failure fills why from the
// connection and stops.
bool SqliteTable::takeArriving(Table& source, bool byReference, std::vector<Value>& values,
                               Status& why) {
    const bool fromItsHome = source.pictureKeeping().ownHome;
    for (std::size_t i = 0; i < values.size() && i < m_fields.size(); ++i) {
        if (!keepsApart(i))
            continue;
        bool kept = true;
        if (!byReference) {
            kept = toStored(i, values[i]);
        } else if (isPictureReference(values[i].bytes())) {
            const Bytes& reference = values[i].bytes();
            // A copy that shares our home may have been given pictures the
            // home lacks; they come along.
            const auto own = fromItsHome ? std::nullopt : source.ownPicture(reference);
            if (own)
                kept = ownPictures().put(reference, *own);
            else if (m_keeping.ownHome)
                kept = ownPictures().noteReferenced(reference);
        }
        if (!kept) {
            why = detail::sqliteStatus(m_db.get(), path().string());
            return false;
        }
    }
    return true;
}

// One record at a time, each step passing points::kPicture, so that a
// writer killed anywhere leaves the old layout (the transaction rolls back).
bool SqliteTable::movePicturesApart(WriteScope& write) {
    // The picture tables are created before any record changes, so a failure here stops before a
    // single row is rewritten.
    if (!write.reach(points::kUpgrade) || !write.check(detail::createPictureTables(m_db.get())))
        return false;
    detail::PictureTable pictures(m_db.get());
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].kind != FieldKind::Bytes)
            continue;
        const std::string column = detail::quoteIdentifier(m_fields[i].name);
        // The ids are gathered, and the scanning statement closed, before any row is rewritten.
        std::vector<std::int64_t> ids;
        {
            // NULL and zero-length blobs are not picked, matching toStored, which leaves empty
            // bytes inline.
            Statement withBytes(m_db.get(), "SELECT rowid FROM records WHERE typeof(" + column +
                                                ") = 'blob' AND length(" + column +
                                                ") > 0 ORDER BY rowid");
            int rc = SQLITE_DONE;
            while (withBytes.valid() && (rc = sqlite3_step(withBytes.get())) == SQLITE_ROW)
                ids.push_back(withBytes.int64At(0));
            if (!write.check(withBytes.valid() && rc == SQLITE_DONE))
                return false;
        }
        Statement read(m_db.get(), "SELECT " + column + " FROM records WHERE rowid = ?");
        Statement refer(m_db.get(), "UPDATE records SET " + column + " = ? WHERE rowid = ?");
        for (const auto id : ids) {
            if (!write.reach(points::kPicture))
                return false;
            read.bindInt64(1, id);
            if (!write.check(read.next()))
                return false;
            const Bytes bytes = read.valueAt(0, FieldKind::Bytes).bytes();
            // Resetting read after copying the bytes frees it for the next id.
            read.reset();
            const Bytes reference = pictureReference(bytes);
            refer.bind(1, Value(reference));
            refer.bindInt64(2, id);
            // The row takes its reference only if the picture was stored, and both must succeed
            // for the step to count.
            if (!write.check(pictures.put(reference, bytes) && refer.run()))
                return false;
            refer.reset();
        }
    }
    return true;
}

// refresh() runs first so the check on m_keeping and the field list reflect the file.
Status SqliteTable::compactPictures(std::chrono::system_clock::time_point now) {
    refresh();
    if (!m_keeping.apart)
        return Status::invalidArgument(path().string() +
                                       ": its pictures are in its records, not kept apart");
    std::vector<std::string> byteFields;
    for (const auto& field : m_fields)
        if (field.kind == FieldKind::Bytes)
            byteFields.push_back(field.name);
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const std::int64_t at = duration_cast<seconds>(now.time_since_epoch()).count();
    // Both times are whole seconds since the epoch. With now at 1,000,000 s and a grace of 3,600
    // s, at is 1,000,000 and markedBy is 996,400.
    const std::int64_t markedBy =
        duration_cast<seconds>((now - kUnreferencedPictureGrace).time_since_epoch()).count();
    WriteScope write(*this);
    // If the kCompact point is not reached, nothing is compacted and write.end() reports why.
    if (write.reach(points::kCompact))
        write.check(detail::compactPictureTable(m_db.get(), byteFields, at, markedBy).has_value());
    return write.end();
}

}  // namespace store
