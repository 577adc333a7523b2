/*
 * Lets the connection controller reach the Android bridge through the AndroidDriverOps interface:
 * each call goes straight to the bridge, with its arguments and result unchanged and no state kept
 * here.
 */
#pragma once

#include "band/android/NorvaneAndroid.h"
#include "connection/ctrl/AndroidDriverOps.h"

#include <memory>
#include <string>

namespace nv {

// The connection controller's view of the Android bridge's own operations.
class NorvaneAndroidOps : public AndroidDriverOps {
public:
    // `band` must not be null, as the calls below use it without a check.
    explicit NorvaneAndroidOps(std::shared_ptr<NorvaneAndroid> band) : mBand(std::move(band)) { }

    bool IsLocked() override { return mBand->IsLocked(); }
    void SetLock(bool locked) override { mBand->SetLock(locked); }
    void SetDebugLog(bool enabled) override { mBand->SetDebugLog(enabled); }
    void SetNotificationText(const std::string& text, const std::string& channelTitle,
        const std::string& channelDescription) override
    {
        mBand->SetNotificationText(text, channelTitle, channelDescription);
    }
    void StartNotificationCheckService() override { mBand->StartNotificationCheckService(); }
    bool IsEnabledNotificationListener() override { return mBand->IsEnabledNotificationListener(); }
    void ShowNotificationListenerServiceSettings() override { mBand->ShowNotificationListenerServiceSettings(); }

private:
    // Shared ownership: the bridge lives at least as long as this adapter.
    std::shared_ptr<NorvaneAndroid> mBand;
};

} // namespace nv
