#pragma once

#include "platform/DeploymentSettings.h"

#include <string>

namespace nv::test {

// Points the application's shared HTTP client and deployment settings at a test server, trusting
// its throwaway authority; both are given back at the end.
class SharedClient {
public:
    SharedClient();
    ~SharedClient();
    SharedClient(const SharedClient&) = delete;
    SharedClient& operator=(const SharedClient&) = delete;

    static void Use(const std::string& baseUrl, const std::string& caFile, double timeoutSec = 5);
    // Waits on the sockets until every running transfer has ended, bounded by the client's own
    // time-out, so that a request is answered between two frames whatever the machine's speed.
    static void Drain();

private:
    DeploymentSettings mSettings;
};

} // namespace nv::test
