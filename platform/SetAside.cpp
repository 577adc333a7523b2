/*
 * Moves a file aside under a time-stamped name without overwriting whatever already holds that
 * name. SetAsideFile builds the name and walks through numbered variants. RenameNoReplace does the
 * move, and its EEXIST is the one error that leads to another try.
 */
#include "platform/SetAside.h"

#include "platform/Clock.h"
#include "platform/Format.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace nv {

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // This value stays in `error` even when the link below succeeds, so it has a meaning only
    // after a false return.
    error = errno;
    if (error != EINVAL && error != ENOSYS)
        return false;
    // The file system cannot refuse to replace; a hard link can (not for a folder).
    if (link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    unlink(from.c_str());
    return true;
}

std::optional<std::filesystem::path> SetAsideFile(const std::filesystem::path& file, int& error)
{
    const DateTime now = Clock::Now();
    std::filesystem::path base = file;
    base += Format(".corrupt-{0:0000}{1:00}{2:00}-{3:00}{4:00}{5:00}", now.Year(), now.Month(), now.Day(),
        now.Hour(), now.Minute(), now.Second());
    // Tries the bare name, then -1 to -99; when all are taken, `error` is left at EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base;
        if (attempt > 0)
            candidate += Format("-{0}", attempt);
        if (RenameNoReplace(file, candidate, error))
            return candidate;
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace nv
