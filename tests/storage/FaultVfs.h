#pragma once

// A fault injector over the real SQLite: a VFS that wraps the default one and, while installed as
// the default, counts the writes and syncs of every file and fails the Nth of them (or, for a
// full disk, all of them from the Nth on) with a chosen result code.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace nv::test {

struct FaultVfsState {
    int countdown = 0;
    int code = SQLITE_IOERR_WRITE;
    bool sticky = false;
    bool failing = false;
    int count = 0;
    int failures = 0;
};

class FaultVfs {
public:
    // Counts from zero; nothing fails until Arm.
    FaultVfs()
    {
        sState = State {};
        sReal = sqlite3_vfs_find(nullptr);
        mVfs = *sReal;
        mVfs.zName = "nv-fault";
        mVfs.szOsFile = static_cast<int>(sizeof(File)) + sReal->szOsFile;
        mVfs.xOpen = &Open;
        mVfs.pNext = nullptr;
        EXPECT_EQ(sqlite3_vfs_register(&mVfs, 1), SQLITE_OK);
    }
    ~FaultVfs()
    {
        sqlite3_vfs_unregister(&mVfs);
        sqlite3_vfs_register(sReal, 1);
    }
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // The `nth` write or sync from now on (1 = the next) fails with `code`; with `sticky`, every
    // one after it fails too, until Disarm (a disk that stays full).
    void Arm(int nth, int code, bool sticky = false)
    {
        sState.countdown = nth;
        sState.code = code;
        sState.sticky = sticky;
        sState.failing = false;
    }
    void Disarm()
    {
        sState.countdown = 0;
        sState.failing = false;
    }
    // Writes and syncs seen since the counter was last reset, and how many failed.
    int Count() const { return sState.count; }
    int Failures() const { return sState.failures; }
    void ResetCount()
    {
        sState.count = 0;
        sState.failures = 0;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    using State = FaultVfsState;
    static inline State sState;
    static inline sqlite3_vfs* sReal = nullptr;

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    // True when this write or sync is to fail.
    static bool Fails()
    {
        ++sState.count;
        if (sState.failing)
            return ++sState.failures, true;
        if (sState.countdown > 0 && --sState.countdown == 0) {
            sState.failing = sState.sticky;
            ++sState.failures;
            return true;
        }
        return false;
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = reinterpret_cast<File*>(file);
        // The real file's storage follows ours, aligned as the struct is.
        self->real = reinterpret_cast<sqlite3_file*>(self + 1);
        std::memset(self->real, 0, static_cast<size_t>(sReal->szOsFile));
        const int rc = sReal->xOpen(sReal, name, self->real, flags, outFlags);
        self->base.pMethods = self->real->pMethods ? &METHODS : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
    {
        if (Fails())
            return sState.code;
        return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
    static int Sync(sqlite3_file* f, int flags)
    {
        if (Fails())
            return sState.code == SQLITE_FULL ? SQLITE_IOERR_FSYNC : sState.code;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
    {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), o, n, out); }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

    // Memory-mapped reads would bypass nothing we count, but the real methods must exist for them.
    static constexpr sqlite3_io_methods METHODS = { 3, &Close, &Read, &Write, &Truncate, &Sync, &FileSize, &Lock,
        &Unlock, &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock,
        &ShmBarrier, &ShmUnmap, &Fetch, &Unfetch };

    sqlite3_vfs mVfs {};
};

} // namespace nv::test
