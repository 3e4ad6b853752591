/*
 * Puts the store's Env in front of SQLite's default VFS, so that file writes, truncations, syncs
 * and deletions first reach the Env's point of that name and fail with the matching SQLite I/O
 * error code when the Env's answer is not ok. EnvVfs's constructor looks up the default VFS, fills
 * an sqlite3_vfs whose pAppData points back at the EnvVfs, and registers it under a numbered name;
 * the destructor unregisters it. Each open file is a ShimFile with the default VFS's own file
 * object laid out right behind it in the same block, which is why szOsFile adds the two sizes.
 * Every shim finds the EnvVfs through pAppData and the real file through ShimFile::real, and calls
 * not tied to an Env point pass straight through.
 */
#include "store/embedded/env_vfs.h"

#include <atomic>
#include <cstring>

#include "store/env.h"
#include "store/fault_points.h"

namespace store::detail {

namespace {

// pAppData is set to the EnvVfs in its constructor, so every VFS-level callback reaches the Env
// and the default VFS through it.
EnvVfs& shimOf(sqlite3_vfs* vfs) {
    return *static_cast<EnvVfs*>(vfs->pAppData);
}

// SQLite sees this as its sqlite3_file: base comes first, so a sqlite3_file* cast to ShimFile*
// lines up.
struct ShimFile {
    sqlite3_file base;
    Env* env;
    sqlite3_file* real;  // lives right behind this struct, in the space SQLite gave us
};

sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

// A false turns into the caller's I/O error code before the real file is touched, so a refused
// write writes nothing.
bool reach(sqlite3_file* file, std::string_view point) {
    return reinterpret_cast<ShimFile*>(file)->env->reach(point).ok();
}

int shimClose(sqlite3_file* file) {
    return realOf(file)->pMethods->xClose(realOf(file));
}
int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!reach(file, points::kFileWrite))
        return SQLITE_IOERR_WRITE;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (!reach(file, points::kFileTruncate))
        return SQLITE_IOERR_TRUNCATE;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int shimSync(sqlite3_file* file, int flags) {
    if (!reach(file, points::kFileSync))
        return SQLITE_IOERR_FSYNC;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}
int shimFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}
int shimLock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xLock(realOf(file), level);
}
int shimUnlock(sqlite3_file* file, int level) {
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}
int shimCheckReservedLock(sqlite3_file* file, int* result) {
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), result);
}
int shimFileControl(sqlite3_file* file, int op, void* arg) {
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}
int shimSectorSize(sqlite3_file* file) {
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}
int shimDeviceCharacteristics(sqlite3_file* file) {
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}
// Shared-memory methods exist only from io_methods version 2 on; a real file without them answers
// map and lock with an I/O error, barrier with nothing and unmap with success.
int shimShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion < 2 || !methods->xShmMap)
        return SQLITE_IOERR_SHMMAP;
    return methods->xShmMap(realOf(file), page, size, extend, out);
}
int shimShmLock(sqlite3_file* file, int offset, int n, int flags) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion < 2 || !methods->xShmLock)
        return SQLITE_IOERR_SHMLOCK;
    return methods->xShmLock(realOf(file), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* file) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion >= 2 && methods->xShmBarrier)
        methods->xShmBarrier(realOf(file));
}
int shimShmUnmap(sqlite3_file* file, int deleteFlag) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion < 2 || !methods->xShmUnmap)
        return SQLITE_OK;
    return methods->xShmUnmap(realOf(file), deleteFlag);
}
// Memory-mapped reads exist only from version 3 on; setting *out to null with SQLITE_OK makes
// SQLite read the page through xRead instead.
int shimFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion < 3 || !methods->xFetch) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return methods->xFetch(realOf(file), offset, amount, out);
}
int shimUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    const auto* methods = realOf(file)->pMethods;
    if (methods->iVersion < 3 || !methods->xUnfetch)
        return SQLITE_OK;
    return methods->xUnfetch(realOf(file), offset, page);
}

// Version 3 so that SQLite offers every call to the shim; each shim checks the real file's own
// version before forwarding.
const sqlite3_io_methods kMethods = {3,
                                     shimClose,
                                     shimRead,
                                     shimWrite,
                                     shimTruncate,
                                     shimSync,
                                     shimFileSize,
                                     shimLock,
                                     shimUnlock,
                                     shimCheckReservedLock,
                                     shimFileControl,
                                     shimSectorSize,
                                     shimDeviceCharacteristics,
                                     shimShmMap,
                                     shimShmLock,
                                     shimShmBarrier,
                                     shimShmUnmap,
                                     shimFetch,
                                     shimUnfetch};

