#include "fulldisk.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    bool full = false;
    FullDisk::Files which = FullDisk::Files::All;
    int allowed = 0;
    int refused = 0;
};
State state;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool journal;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

bool refuse(sqlite3_file* f)
{
    if (!state.full)
        return false;
    const bool journal = reinterpret_cast<ShimFile*>(f)->journal;
    if ((state.which == FullDisk::Files::Journals && !journal) || (state.which == FullDisk::Files::DataFiles && journal))
        return false;
    if (state.allowed > 0) {
        --state.allowed;
        return false;
    }
    ++state.refused;
    return true;
}

int xClose(sqlite3_file* f)
{
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    sqlite3_free(realOf(f));
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    return refuse(f) ? SQLITE_FULL : realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int xSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int xLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int xUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1 methods only: no shared memory or memory mapping, which the
// program's rollback journal never needs.
const sqlite3_io_methods methods = {1,         xClose,       xRead,        xWrite,
                                    xTruncate, xSync,        xFileSize,    xLock,
                                    xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                    xDeviceCharacteristics, nullptr, nullptr, nullptr,
                                    nullptr,   nullptr,      nullptr};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    shim->base.pMethods = nullptr;
    shim->real = static_cast<sqlite3_file*>(sqlite3_malloc(state.real->szOsFile));
    if (!shim->real)
        return SQLITE_NOMEM;
    std::memset(shim->real, 0, state.real->szOsFile);
    shim->journal = !(flags & SQLITE_OPEN_MAIN_DB);
    const int rc = state.real->xOpen(state.real, name, shim->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        sqlite3_free(shim->real);
        return rc;
    }
    shim->base.pMethods = &methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* n, int s) { return state.real->xDelete(state.real, n, s); }
int xAccess(sqlite3_vfs*, const char* n, int f, int* r) { return state.real->xAccess(state.real, n, f, r); }
int xFullPathname(sqlite3_vfs*, const char* n, int s, char* o) { return state.real->xFullPathname(state.real, n, s, o); }
void* xDlOpen(sqlite3_vfs*, const char* n) { return state.real->xDlOpen(state.real, n); }
void xDlError(sqlite3_vfs*, int n, char* m) { state.real->xDlError(state.real, n, m); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return state.real->xDlSym(state.real, h, s); }
void xDlClose(sqlite3_vfs*, void* h) { state.real->xDlClose(state.real, h); }
int xRandomness(sqlite3_vfs*, int n, char* o) { return state.real->xRandomness(state.real, n, o); }
int xSleep(sqlite3_vfs*, int us) { return state.real->xSleep(state.real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return state.real->xCurrentTime(state.real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* m) { return state.real->xGetLastError(state.real, n, m); }

sqlite3_vfs shimVfs;

} // namespace

FullDisk::FullDisk()
{
    sqlite3_initialize();
    state = State();
    state.real = sqlite3_vfs_find(nullptr);
    shimVfs = sqlite3_vfs();
    shimVfs.iVersion = 1;
    shimVfs.szOsFile = sizeof(ShimFile);
    shimVfs.mxPathname = state.real->mxPathname;
    shimVfs.zName = "fulldisk";
    shimVfs.xOpen = xOpen;
    shimVfs.xDelete = xDelete;
    shimVfs.xAccess = xAccess;
    shimVfs.xFullPathname = xFullPathname;
    shimVfs.xDlOpen = xDlOpen;
    shimVfs.xDlError = xDlError;
    shimVfs.xDlSym = xDlSym;
    shimVfs.xDlClose = xDlClose;
    shimVfs.xRandomness = xRandomness;
    shimVfs.xSleep = xSleep;
    shimVfs.xCurrentTime = xCurrentTime;
    shimVfs.xGetLastError = xGetLastError;
    sqlite3_vfs_register(&shimVfs, 1);
}

FullDisk::~FullDisk()
{
    sqlite3_vfs_unregister(&shimVfs);
    sqlite3_vfs_register(state.real, 1);
    // Connections opened meanwhile may outlive this object: their files keep
    // passing everything on to the real layer, which state.real still names.
    state.full = false;
}

void FullDisk::full(Files which, int afterWrites)
{
    state.full = true;
    state.which = which;
    state.allowed = afterWrites;
    state.refused = 0;
}

void FullDisk::freed() { state.full = false; }

int FullDisk::refused() const { return state.refused; }
