#include "store/embedded/table_file.h"

#include <sodium.h>

#include <algorithm>
#include <optional>

#include "store/embedded/picture_table.h"
#include "store/embedded/sealed_file.h"
#include "store/embedded/sqlite.h"
#include "store/embedded/sqlite_table.h"
#include "store/env.h"
#include "store/fault_points.h"
#include "store/record_store.h"
#include "store/store_context.h"
#include "store/temporary_files.h"

namespace store::detail {

namespace {

// Makes the byte fields of a record arriving in a new file what the file
// holds: by reference, the pictures its source holds beside its home come
// along; by value, each picture is kept in the file and becomes its
// reference.
bool keepPictures(const TableContent& content, PictureTable& pictures, std::vector<Value>& values) {
    if (!content.picturesApart)
        return true;
    const bool fromItsHome = content.rowsFrom->pictureKeeping().ownHome;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (content.rows.fields[i].kind != FieldKind::Bytes || values[i].bytes().empty())
            continue;
        if (content.rows.pictureReferences) {
            if (fromItsHome)
                continue;
            const auto own = content.rowsFrom->ownPicture(values[i].bytes());
            if (own && !pictures.put(values[i].bytes(), *own))
                return false;
            continue;
        }
        Bytes reference = pictureReference(values[i].bytes());
        if (!pictures.put(reference, values[i].bytes()))
            return false;
        values[i] = Value(std::move(reference));
    }
    return true;
}

// The files a copy inside SQLite reads, attached to the new file's
// connection: the source, and the home of a copy that shares pictures when
// a copy that does not takes them from there.
struct Attached {
    SqliteTable* source = nullptr;
    std::filesystem::path home;
};

// Whether the records can be copied inside SQLite, none of them passing
// through the store: from a plain table of this backend with no write
// pending (its file holds what it holds), into a plain file.
std::optional<Attached> attachable(StoreContext& context, const TableContent& content) {
    Table* from = content.rowsFrom;
    if (!from || content.key || from->location().backend != Backend::Embedded ||
        from->inTransaction() || content.rows.firstRecords ||
        ((!content.rows.numberField.empty() || !content.rows.values.empty()) &&
         !content.rows.numbers))
        return std::nullopt;
    Attached attached;
    attached.source = static_cast<SqliteTable*>(from);
    if (attached.source->sealKey() || attached.source->readsRolledBackCopy())
        return std::nullopt;
    const PictureKeeping& keeping = from->pictureKeeping();
    if (keeping.apart && !keeping.ownHome && !content.rows.pictureReferences) {
        const TableLocation home = context.resolver().locate(keeping.home);
        if (home.backend != Backend::Embedded || !context.env().stat(home.path).regular)
            return std::nullopt;
        attached.home = home.path;
    }
    return attached;
}

constexpr std::string_view kSourceSchema = "source";
constexpr std::string_view kHomeSchema = "home";

bool attach(sqlite3* db, const std::filesystem::path& file, std::string_view schema) {
    Statement statement(db, "ATTACH ? AS " + quoteIdentifier(schema));
    statement.bind(1, Value(file.string()));
    // An ordered copy visits the records in any order, so their pages are
    // read again and again; with the pictures kept apart they are few and
    // the system's file cache holds them. The connection's own cache stays
    // as small as the store's others: a larger one only raised the programs'
    // peak memory at 100,000 questions, not their speed.
    const std::string cache = "PRAGMA " + quoteIdentifier(schema) + ".cache_size=-8192";
    return statement.run() && exec(db, cache.c_str());
}

// Detaches what was attached when it goes.
class Detach {
public:
    Detach(sqlite3* db, const Attached& attached) : m_db(db), m_home(!attached.home.empty()) {}
    ~Detach() {
        exec(m_db, ("DETACH " + quoteIdentifier(kSourceSchema)).c_str());
        if (m_home)
            exec(m_db, ("DETACH " + quoteIdentifier(kHomeSchema)).c_str());
    }
    Detach(const Detach&) = delete;
    Detach& operator=(const Detach&) = delete;

private:
    sqlite3* m_db;
    bool m_home;
};

// Copies the records `content.rows` asks for from the attached source into
// the new file's records, in one statement, and the pictures they need that
// the file must keep.
Status copyInSql(sqlite3* db, const TableContent& content, const Attached& attached,
                 const std::string& subject) {
    SqliteTable& source = *attached.source;
    const RowQuery& rows = content.rows;
    const std::string records = quoteIdentifier(kSourceSchema) + ".records";
    // The values copied: each field's own, its position, or a value given
    // for all (the ordered copy's parameters, in order).
    std::string columns;
    std::string values;
    std::vector<Value> given;
    for (const auto& field : rows.fields) {
        if (!columns.empty()) {
            columns += ", ";
            values += ", ";
        }
        columns += quoteIdentifier(field.name);
        const auto value =
            std::find_if(rows.values.begin(), rows.values.end(),
                         [&](const auto& entry) { return entry.first == field.name; });
        if (value != rows.values.end() && value->second.kind() == field.kind) {
            values += "?";
            given.push_back(value->second);
        } else if (field.name == rows.numberField && field.kind == FieldKind::Number) {
            values += "copy_order.rowid";
        } else {
            values += records + "." + quoteIdentifier(field.name);
        }
    }
    std::optional<CompiledCondition> compiled;
    if (rows.condition)
        compiled = compileCondition(*rows.condition, source.fields(),
                                    {source.pictureKeeping().apart, &source.ids()});
    const std::string where = compiled ? " WHERE " + compiled->sql : std::string();
    auto bindCondition = [&](Statement& statement) {
        if (compiled)
            for (std::size_t i = 0; i < compiled->params.size(); ++i)
                statement.bind(static_cast<int>(i) + 1, compiled->params[i]);
        return statement.valid();
    };
    const std::string insert = "INSERT INTO main.records(" + columns + ") SELECT " + values;

    if (rows.numbers || !rows.orderBy.empty()) {
        // The order is a table of ids; the records follow it one by one, so
        // no record passes through a sorter.
        if (!exec(db, "CREATE TEMP TABLE copy_order(id INTEGER NOT NULL)"))
            return sqliteStatus(db, subject);
        if (rows.numbers) {
            const auto ids = source.idsOf(*rows.numbers);
            if (!ids)
                return Status::invalidArgument(source.name() +
                                               ": a record number is off the records");
            Statement add(db, "INSERT INTO temp.copy_order(id) VALUES (?)");
            for (const auto id : *ids) {
                add.bindInt64(1, id);
                if (!add.run())
                    return sqliteStatus(db, subject);
                add.reset();
            }
        } else {
            Statement order(db, "INSERT INTO temp.copy_order(id) SELECT rowid FROM " + records +
                                    where + " ORDER BY " + quoteIdentifier(rows.orderBy) +
                                    ", rowid");
            if (!bindCondition(order) || !order.run())
                return sqliteStatus(db, subject);
        }
        Statement copy(db, insert + " FROM temp.copy_order CROSS JOIN " + records + " ON " +
                               records + ".rowid = copy_order.id ORDER BY copy_order.rowid");
        for (std::size_t i = 0; i < given.size(); ++i)
            copy.bind(static_cast<int>(i) + 1, given[i]);
        if (!copy.run())
            return sqliteStatus(db, subject);
    } else {
        Statement copy(db, insert + " FROM " + records + where + " ORDER BY " + records + ".rowid");
        if (!bindCondition(copy) || !copy.run())
            return sqliteStatus(db, subject);
    }

    if (!content.picturesApart)
        return {};
    std::string referenced;
    for (const auto& field : rows.fields) {
        if (field.kind != FieldKind::Bytes)
            continue;
        referenced += (referenced.empty() ? "" : " UNION ") + std::string("SELECT ") +
                      quoteIdentifier(field.name) + " FROM main.records";
    }
    if (referenced.empty())
        return {};
    // Skipped when `schema` keeps no pictures, as a copy that shares its
    // bank's usually does: the look-up of every reference is what it costs.
    auto keepFrom = [&](std::string_view schema) {
        const std::string pictures =
            quoteIdentifier(schema) + "." + quoteIdentifier(kPicturesTable);
        Statement any(db, "SELECT EXISTS (SELECT 1 FROM " + pictures + ")");
        if (!any.next())
            return false;
        if (any.int64At(0) == 0)
            return true;
        any.reset();
        const std::string sql = "INSERT INTO main." + quoteIdentifier(kPicturesTable) +
                                "(hash, bytes) SELECT hash, bytes FROM " + pictures +
                                " WHERE hash IN (" + referenced + ") ON CONFLICT(hash) DO NOTHING";
        return exec(db, sql.c_str());
    };
    // A copy that shares the source's home needs only the pictures the
    // source keeps beside it; one that does not keeps them all.
    const bool sourceIsHome = source.pictureKeeping().ownHome;
    if (!(rows.pictureReferences && sourceIsHome) && !keepFrom(kSourceSchema))
        return sqliteStatus(db, subject);
    if (!attached.home.empty() && !keepFrom(kHomeSchema))
        return sqliteStatus(db, subject);
    return {};
}

// Fills the empty database `db` with the table `content` describes, or with
// the pages of the sealed table it copies whole.
Status buildTable(StoreContext& context, sqlite3* db, const TableContent& content,
                  const std::string& subject) {
    if (content.wholeCopyOf) {
        sqlite3_backup* backup =
            sqlite3_backup_init(db, "main", content.wholeCopyOf->connection(), "main");
        if (!backup)
            return sqliteStatus(db, subject);
        const int stepped = sqlite3_backup_step(backup, -1);
        if (sqlite3_backup_finish(backup) != SQLITE_OK || stepped != SQLITE_DONE)
            return sqliteStatus(db, subject);
        return {};
    }
    // Attaching is not allowed inside a transaction.
    const auto inSql = attachable(context, content);
    std::optional<Detach> detach;
    if (inSql) {
        if (!attach(db, inSql->source->location().path, kSourceSchema) ||
            (!inSql->home.empty() && !attach(db, inSql->home, kHomeSchema)))
            return sqliteStatus(db, subject);
        detach.emplace(db, *inSql);
    }
    std::string create = "CREATE TABLE records(";
    std::string insert = "INSERT INTO records VALUES(";
    for (std::size_t i = 0; i < content.fields.size(); ++i) {
        if (i) {
            create += ", ";
            insert += ", ";
        }
        create += columnDefinition(content.fields[i]);
        insert += "?";
    }
    create += ")";
    insert += ")";
    if (!exec(db, create.c_str()) || !exec(db, "BEGIN"))
        return sqliteStatus(db, subject);
    if (content.layoutVersion > kFirstLayoutVersion &&
        !recordLayout(db, content.layoutKind, content.layoutVersion))
        return sqliteStatus(db, subject);
    if (content.picturesApart &&
        (!createPictureTables(db) ||
         (!content.pictureHome.empty() && !recordPictureHome(db, content.pictureHome))))
        return sqliteStatus(db, subject);
    if (inSql) {
        if (Status copied = copyInSql(db, content, *inSql, subject); !copied.ok())
            return copied;
        // The source's read lock lasts until the commit.
        if (Status answer = context.env().reach(points::kCopy); !answer.ok())
            return answer;
    } else if (content.rowsFrom) {
        Statement insertRow(db, insert);
        PictureTable pictures(db);
        if (!insertRow.valid())
            return sqliteStatus(db, subject);
        InsertSink sink(db, insertRow, nullptr, [&](std::vector<Value>& values, Status& why) {
            if (keepPictures(content, pictures, values))
                return true;
            why = sqliteStatus(db, subject);
            return false;
        });
        if (Status copied = content.rowsFrom->streamRows(content.rows, sink); !copied.ok())
            return copied;
    }
    return exec(db, "COMMIT") ? Status() : sqliteStatus(db, subject);
}

Status writeSealed(StoreContext& context, const std::filesystem::path& target,
                   const TableContent& content) {
    const std::string subject = target.string();
    DbHandle db;
    if (Status opened = openMemoryDatabase(db); !opened.ok())
        return opened;
    if (Status built = buildTable(context, db.get(), content, subject); !built.ok())
        return built;
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
    if (!image)
        return Status::ioError(subject + ": out of memory");
    ByteVector plain(image, image + size);
    sodium_memzero(image, static_cast<std::size_t>(size));
    sqlite3_free(image);
    Status written = writeFileAtomically(context.env(), target, seal(plain, *content.key));
    sodium_memzero(plain.data(), plain.size());
    return written;
}

}  // namespace

