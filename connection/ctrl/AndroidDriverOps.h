#pragma once

#include <string>

namespace nv {

// Operations that only the Android band bridge has: its start-up lock, its debug log switch, the
// texts of its resident notification, its notification check service and the notification
// listener access. The Android build gives the connection controller an adapter over the bridge;
// with any other driver there is none, and the controller's steps that use them pass at once.
class AndroidDriverOps {
public:
    virtual ~AndroidDriverOps() = default;

    virtual bool IsLocked() = 0;
    virtual void SetLock(bool locked) = 0;
    virtual void SetDebugLog(bool enabled) = 0;
    virtual void SetNotificationText(const std::string& text, const std::string& channelTitle,
        const std::string& channelDescription)
        = 0;
    virtual void StartNotificationCheckService() = 0;
    virtual bool IsEnabledNotificationListener() = 0;
    virtual void ShowNotificationListenerServiceSettings() = 0;
};

} // namespace nv
