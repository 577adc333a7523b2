#pragma once

#include <filesystem>
#include <memory>

namespace nv {

// An advisory lock on a data folder, held by the application for as long as it runs, so that
// tools that replace the folder's databases wholesale (a restore) can refuse while it uses them.
// The lock is the kernel's (flock) on the file "norvane.lock" in the folder, so it goes with the
// process however that ends.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "norvane.lock";

    // Takes the lock without waiting; none when another process holds it or the file cannot be
    // made (the folder missing or read-only).
    static std::unique_ptr<DataFolderLock> TryAcquire(const std::filesystem::path& folder);
    // True when some process holds the folder's lock now.
    static bool IsHeld(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd)
        : mFd(fd)
    {
    }
    int mFd;
};

} // namespace nv
