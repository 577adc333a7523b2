/*
 * Forwards every band operation to one Java plug-in object by method name. Init makes that object;
 * until then, or if it could not be made, the Call helpers skip the call and give a neutral
 * result. Commands and requests return the plug-in's own yes or no, while the data is fetched by a
 * separate Get method, which turns JSON text into records through the band::Read functions.
 * Nothing is cached here, so each getter asks the plug-in again.
 */
#include "band/android/NorvaneAndroid.h"

#include "band/NVLog.h"
#include "band/android/NorvaneAndroidRecords.h"

namespace nv {

NorvaneAndroid::NorvaneAndroid(std::shared_ptr<PluginHost> host, std::string className)
    : mHost(std::move(host))
    , mClassName(std::move(className))
{
}

// Sends nothing to the plug-in: it hears "onDestroy" only through OnDestroy, which has to be
// called before the driver goes away.
NorvaneAndroid::~NorvaneAndroid() = default;

void NorvaneAndroid::Init()
{
    // A plug-in that could not be made once will not appear later in the run; the controller
    // calls Init every frame while the state is PRE_INIT, and the log says it once.
    if (mCreationFailed)
        return;
    // A null host is treated like a plug-in that could not be created, so both end in the same
    // single log entry.
    mPlugin = mHost ? mHost->CreateObject(mClassName) : nullptr;
    if (!mPlugin) {
        mCreationFailed = true;
        NVLog::E("Can't find plugin!");
    }
}

bool NorvaneAndroid::CallBool(const char* method, std::initializer_list<PluginValue> args)
{
    // False has three sources that the caller can't tell apart here: no plug-in object, a call
    // that gave no value, and a plug-in that answered false. HasPlugin rules out the first.
    return mPlugin && mPlugin->CallBool(method, args).value_or(false);
}

// Zero also stands for a missing answer, so the enumerations read through here rely on their 0
// member being the resting one: PRE_INIT for the driver state, IDLE for the firmware check.
int NorvaneAndroid::CallInt(const char* method) { return mPlugin ? mPlugin->CallInt(method).value_or(0) : 0; }

void NorvaneAndroid::CallVoid(const char* method, std::initializer_list<PluginValue> args)
{
    if (mPlugin)
        mPlugin->CallVoid(method, args);
}

std::optional<std::string> NorvaneAndroid::CallString(const char* method)
{
    // None means that there was no text at all; it is handed on to the band::Read functions as it
    // is, and they take the optional itself.
    return mPlugin ? mPlugin->CallString(method) : std::nullopt;
}

void NorvaneAndroid::OnDestroy() { CallVoid("onDestroy"); }

// The frame time is not passed on; the plug-in only learns that a frame has gone by.
void NorvaneAndroid::Update(float) { CallVoid("update"); }

// The number is cast without a range check, so a plug-in newer than this code can produce a value
// that has no enumerator. A switch over the result needs to cope with that.
Norvane::STATE NorvaneAndroid::GetState() { return static_cast<STATE>(CallInt("getState")); }

Norvane::ERROR NorvaneAndroid::GetError() { return static_cast<ERROR>(CallInt("getError")); }

float NorvaneAndroid::GetProgress() { return mPlugin ? mPlugin->CallFloat("getProgress").value_or(0.0f) : 0.0f; }

bool NorvaneAndroid::ScanDevices() { return CallBool("scanDevices"); }

std::vector<Norvane::DeviceInfo> NorvaneAndroid::GetDevices()
{
    // The devices come as an array of strings, for which there is no Call helper, so the null
    // check is made here.
    if (!mPlugin)
        return {};
    // A reply that can't be turned into devices gives an empty list, the same as a scan that found
    // nothing.
    return band::ReadDevices(mPlugin->CallStringArray("getDevices")).value_or(std::vector<DeviceInfo> {});
}

void NorvaneAndroid::Connect(const std::string& macAddr) { CallVoid("connect", { macAddr }); }

bool NorvaneAndroid::Disconnect() { return CallBool("disconnect"); }

bool NorvaneAndroid::ReadOriginDataAll() { return CallBool("readOriginDataAll"); }

bool NorvaneAndroid::ReadOriginDataSingleDay(int day, int position)
{
    // The arguments are matched by place, not by name: day first, then position, which the loader
    // counts from 1.
    return CallBool("readOriginDataSingleDay", { int32_t { day }, int32_t { position } });
}

std::vector<Norvane::OriginData> NorvaneAndroid::GetOriginDataList()
{
    return band::ReadOriginDataList(CallString("getOriginDataList")).value_or(std::vector<OriginData> {});
}

bool NorvaneAndroid::ReadSleepDataAll() { return CallBool("readSleepDataAll"); }

bool NorvaneAndroid::ReadSleepDataSingleDay(int day) { return CallBool("readSleepDataSingleDay", { int32_t { day } }); }

std::vector<Norvane::SleepData> NorvaneAndroid::GetSleepDataList()
{
    return band::ReadSleepDataList(CallString("getSleepDataList")).value_or(std::vector<SleepData> {});
}

bool NorvaneAndroid::ReadStep() { return CallBool("readStep"); }

// A result of 0 may mean no steps or no answer.
int NorvaneAndroid::GetStep() { return CallInt("getStep"); }

bool NorvaneAndroid::StartDetectHeart() { return CallBool("startDetectHeart"); }

bool NorvaneAndroid::StopDetectHeart() { return CallBool("stopDetectHeart"); }

std::vector<Norvane::HeartData> NorvaneAndroid::GetHeartDataList()
{
    return band::ReadHeartDataList(CallString("getHeartDataList")).value_or(std::vector<HeartData> {});
}

bool NorvaneAndroid::StartDetectBP() { return CallBool("startDetectBP"); }

bool NorvaneAndroid::StopDetectBP() { return CallBool("stopDetectBP"); }

std::vector<Norvane::BpData> NorvaneAndroid::GetBPDataList()
{
    return band::ReadBpDataList(CallString("getBPDataList")).value_or(std::vector<BpData> {});
}

bool NorvaneAndroid::ReadBatteryLevel() { return CallBool("readBatteryLevel"); }

int NorvaneAndroid::GetBatteryLevel() { return CallInt("getBatteryLevel"); }

std::string NorvaneAndroid::GetMacAddr() { return CallString("getMacAddr").value_or(std::string()); }

bool NorvaneAndroid::WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim)
{
    return CallBool("writePersonInfo", { isMan, int32_t { height }, int32_t { weight }, int32_t { age }, int32_t { stepAim } });
}

