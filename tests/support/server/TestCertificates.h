#pragma once

#include <filesystem>
#include <string>

namespace nv::test {

struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};

// A throwaway authority and a server certificate for 127.0.0.1 and localhost in `dir`, made by
// scripts/make-test-cert. Throws when the script fails.
TestCertificates MakeTestCertificates(const std::filesystem::path& dir);

// One authority per process for the test servers, made on first use in a temporary folder
// removed at exit; and a second one the client is not told to trust.
const TestCertificates& TrustedCertificates();
const TestCertificates& OtherAuthorityCertificates();

} // namespace nv::test
