/*
 * Runs the certificate script as a child process and returns the paths of the files it makes. Each
 * accessor does this once per process, in its own subfolder of one temporary folder, and hands out
 * the same result afterwards.
 */
#include "tests/support/server/TestCertificates.h"

#include "tests/support/TempDataDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <vector>

// POSIX leaves this declaration to the program; it passes the test's environment on to the script.
extern char** environ;

namespace nv::test {

TestCertificates MakeTestCertificates(const std::filesystem::path& dir)
{
    const std::string script = std::string(NV_SOURCE_DIR) + "/scripts/make-test-cert";
    const std::string folder = dir.string();
    // The array points into `script` and `folder`, which must live until the spawn, and ends with
    // the null that exec expects.
    std::vector<char*> argv = { const_cast<char*>(script.c_str()), const_cast<char*>(folder.c_str()), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script echoes the folder; keep test output clean.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, script.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and need not set errno.
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "cannot run " + script);
    int status = 0;
    waitpid(pid, &status, 0);
    // A successful spawn says nothing of the script's result, so death by a signal and a non-zero
    // exit both count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(script + " failed");
    return { (dir / "ca.pem").string(), (dir / "server.pem").string(), (dir / "server.key").string() };
}

namespace {

const TempDataDir& CertificateFolder()
{
    static const TempDataDir folder;
    return folder;
}

} // namespace

const TestCertificates& TrustedCertificates()
{
    static const TestCertificates certs = MakeTestCertificates(CertificateFolder() / "trusted");
    return certs;
}

const TestCertificates& OtherAuthorityCertificates()
{
    static const TestCertificates certs = MakeTestCertificates(CertificateFolder() / "other");
    return certs;
}

} // namespace nv::test