bool NorvaneAndroid::WriteLanguage(LANGUAGE lang)
{
    // The language crosses as its number, so CHINESE goes out as 0 and ENGLISH as 1; renumbering
    // the enumeration would change what the band is told.
    return CallBool("writeLanguage", { static_cast<int32_t>(lang) });
}

bool NorvaneAndroid::ReadCustomSettingData() { return CallBool("readCustomSettingData"); }

std::shared_ptr<Norvane::CustomSettingData> NorvaneAndroid::GetCustomSettingData()
{
    return band::ReadCustomSettingData(CallString("getCustomSettingData"));
}

bool NorvaneAndroid::WriteCustomSetting(const CustomSetting& customSetting)
{
    // Checked before the helper would do it, so that without a plug-in no JSON is built and no
    // settings are logged as if they had been sent.
    if (!mPlugin)
        return false;
    NVLog::D(customSetting.ToString());
    return CallBool("writeCustomSetting", { band::WriteCustomSettingJson(customSetting) });
}

bool NorvaneAndroid::ReadSettingSocialMsg() { return CallBool("readSettingSocialMsg"); }

std::shared_ptr<Norvane::FunctionSocailMsgData> NorvaneAndroid::GetSettingSocialMsg()
{
    return band::ReadSettingSocialMsg(CallString("getSettingSocialMsg"));
}

bool NorvaneAndroid::WriteSettingSocialMsg(const FunctionSocailMsgData& socialMsgData)
{
    if (!mPlugin)
        return false;
    std::string json = band::WriteSettingSocialMsgJson(socialMsgData);
    // The log line has to come before the call below, which moves the text away and leaves `json`
    // unspecified.
    NVLog::D(json);
    return CallBool("writeSettingSocialMsg", { std::move(json) });
}

bool NorvaneAndroid::WriteSocialMsgContent(ESocailMsg socialMsg, const std::string& contactNameOrTitle,
    const std::string& contactPhoneNumber, const std::string& content)
{
    // The source crosses as its number, with OTHER as 17, followed by three strings. Swapping two
    // of those would still compile, so their order must be kept in step with the Java method.
    return CallBool("writeSocialMsgContent",
        { static_cast<int32_t>(socialMsg), contactNameOrTitle, contactPhoneNumber, content });
}

bool NorvaneAndroid::ReadNightTurnWristData() { return CallBool("readNightTurnWristData"); }

std::shared_ptr<Norvane::NightTurnWristeData> NorvaneAndroid::GetNightTurnWristData()
{
    return band::ReadNightTurnWristData(CallString("getNightTurnWristData"));
}

bool NorvaneAndroid::WriteNightTurnWrist(const NightTurnWristSetting& nightTurnWristSetting)
{
    if (!mPlugin)
        return false;
    // The Java name ends in "Setting", unlike the C++ method; the compiler does not check these
    // strings, so a rename on either side shows up only when the call is made.
    return CallBool("writeNightTurnWristSetting", { band::WriteNightTurnWristJson(nightTurnWristSetting) });
}

bool NorvaneAndroid::ReadScreenStyle() { return CallBool("readScreenStyle"); }

int NorvaneAndroid::GetScreenStyle() { return CallInt("getScreenStyle"); }

bool NorvaneAndroid::WriteScreenStyle(int screenStyle)
{
    return CallBool("writeScreenStyle", { int32_t { screenStyle } });
}

bool NorvaneAndroid::ClearDeviceData() { return CallBool("clearDeviceData"); }

bool NorvaneAndroid::CheckAndUpdateFirm() { return CallBool("checkAndUpdateFirm"); }

Norvane::CHECK_AND_UPDATE_FIRM_STATE NorvaneAndroid::GetCheckAndUpdateFirmState()
{
    // Cast unchecked like the driver state; ToString writes an unknown number as digits.
    return static_cast<CHECK_AND_UPDATE_FIRM_STATE>(CallInt("getCheckAndUpdateFirmState"));
}

bool NorvaneAndroid::IsEnabledNotificationListener() { return CallBool("isEnabledNotificationListener"); }

void NorvaneAndroid::StartNotificationCheckService() { CallVoid("startNotificationCheckService"); }

void NorvaneAndroid::ShowNotificationListenerServiceSettings() { CallVoid("showNotificationListenerServiceSettings"); }

void NorvaneAndroid::SetNotificationText(const std::string& notificationText,
    const std::string& notificationChannelTitle, const std::string& notificationChannelDesc)
{
    CallVoid("setNotificationText", { notificationText, notificationChannelTitle, notificationChannelDesc });
}

bool NorvaneAndroid::SetLock(bool tf) { return CallBool("setLock", { tf }); }

bool NorvaneAndroid::IsLocked() { return CallBool("isLocked"); }

// Sent at once and not remembered: a call made before Init has created the plug-in object is lost
// and has to be repeated afterwards.
void NorvaneAndroid::SetDebugLog(bool tf) { CallVoid("setDebugLog", { tf }); }

} // namespace nv
