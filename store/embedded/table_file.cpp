#include "store/embedded/table_file.h"

#include <sodium.h>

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

// Fills the empty database `db` with the table `content` describes, or with
// the pages of the sealed table it copies whole.
Status buildTable(sqlite3* db, const TableContent& content, const std::string& subject) {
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
    {
        Statement insertRow(db, insert);
        if (!insertRow.valid())
            return sqliteStatus(db, subject);
        if (content.rowsFrom) {
            InsertSink sink(db, insertRow);
            if (Status copied = content.rowsFrom->streamRows(content.rows, sink); !copied.ok())
                return copied;
        }
    }
    return exec(db, "COMMIT") ? Status() : sqliteStatus(db, subject);
}

Status writeSealed(StoreContext& context, const std::filesystem::path& target,
                   const TableContent& content) {
    const std::string subject = target.string();
    DbHandle db;
    if (Status opened = openMemoryDatabase(db); !opened.ok())
        return opened;
    if (Status built = buildTable(db.get(), content, subject); !built.ok())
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
        exec(db.get(), "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;");
        if (outcome = buildTable(db.get(), content, subject); !outcome.ok())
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
