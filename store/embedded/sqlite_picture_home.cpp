#include "store/embedded/sqlite_picture_home.h"

#include "store/record_store.h"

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
    m_pictures.reset();
    m_db = std::move(db);
    m_stamp = stamp;
    m_pictures.emplace(m_db.get());
    return true;
}

bool SqlitePictureHome::ensureOpen() {
    return m_db || openFile(m_env.stat(m_path));
}

bool SqlitePictureHome::reopenIfReplaced() {
    const FileStamp stamp = m_env.stat(m_path);
    return !(m_db && stamp.sameFile(m_stamp)) && openFile(stamp);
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
