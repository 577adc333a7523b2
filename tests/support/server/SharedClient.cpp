/*
 * Saves the deployment settings, redirects them and the shared HTTP client to a test server, and
 * undoes both at the end. The client returns to default settings, not to saved ones.
 */
#include "tests/support/server/SharedClient.h"

#include "platform/http/HttpClient.h"

namespace nv::test {

SharedClient::SharedClient() : mSettings(DeploymentSettings::Get()) { }

SharedClient::~SharedClient()
{
    HttpClient::ResetShared(HttpSettings());
    DeploymentSettings::Override(mSettings);
}

void SharedClient::Use(const std::string& baseUrl, const std::string& caFile, double timeoutSec)
{
    // Starts from the current settings, so fields other than these two keep their values.
    DeploymentSettings settings = DeploymentSettings::Get();
    settings.serverBaseUrl = baseUrl;
    settings.caFile = caFile;
    DeploymentSettings::Override(settings);
    HttpSettings http;
    http.caFile = caFile;
    http.timeoutSec = timeoutSec;
    HttpClient::ResetShared(http);
}

void SharedClient::Drain()
{
    while (HttpClient::Shared().ActiveCount() > 0)
        HttpClient::Shared().Update(20);
}

} // namespace nv::test
