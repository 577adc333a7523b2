/*
 * Provides a temporary folder that deletes itself and fills a folder with test certificates by
 * running a script as a child process. A failure to create the folder, start the script or finish
 * it successfully is thrown as an exception.
 */
#include "tests/platform/http/TestTls.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace nv::test {

TempDir::TempDir()
{
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "nv-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    mPath = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code reports failure without throwing, as an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

TestCertificates MakeTestCertificates(const std::filesystem::path& dir)
{
    const std::string script = std::string(NV_SOURCE_DIR) + "/scripts/make-test-cert";
    const std::string folder = dir.string();
    std::vector<char*> argv = { const_cast<char*>(script.c_str()), const_cast<char*>(folder.c_str()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script echoes the folder; keep test output clean.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so rc is what goes into the exception, not
    // errno.
    const int rc = posix_spawn(&pid, script.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "cannot run " + script);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(script + " failed");
    return { (dir / "ca.pem").string(), (dir / "server.pem").string(), (dir / "server.key").string() };
}

} // namespace nv::test