Status writeTableFile(StoreContext& context, const std::filesystem::path& target,
                      const TableContent& content) {
    Status outcome;
    if (content.key) {
        outcome = writeSealed(context, target, content);
        if (outcome.ok())
            static_cast<void>(context.env().reach(points::kCommitted));  // the file stands
        return outcome;
    }
    const std::string subject = target.string();
    Env& env = context.env();
    auto building = TemporaryFile::besideOf(env, target, outcome);
    if (!building)
        return outcome;
    if (content.wholeCopyOf) {
        outcome = content.wholeCopyOf->copyFileTo(building->descriptor());
        if (!outcome.ok())
            return outcome;
    } else {
        // Our empty file, which SQLite takes for an empty database.
        DbHandle db;
        if (outcome = openDatabase(building->path(), context.vfs(), db); !outcome.ok())
            return outcome;
        configureConnection(db.get(), RecordStore::busyTimeoutMs);
        // The file is private until renamed into place and a failed build is
        // thrown away, so it needs no journal on disk, which a crash would
        // leave beside it (a defensive connection refuses to have none).
        // The order of an ordered copy is a temporary table, kept in memory.
        exec(db.get(),
             "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA temp_store=MEMORY;");
        if (outcome = buildTable(context, db.get(), content, subject); !outcome.ok())
            return outcome;
    }

    // A writer that crashed on the old file may have left a hot journal that
    // SQLite would play back into the new file. Settle it on the old file
    // first, and hold the old file's write lock across the swap so no writer
    // is half-way through it.
    // The old file is looked at only through SQLite: a handle of our own,
    // closed, would drop the locks this process holds on it.
    DbHandle old;
    if (env.stat(target).regular) {
        const bool opened = openDatabase(target, context.vfs(), old).ok();
        const auto head = opened ? readDatabaseHead(old.get(), 16) : std::nullopt;
        if (!head || head->empty() || looksSealed(*head)) {
            old.reset();
        } else {
            sqlite3_busy_timeout(old.get(), RecordStore::busyTimeoutMs);
            if (!exec(old.get(), "BEGIN IMMEDIATE"))
                old.reset();
        }
    }
    if (!old) {
        auto journal = target;
        journal += std::string(kJournalSuffix);
        // Usually there is none, which is what we want.
        static_cast<void>(env.remove(journal));
    }
    outcome = building->replace(target);
    if (old)
        exec(old.get(), "ROLLBACK");
    if (outcome.ok())
        static_cast<void>(env.reach(points::kCommitted));  // the file stands
    return outcome;
}

}  // namespace store::detail
