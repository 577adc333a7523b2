/*
 * Forwards the application's calls by name to one scale plug-in object and turns a missing object
 * or answer into a default value. Construction creates the object, runs its set-up methods and
 * sends a first user profile, so a bridge is ready for use once it exists. GetInstance() and
 * ReleaseInstance() manage the shared bridge under one mutex.
 */
#include "scale/bridge/BodyFatScalePlugins.h"

#include "platform/DebugLog.h"

#include <mutex>

namespace nv {
namespace {

std::mutex& InstanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<BodyFatScalePlugins>& Instance()
{
    static std::unique_ptr<BodyFatScalePlugins> instance;
    return instance;
}

} // namespace

BodyFatScalePlugins& BodyFatScalePlugins::GetInstance()
{
    // The lock covers the check and the creation together, so two threads cannot each make a
    // bridge. Calls made through the returned reference do not hold it.
    std::lock_guard lock(InstanceMutex());
    if (!Instance())
        Instance() = std::make_unique<BodyFatScalePlugins>(PluginHost::GetCurrent());
    return *Instance();
}

void BodyFatScalePlugins::ReleaseInstance()
{
    // References handed out by GetInstance() dangle after the reset, so holders must fetch a new
    // one.
    std::lock_guard lock(InstanceMutex());
    Instance().reset();
}

BodyFatScalePlugins::BodyFatScalePlugins(std::shared_ptr<PluginHost> host, std::string className)
{
    // Only the object created from the host is kept as a member; the shared pointer to the host is
    // not.
    Init(host.get(), className);
}

BodyFatScalePlugins::~BodyFatScalePlugins() = default;

void BodyFatScalePlugins::Init(PluginHost* host, const std::string& className)
{
    mPlugin = host ? host->CreateObject(className) : nullptr;
    if (!mPlugin) {
        DebugLog::Error("Can't find plugin!");
        return;
    }
    // The calls run in the order of the list, before the first user data is sent.
    for (const char* method : { "initBodyFatScale", "initUnit", "syncUnit", "initUser", "bindService" })
        CallVoid(method);
    SyncUserInformation(INITIAL_GENDER, INITIAL_AGE, INITIAL_HEIGHT);
}

void BodyFatScalePlugins::CallVoid(const char* method, std::initializer_list<PluginValue> args)
{
    if (mPlugin)
        mPlugin->CallVoid(method, args);
}

void BodyFatScalePlugins::CloseBle() { CallVoid("disconnectBle"); }

void BodyFatScalePlugins::StartScan() { CallVoid("startScan"); }

void BodyFatScalePlugins::StopScan() { CallVoid("stopScan"); }

std::string BodyFatScalePlugins::GetDeviceName(int iIndex)
{
    // An empty text stands both for no plug-in and for a plug-in that gave no answer; callers
    // cannot tell them apart.
    return mPlugin ? mPlugin->CallString("getDeviceName", { int32_t { iIndex } }).value_or(std::string()) : std::string();
}

std::string BodyFatScalePlugins::GetDeviceAddress(int iIndex)
{
    return mPlugin ? mPlugin->CallString("getDeviceAddress", { int32_t { iIndex } }).value_or(std::string())
                   : std::string();
}

int BodyFatScalePlugins::GetDeviceNumber() { return mPlugin ? mPlugin->CallInt("getDeviceNumber").value_or(0) : 0; }

void BodyFatScalePlugins::SyncUserInformation(int iGender, int iAge, int iHeight)
{
    // The values are passed first and syncUser follows, so every change of profile makes both
    // calls in this order.
    CallVoid("syncUserInformation", { int32_t { iGender }, int32_t { iAge }, int32_t { iHeight } });
    CallVoid("syncUser");
}

void BodyFatScalePlugins::BackFromSearchDeviceVC(int iIndex) { CallVoid("connect", { int32_t { iIndex } }); }

int BodyFatScalePlugins::GetNativePluginsState()
{
    // Without a plug-in nothing runs: 0 would read as busy and show a cancel button.
    return mPlugin ? mPlugin->CallInt("getNativePluginsState").value_or(STATE_CLOSED) : STATE_CLOSED;
}

void BodyFatScalePlugins::SetNativePluginsState(int iState) { CallVoid("setNativePluginsState", { int32_t { iState } }); }

std::string BodyFatScalePlugins::GetWeightDataSetResult()
{
    return mPlugin ? mPlugin->CallString("getWeightDataSetResult").value_or(std::string()) : std::string();
}

} // namespace nv
