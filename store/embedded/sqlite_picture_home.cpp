/*
 * Keeps one lazily opened connection on the bank's file, with a PictureTable on it that answers
 * look-ups. find and holds first try the file already open. Only on a miss do they ask Env whether
 * the path now names another file, and if so they reopen and look once more. openFile is the one
 * place that swaps the connection, the rolled-back copy's directory and the PictureTable together,
 * in that order.
 */
#include "store/embedded/sqlite_picture_home.h"

#include "store/record_store.h"
#include "store/temporary_files.h"

namespace store::detail {

SqlitePictureHome::SqlitePictureHome(Env& env, const char* vfs, std::filesystem::path path)
    : m_env(env), m_vfs(vfs), m_path(std::move(path)) {}

SqlitePictureHome::~SqlitePictureHome() {
    m_pictures.reset();
}

bool SqlitePictureHome::openFile(const FileStamp& stamp) {
    // Only a regular file can be a table (a pipe would hang the first read).
    if (!stamp.regular)
        return false;
    DbHandle db;
    if (!openDatabase(m_path, m_vfs, db).ok())
        return false;
    configureConnection(db.get(), RecordStore::busyTimeoutMs);
    std::unique_ptr<PrivateDirectory> rolledBack;
    // data_version fails with SQLITE_READONLY_ROLLBACK when a hot journal needs a rollback this
    // connection may not write; any other failure gives up.
    if (!Statement(db.get(), "PRAGMA data_version").next()) {
        if (sqlite3_extended_errcode(db.get()) != SQLITE_READONLY_ROLLBACK)
            return false;
        rolledBack = PrivateDirectory::make();
        std::filesystem::path journal = m_path;
        journal += std::string(kJournalSuffix);
        DbHandle copy;
        if (!rolledBack || !openRolledBackCopy(db.get(), m_env, journal, rolledBack->path(),
                                               RecordStore::busyTimeoutMs, copy)
                                .ok())
            return false;
        db = std::move(copy);
        configureConnection(db.get(), RecordStore::busyTimeoutMs);
    }
    // The old PictureTable goes before the old connection is replaced, because it lives on that
    // connection.
    m_pictures.reset();
    m_db = std::move(db);
    m_rolledBack = std::move(rolledBack);
    m_stamp = stamp;
    m_pictures.emplace(m_db.get());
    return true;
}

bool SqlitePictureHome::ensureOpen() {
    return m_db || openFile(m_env.stat(m_path));
}

bool SqlitePictureHome::reopenIfReplaced() {
    const FileStamp stamp = m_env.stat(m_path);
    // A rolled-back copy always counts as replaced, so every miss goes back to the real file.
    return !(m_db && !m_rolledBack && stamp.sameFile(m_stamp)) && openFile(stamp);
}

std::optional<Bytes> SqlitePictureHome::find(const Bytes& reference) {
    if (!ensureOpen())
        return std::nullopt;
    if (auto bytes = m_pictures->find(reference))
        return bytes;
    return reopenIfReplaced() ? m_pictures->find(reference) : std::nullopt;
}

bool SqlitePictureHome::holds(const Bytes& reference) {
    if (!ensureOpen())
        return false;
    return m_pictures->holds(reference) || (reopenIfReplaced() && m_pictures->holds(reference));
}

}  // namespace store::detail
