#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The platform's runtime permissions: whether one is granted, and asking the system for it.
// Asking returns at once; the answer is read later with HasPermission.
class PermissionService {
public:
    // Not a runtime permission on a phone (the band bridge reaches the listener settings), but
    // the desktop service answers for it under this name so that the whole walk can be tried.
    static constexpr const char* NOTIFICATION_LISTENER_ACCESS = "norvane.permission.NOTIFICATION_LISTENER";

    virtual ~PermissionService();

    virtual bool HasPermission(std::string_view permission) = 0;
    virtual void RequestPermission(std::string_view permission) = 0;

    // The service in use: the one given to Set, or the desktop service.
    static PermissionService& Get();
    // An empty pointer restores the desktop service (with everything granted again).
    static void Set(std::shared_ptr<PermissionService> service);
};

// The desktop's service. Nothing asks a person here, so every permission is granted unless it
// was withheld: a withheld permission is missing until asked for, and then granted or refused
// by its answer.
class DesktopPermissionService : public PermissionService {
public:
    enum class ANSWER { GRANT = 0, REFUSE = 1 };

    bool HasPermission(std::string_view permission) override;
    void RequestPermission(std::string_view permission) override;

    // Makes the permission missing; a request then gives it the answer.
    void Withhold(std::string_view permission, ANSWER answer);
    void Grant(std::string_view permission);
    // Every permission granted again, no request remembered.
    void Reset();

    // The permissions asked for, in order.
    const std::vector<std::string>& GetRequests() const { return mRequests; }

private:
    std::map<std::string, ANSWER, std::less<>> mWithheld;
    std::vector<std::string> mRequests;
};

} // namespace nv
