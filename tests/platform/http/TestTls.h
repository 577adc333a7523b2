#pragma once

#include <filesystem>
#include <string>

namespace nv::test {

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};

// A throwaway authority and a server certificate for 127.0.0.1 and localhost in `dir`, made by
// scripts/make-test-cert. Throws when the script fails.
TestCertificates MakeTestCertificates(const std::filesystem::path& dir);

} // namespace nv::test
