#pragma once

#include "platform/plugin/PluginHost.h"

#include <memory>
#include <string>

namespace nv {

// The application's only path to the body-fat scale: forwards to the scale plug-in object, whose
// progress is one integer, the native plug-in state, that the screens poll and also set to
// acknowledge results. Without a plug-in object every call does nothing and answers 0 or none.
class BodyFatScalePlugins {
public:
    static constexpr const char* PLUGIN_CLASS_NAME = "com.norvane.plugin.scale.BodyFatScalePlugin";

    // Native plug-in states the application relies on.
    static constexpr int STATE_CLOSED = -999; // written after CloseBle
    static constexpr int STATE_TAKEN_OVER = -2; // the application took the device list or result
    static constexpr int STATE_FOUND_DEVICE = -1;
    static constexpr int STATE_MEASURING = 14;
    static constexpr int STATE_CALCULATING = 15;
    static constexpr int STATE_COMPLETE = 16;

    // The initial user sent at the end of Init: man, 30 years, 170 cm. The weight screen sends the
    // real profile before every measurement.
    static constexpr int INITIAL_GENDER = 1;
    static constexpr int INITIAL_AGE = 30;
    static constexpr int INITIAL_HEIGHT = 170;

    // The single bridge; the first call creates it over the platform's plug-in host and runs Init.
    static BodyFatScalePlugins& GetInstance();
    // Forgets the single bridge (tests); the next GetInstance makes a new one.
    static void ReleaseInstance();

    // A bridge of its own over `host` (none: no plug-in object), Init already run.
    explicit BodyFatScalePlugins(std::shared_ptr<PluginHost> host, std::string className = PLUGIN_CLASS_NAME);
    ~BodyFatScalePlugins();
    BodyFatScalePlugins(const BodyFatScalePlugins&) = delete;
    BodyFatScalePlugins& operator=(const BodyFatScalePlugins&) = delete;

    bool HasPlugin() const { return mPlugin != nullptr; }
    // -2 and above: the scale side is busy or connected.
    static bool IsBusyState(int state) { return state >= STATE_TAKEN_OVER; }

    void CloseBle();
    void StartScan();
    void StopScan();
    std::string GetDeviceName(int iIndex);
    std::string GetDeviceAddress(int iIndex);
    int GetDeviceNumber();
    // iGender 1 man, 2 woman; iAge in years; iHeight in cm.
    void SyncUserInformation(int iGender, int iAge, int iHeight);
    void BackFromSearchDeviceVC(int iIndex);
    int GetNativePluginsState();
    void SetNativePluginsState(int iState);
    // The JSON of the current measurement; empty when there is none.
    std::string GetWeightDataSetResult();

private:
    void Init(PluginHost* host, const std::string& className);
    void CallVoid(const char* method, std::initializer_list<PluginValue> args = {});

    std::unique_ptr<PluginObject> mPlugin;
};

} // namespace nv
