#include "storage/StorageVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace nv {
namespace {

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs {};

// Descriptors of index files, kept open for as long as the index lives: closing any descriptor
// of a file drops every POSIX lock the process holds on it, SQLite's own included. One whose file
// has been unlinked (SQLite removes the index with the last connection) is closed, as no one can
// hold a lock on it any more.
std::mutex gIndexMutex;
std::map<std::pair<dev_t, ino_t>, int> gIndexFiles;

int IndexDescriptor(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    for (auto it = gIndexFiles.begin(); it != gIndexFiles.end();) {
        struct stat kept {};
        if (::fstat(it->second, &kept) == 0 && kept.st_nlink == 0) {
            ::close(it->second);
            it = gIndexFiles.erase(it);
        } else {
            ++it;
        }
    }
    if (const auto it = gIndexFiles.find({ st.st_dev, st.st_ino }); it != gIndexFiles.end())
        return it->second;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1; // a read-only index needs no blocks from us
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        ::close(fd);
        return -1;
    }
    // Even when the file changed meanwhile, this descriptor stays: closing it could drop a lock.
    gIndexFiles.emplace(std::pair { opened.st_dev, opened.st_ino }, fd);
    return fd;
}

// Gives the index's first `size` bytes real blocks; with `extend` it also grows the file to that
// size, else it fills only holes within the file.
int ReserveIndex(const std::string& path, sqlite3_int64 size, bool extend)
{
    const std::lock_guard lock(gIndexMutex);
    const int fd = IndexDescriptor(path);
    if (fd < 0)
        return SQLITE_OK;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return SQLITE_OK;
    if (!extend)
        size = std::min<sqlite3_int64>(size, st.st_size);
    if (size <= 0)
        return SQLITE_OK;
    int error = 0;
    if (extend) {
        // posix_fallocate writes a byte per file-system block where the file system cannot
        // allocate, which reserves as well.
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    } else if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0) {
        error = errno;
    }
    if (error == ENOSPC || error == EDQUOT)
        return SQLITE_FULL;
    // Elsewhere (a file system without fallocate for holes) SQLite's own extension is all there is.
    return SQLITE_OK;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* indexPath; // the main database's "-shm"; null for other files
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f)
{
    auto* self = reinterpret_cast<File*>(f);
    const int rc = Real(f)->pMethods->xClose(Real(f));
    delete self->indexPath;
    self->indexPath = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), p, n, o); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), p, n, o); }
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out)
{
    auto* self = reinterpret_cast<File*>(f);
    const sqlite3_io_methods* real = Real(f)->pMethods;
    if (!self->indexPath)
        return real->xShmMap(Real(f), region, regionSize, extend, out);
    // Without extending, SQLite only opens (and on first use makes) the index and maps a region
    // that exists; the blocks are reserved before it is asked to extend.
    int rc = real->xShmMap(Real(f), region, regionSize, 0, out);
    if (rc != SQLITE_OK)
        return rc;
    const sqlite3_int64 size = static_cast<sqlite3_int64>(region + 1) * regionSize;
    rc = ReserveIndex(*self->indexPath, size, extend && !*out);
    if (rc != SQLITE_OK) {
        *out = nullptr;
        return rc;
    }
    if (!*out && extend)
        rc = real->xShmMap(Real(f), region, regionSize, extend, out);
    return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), o, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

constexpr sqlite3_io_methods METHODS = { 3, &Close, &Read, &Write, &Truncate, &Sync, &FileSize, &Lock, &Unlock,
    &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock, &ShmBarrier, &ShmUnmap,
    &Fetch, &Unfetch };

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* self = reinterpret_cast<File*>(file);
    self->real = reinterpret_cast<sqlite3_file*>(self + 1);
    self->indexPath = nullptr;
    std::memset(self->real, 0, static_cast<size_t>(gReal->szOsFile));
    const int rc = gReal->xOpen(gReal, name, self->real, flags, outFlags);
    if (!self->real->pMethods) {
        self->base.pMethods = nullptr;
        return rc;
    }
    if (rc == SQLITE_OK && name && (flags & SQLITE_OPEN_MAIN_DB))
        self->indexPath = new std::string(std::string(name) + "-shm");
    self->base.pMethods = &METHODS;
    return rc;
}

} // namespace

void InstallStorageVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gReal = sqlite3_vfs_find("unix");
        if (!gReal)
            return;
        gVfs = *gReal;
        gVfs.iVersion = std::min(gReal->iVersion, 3);
        gVfs.zName = "nv-unix";
        gVfs.szOsFile = static_cast<int>(sizeof(File)) + gReal->szOsFile;
        gVfs.xOpen = &Open;
        gVfs.pNext = nullptr;
        gVfs.pAppData = nullptr;
        sqlite3_vfs_register(&gVfs, 1);
    });
}

namespace {
const bool INSTALLED_AT_START = (InstallStorageVfs(), true);
} // namespace

} // namespace nv
