/*
 * Guards a data folder with an flock on one file inside it. The returned object owns the open
 * descriptor, and its destructor gives the lock up by closing it.
 */
#include "platform/DataFolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace nv {

std::unique_ptr<DataFolderLock> DataFolderLock::TryAcquire(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / FILE_NAME;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    int rc = 0;
    // LOCK_NB makes a taken lock fail at once; only a call interrupted by a signal is repeated.
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    if (rc != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

bool DataFolderLock::IsHeld(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / FILE_NAME;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // never made: no application has used the folder since
    int rc = 0;
    // A shared request conflicts with the exclusive holder but not with another probe.
    while ((rc = ::flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) { }
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

DataFolderLock::~DataFolderLock() { ::close(mFd); }

} // namespace nv
