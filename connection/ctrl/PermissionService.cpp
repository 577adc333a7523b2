#include "connection/ctrl/PermissionService.h"

#include "band/NVLog.h"

#include <utility>

namespace nv {
namespace {

std::shared_ptr<PermissionService>& Current()
{
    // Built on first use, and returned by reference so that Set can replace the pointer itself.
    static std::shared_ptr<PermissionService> service = std::make_shared<DesktopPermissionService>();
    return service;
}

} // namespace

PermissionService::~PermissionService() = default;

PermissionService& PermissionService::Get() { return *Current(); }

void PermissionService::Set(std::shared_ptr<PermissionService> service)
{
    Current() = service ? std::move(service) : std::make_shared<DesktopPermissionService>();
}

bool DesktopPermissionService::HasPermission(std::string_view permission)
{
    return mWithheld.find(permission) == mWithheld.end();
}

void DesktopPermissionService::RequestPermission(std::string_view permission)
{
    // Recorded before the lookup, so requests for permissions already granted are remembered too.
    mRequests.emplace_back(permission);
    auto it = mWithheld.find(permission);
    if (it == mWithheld.end())
        return;
    if (it->second == ANSWER::GRANT) {
        mWithheld.erase(it);
        NVLog::D("Permission granted: {0}", permission);
    } else {
        // The entry stays, so later requests are refused as well.
        NVLog::D("Permission refused: {0}", permission);
    }
}

void DesktopPermissionService::Withhold(std::string_view permission, ANSWER answer)
{
    mWithheld.insert_or_assign(std::string(permission), answer);
}

void DesktopPermissionService::Grant(std::string_view permission)
{
    auto it = mWithheld.find(permission);
    if (it != mWithheld.end())
        mWithheld.erase(it);
}

void DesktopPermissionService::Reset()
{
    mWithheld.clear();
    mRequests.clear();
}

} // namespace nv
