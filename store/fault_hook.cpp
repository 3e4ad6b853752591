/*
 * Holds one process-wide hook that the store's named points ask. Once a non-empty hook is first
 * set, it registers a pass-through SQLite VFS as the default, so that connections opened from then
 * on report each write, sync, truncation and deletion to the same hook. reach() answers true when
 * no hook is set, so every point lets its step go on. The VFS wraps whichever VFS was the default
 * when it was installed. Each open places the real file handle in the bytes right after a
 * ShimFile, and every file method forwards to it, or answers the matching SQLite I/O error code
 * instead when the hook says no. The shim stays registered for the rest of the process, even after
 * the hook is removed.
 */
#include "store/fault_hook.h"

#include <sqlite3.h>

#include <cstring>

namespace store::fault {

namespace {

// A function-local static, so the hook exists on first use whichever of setHook or reach runs
// first; it stays empty until setHook gives it a target.
Hook& currentHook() {
    static Hook hook;
    return hook;
}

// A pass-through VFS over the default one that reports file writes, syncs,
// truncations and deletions to the hook. Registered as the default VFS the
// first time a hook is set, so connections opened afterwards use it.
sqlite3_vfs* g_real = nullptr;
// Filled and registered once by installShim; SQLite keeps a pointer to a registered VFS, so this
// must outlive every connection that uses it.
sqlite3_vfs g_shim;

// SQLite hands each open a block of g_shim.szOsFile bytes. This struct fills the first
// sizeof(ShimFile) of them, with base first so that SQLite sees a plain sqlite3_file, and the
// wrapped VFS's file takes the rest.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right behind this struct, in the space SQLite gave us
};

// The pointer SQLite passes to every method is the start of the ShimFile, so the real handle is
// one field away.
sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->real;
}

int shimClose(sqlite3_file* file) {
    return realOf(file)->pMethods->xClose(realOf(file));
}
int shimRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}
// Asks the hook before the real write, so a refusal leaves the file untouched while SQLite sees
// the code a failed write gives; truncate, sync and delete below follow the same pattern with
// their own codes.
int shimWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!reach("file.write"))
        return SQLITE_IOERR_WRITE;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}
int shimTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (!reach("file.truncate"))
        return SQLITE_IOERR_TRUNCATE;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}
int shimSync(sqlite3_file* file, int flags) {
    if (!reach("file.sync"))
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
// g_methods claims version 3, so SQLite may call the shared-memory and fetch methods even when the
// wrapped file's table is older; each one checks the real version and pointer first. A missing map
// answers an error, while a missing unmap answers ok because there is nothing to undo.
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
// Answering ok with a null page tells SQLite that no mapping is available, so it reads that page
// through xRead instead.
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

// Shared by every open shim file; shimOpen hands it to SQLite only when the real open left methods
// to forward to.
const sqlite3_io_methods g_methods = {3,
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

// The real handle goes right after the ShimFile, in the space sized at installShim
// (sizeof(ShimFile) plus the wrapped szOsFile), and the wrapped VFS opens it with the same name
// and flags.
int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // SQLite closes whatever has methods, even after a failed open.
    shim->base.pMethods = shim->real->pMethods ? &g_methods : nullptr;
    return rc;
}
// Deletion is a VFS method rather than a file method, so it asks the hook here under its own
// point.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!reach("file.delete"))
        return SQLITE_IOERR_DELETE;
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return g_real->xAccess(g_real, name, flags, result);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void shimDlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void shimDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return g_real->xSleep(g_real, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* now) {
    return g_real->xCurrentTime(g_real, now);
}
// Forwarded only when the wrapped VFS provides it; otherwise 0 is answered rather than calling
// through a null pointer.
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return g_real->xCurrentTimeInt64(g_real, now);
}

// g_real doubles as the installed flag, so the body runs once. When there is no default VFS, or
// registration fails, g_real stays or goes back to null: the next non-empty setHook tries again,
// and meanwhile SQLite's file work does not reach the hook.
void installShim() {
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        return;
    std::memset(&g_shim, 0, sizeof g_shim);
    g_shim.iVersion = 2;
    g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_shim.mxPathname = g_real->mxPathname;
    g_shim.zName = "store-fault";
    g_shim.xOpen = shimOpen;
    g_shim.xDelete = shimDelete;
    g_shim.xAccess = shimAccess;
    g_shim.xFullPathname = shimFullPathname;
    g_shim.xDlOpen = shimDlOpen;
    g_shim.xDlError = shimDlError;
    g_shim.xDlSym = shimDlSym;
    g_shim.xDlClose = shimDlClose;
    g_shim.xRandomness = shimRandomness;
    g_shim.xSleep = shimSleep;
    g_shim.xCurrentTime = shimCurrentTime;
    g_shim.xGetLastError = shimGetLastError;
    // The shim is version 2 only for xCurrentTimeInt64 and offers no version 3 system-call
    // methods; when the wrapped VFS lacks the 64-bit clock, the shim drops to version 1 so that
    // SQLite uses xCurrentTime.
    g_shim.xCurrentTimeInt64 =
        g_real->iVersion >= 2 && g_real->xCurrentTimeInt64 ? shimCurrentTimeInt64 : nullptr;
    if (!g_shim.xCurrentTimeInt64)
        g_shim.iVersion = 1;
    // The 1 makes the shim the default VFS, which sqlite3_open_v2 uses when given no VFS name;
    // connections already open keep the VFS they were opened with.
    if (sqlite3_vfs_register(&g_shim, 1) != SQLITE_OK)
        g_real = nullptr;
}

}  // namespace

// The shim is installed before the hook is stored, and only for a non-empty hook. Setting an empty
// hook later removes the hook but leaves the shim registered, and the shim then forwards every
// file step because reach answers true.
void setHook(Hook hook) {
    if (hook)
        installShim();
    currentHook() = std::move(hook);
}

// Answers for both the store's named points and the shim's file methods.
bool reach(std::string_view point) {
    const Hook& hook = currentHook();
    return !hook || hook(point);
}

}  // namespace store::fault