// Opening is not an Env point. The ShimFile head fills the front of the szOsFile bytes SQLite
// gave, and the real file starts at shimFile + 1.
int shimOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
             int* outFlags) {
    const EnvVfs& shim = shimOf(vfs);
    auto* shimFile = reinterpret_cast<ShimFile*>(file);
    shimFile->env = &shim.env();
    shimFile->real = reinterpret_cast<sqlite3_file*>(shimFile + 1);
    const int rc = shim.real()->xOpen(shim.real(), name, shimFile->real, flags, outFlags);
    // SQLite closes whatever has methods, even after a failed open.
    shimFile->base.pMethods = shimFile->real->pMethods ? &kMethods : nullptr;
    return rc;
}
// Deletion is checked here, at the VFS level, because no file is open for it.
int shimDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    const EnvVfs& shim = shimOf(vfs);
    if (!shim.env().reach(points::kFileDelete).ok())
        return SQLITE_IOERR_DELETE;
    return shim.real()->xDelete(shim.real(), name, syncDir);
}
int shimAccess(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xAccess(real, name, flags, result);
}
int shimFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xFullPathname(real, name, size, out);
}
void* shimDlOpen(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xDlOpen(real, name);
}
void shimDlError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = shimOf(vfs).real();
    real->xDlError(real, size, out);
}
void (*shimDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xDlSym(real, handle, symbol);
}
void shimDlClose(sqlite3_vfs* vfs, void* handle) {
    sqlite3_vfs* real = shimOf(vfs).real();
    real->xDlClose(real, handle);
}
int shimRandomness(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xRandomness(real, size, out);
}
int shimSleep(sqlite3_vfs* vfs, int microseconds) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xSleep(real, microseconds);
}
int shimCurrentTime(sqlite3_vfs* vfs, double* now) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xCurrentTime(real, now);
}
// The default VFS may leave xGetLastError null; 0 then stands for no error text.
int shimGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}
int shimCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    sqlite3_vfs* real = shimOf(vfs).real();
    return real->xCurrentTimeInt64(real, now);
}

// Counts constructions process-wide, so each EnvVfs gets a distinct name such as "store-env-1",
// then "store-env-2"; atomic so stores built on separate threads never share one.
std::atomic<unsigned> g_registered{0};

}  // namespace

// With no default VFS the object stays unregistered, and name() gives null.
EnvVfs::EnvVfs(Env& env) : m_env(env), m_real(sqlite3_vfs_find(nullptr)) {
    sqlite3_vfs* real = m_real;
    if (!real)
        return;
    m_name = "store-env-" + std::to_string(++g_registered);
    // Version 2 is needed only for xCurrentTimeInt64; it drops to 1 when the default VFS lacks
    // that call, so SQLite uses xCurrentTime rather than a null pointer.
    m_vfs.iVersion = 2;
    // If the default VFS's files take N bytes, SQLite allocates sizeof(ShimFile) + N per file,
    // room for both objects.
    m_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    m_vfs.mxPathname = real->mxPathname;
    // zName points into m_name, a member, so the name lives exactly as long as the registration.
    m_vfs.zName = m_name.c_str();
    // The callbacks find this object through this pointer, so it must not move; copying is
    // deleted.
    m_vfs.pAppData = this;
    m_vfs.xOpen = shimOpen;
    m_vfs.xDelete = shimDelete;
    m_vfs.xAccess = shimAccess;
    m_vfs.xFullPathname = shimFullPathname;
    m_vfs.xDlOpen = shimDlOpen;
    m_vfs.xDlError = shimDlError;
    m_vfs.xDlSym = shimDlSym;
    m_vfs.xDlClose = shimDlClose;
    m_vfs.xRandomness = shimRandomness;
    m_vfs.xSleep = shimSleep;
    m_vfs.xCurrentTime = shimCurrentTime;
    m_vfs.xGetLastError = shimGetLastError;
    m_vfs.xCurrentTimeInt64 =
        real->iVersion >= 2 && real->xCurrentTimeInt64 ? shimCurrentTimeInt64 : nullptr;
    if (!m_vfs.xCurrentTimeInt64)
        m_vfs.iVersion = 1;
    // Registered as not the default, so only connections that name it use it.
    m_registered = sqlite3_vfs_register(&m_vfs, 0) == SQLITE_OK;
}

// Only a successful registration is undone.
EnvVfs::~EnvVfs() {
    if (m_registered)
        sqlite3_vfs_unregister(&m_vfs);
}

}  // namespace store::detail
