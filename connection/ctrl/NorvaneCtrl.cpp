/*
 * Runs the band connection as a state machine that Update moves by one step a frame: wait for the
 * lock, connect, read the band's status, write defaults to a new band, load its data, then rest
 * and upload when due. Init must come first, as it makes the command queue that the steps and the
 * store share. Commands reach the band when a step updates that queue, and their callbacks fill
 * mSettings or show an error. The steps that follow a connection check the driver first and fall
 * back to PRE_CONNECT through AtDisconnected when it is lost.
 */
#include "connection/ctrl/NorvaneCtrl.h"

#include "band/NVLog.h"
#include "band/NorvaneCmdReadBatteryLevel.h"
#include "band/NorvaneCmdReadCustomSettingData.h"
#include "band/NorvaneCmdReadNightTurnWristData.h"
#include "band/NorvaneCmdReadSettingSocialMsg.h"
#include "band/NorvaneCmdWriteCustomSettingData.h"
#include "band/NorvaneCmdWriteNightTurnWristSetting.h"
#include "band/NorvaneCmdWritePersonInfo.h"
#include "band/NorvaneCmdWriteSettingSocialMsg.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/PermissionService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Bind.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "server/net/DataUploader.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "ui/localization/StringTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

namespace nv {
namespace {

using ERROR = Norvane::ERROR;
using DSTATE = Norvane::STATE;

struct ErrorKey {
    ERROR flag;
    const char* key;
};

// An error value can carry several flags, and ErrorToString lists the texts in the order of this
// table.
constexpr std::array<ErrorKey, 6> ERROR_KEYS = { {
    { ERROR::BLUETOOTH_DISABLED, "invalid_bluetooth" },
    { ERROR::DISCONNECTED, "msg_disconnected" },
    { ERROR::PASSWORD_FAIL, "pwd_incorrect" },
    { ERROR::DEVICE_NOT_FOUND, "device_not_found" },
    { ERROR::WRITE_DATA_FAIL, "failed_write" },
    { ERROR::READ_DATA_FAIL, "failed_read" },
} };

// Treats an empty text like an absent one, so StepPreConnect does not try to connect to an empty
// address.
bool IsPresent(const std::optional<std::string>& text) { return text.has_value() && !text->empty(); }

// A screen's command whose callback must not outlive the screen. The band operation itself still
// runs: what the user asked the band to do is not taken back because the screen closed.
class GuardedCmd : public NorvaneCmd {
public:
    GuardedCmd(std::unique_ptr<NorvaneCmd> cmd, CallbackGuard::Token owner)
        : mCmd(std::move(cmd))
        , mOwner(std::move(owner))
    {
    }

    bool Execute(Norvane& driver) override { return mCmd->Execute(driver); }
    bool IsWanted() const override { return mCmd->IsWanted(); }
    void GetResult(Norvane& driver, Norvane::ERROR error) override
    {
        // The token is tested when the result arrives, not when the command is queued, because the
        // screen may close at any time in between. The wrapped command, and with it the screen's
        // callback, is then not given the result.
        if (mOwner.expired()) {
            NVLog::W("NorvaneCtrl: the screen of a command is gone; its result ({0}) is dropped", ToString(error));
            return;
        }
        mCmd->GetResult(driver, error);
    }

private:
    std::unique_ptr<NorvaneCmd> mCmd;
    CallbackGuard::Token mOwner;
};

} // namespace

NorvaneCtrl::NorvaneCtrl()
    : mNorvaneDB(std::make_unique<NorvaneDB>())
{
}

// A copy starts its own life: its own store, queue and connection, bound again in Awake.
NorvaneCtrl::NorvaneCtrl(const NorvaneCtrl& other)
    : ComponentT<NorvaneCtrl>(other)
    , mNorvaneDB(std::make_unique<NorvaneDB>())
{
}

// Defined here, where NorvaneDB is a complete type, which the unique_ptr needs to delete it.
NorvaneCtrl::~NorvaneCtrl() = default;

std::vector<std::string> NorvaneCtrl::ErrorToString(Norvane::ERROR error)
{
    std::vector<std::string> texts;
    // DISCONNECTED together with READ_DATA_FAIL yields two texts, the disconnection first. A flag
    // missing from the table yields none, so the list can be empty for a real error.
    for (const ErrorKey& entry : ERROR_KEYS)
        if (HasFlag(error, entry.flag))
            texts.push_back(StringTable::GetString(entry.key));
    return texts;
}

void NorvaneCtrl::Awake()
{
    // References that are already set stay; the lookup by name fills the gaps.
    if (!NorvaneGeneratorRef) {
        if (GameObject* found = detail::FindInSceneOf(Owner(), "NorvaneGenerator"))
            NorvaneGeneratorRef = found->GetComponent<NorvaneGenerator>();
    }
    if (!DataUploaderRef) {
        if (GameObject* found = detail::FindInSceneOf(Owner(), "DataUploader"))
            DataUploaderRef = found->GetComponent<DataUploader>();
    }
    // The uploader borrows the store through a plain pointer; the controller remains its owner. A
    // store set beforehand is left alone.
    if (DataUploaderRef && !DataUploaderRef->NorvaneDBRef)
        DataUploaderRef->NorvaneDBRef = mNorvaneDB.get();
    // The address is asked for at the time of the call, so a driver that arrives or changes later
    // is seen. Until there is one the answer is an empty string.
    if (DataUploaderRef && !DataUploaderRef->BandAddress)
        DataUploaderRef->BandAddress = [this] { return mNV ? mNV->GetMacAddr() : std::string(); };
    if (!NorvaneStateText) {
        NorvaneStateText = Owner().FindAny("NorvaneStateText");
        if (!NorvaneStateText)
            NorvaneStateText = detail::FindInSceneOf(Owner(), "NorvaneStateText");
    }
}

void NorvaneCtrl::RemapReferences(const CloneMap& map)
{
    NorvaneGeneratorRef = map.Map(NorvaneGeneratorRef);
    DataUploaderRef = map.Map(DataUploaderRef);
    if (NorvaneStateText)
        NorvaneStateText = map.Map(NorvaneStateText);
}

void NorvaneCtrl::Init()
{
    if (NorvaneStateText)
        NorvaneStateText->SetActive(false);

    // Init completes without a driver as well; Update then asks for one in each frame and repeats
    // the steps that depend on it.
    mNV = TakeDriver();
    if (mNV)
        mNV->Init();
    else
        DebugLog::Error("NorvaneCtrl: no band driver; the controller waits for one");
    if (mAndroidOps) {
        mAndroidOps->SetDebugLog(NVLog::IsEnabled);
        mAndroidOps->SetNotificationText(StringTable::GetString("resident_to_noti"),
            StringTable::GetString("noti_resident"), StringTable::GetString("msg_inform_resident"));
    }

    // The queue first: the store's loader reads the band through it.
    mCmdQueue = std::make_unique<NorvaneCmdQueue>(mNV);
    InitStore();
    ReportStoreFault();
    // Awake does the same, but a DataUploaderRef set after it would otherwise have no store.
    if (DataUploaderRef && !DataUploaderRef->NorvaneDBRef)
        DataUploaderRef->NorvaneDBRef = mNorvaneDB.get();

    mIsInit = true;
    mState = STATE::INIT;
}

// Null when there is no generator or when the generator has no driver to give; callers must be
// ready for both.
std::shared_ptr<Norvane> NorvaneCtrl::TakeDriver() const
{
    return NorvaneGeneratorRef ? NorvaneGeneratorRef->GetDriver() : nullptr;
}

// Needs mCmdQueue to exist, since it is dereferenced here. Runs from Init, and again from Update
// when the driver came late.
void NorvaneCtrl::InitStore()
{
    try {
        mNorvaneDB->Init(mNV, *mCmdQueue);
    } catch (const std::exception& e) {
        // The connection still works; the store answers without data until the next start.
        DebugLog::Error(std::string("NorvaneCtrl: the band store could not be opened: ") + e.what());
    }
}

void NorvaneCtrl::ScaneDevice()
{
    // Controller and driver must both be waiting to connect. In any other situation the request
    // has no effect, so a scan cannot disturb a connection being made.
    if (mState == STATE::PRE_CONNECT && mNV && mNV->GetState() == DSTATE::PRE_CONNECT)
        mNV->ScanDevices();
}

// StepPreConnect takes the request up in its next pass. It stays set until AtDisconnected, which
// lets ReportFailedConnect tell a user's pick from an automatic attempt.
void NorvaneCtrl::SetConnectRequestDeviceInfo(std::optional<DeviceInfo> info) { mConnectRequestDeviceInfo = std::move(info); }

void NorvaneCtrl::CancelConnect()
{
    if (mState != STATE::CONNECTING)
        return;
    // Without this StepPreConnect would go straight back to the remembered band. A later
    // successful connection turns it on again. The driver is not told here: StepCancelConnecting
    // waits for the attempt to end.
    mIsAutoConnect = false;
    mState = STATE::CANCEL_CONNECTING;
}

void NorvaneCtrl::Disconnect()
{
    if (mNV)
        mNV->Disconnect();
    // Runs without a driver too, so the controller's own state is reset in either case.
    AtDisconnected();
}

bool NorvaneCtrl::SetWaitLoadFormBand(bool tf)
{
    if (tf) {
        if (mNorvaneDB->GetState() != NorvaneDB::STATE::IDLE) {
            // The flag remembers that a load was cut short; once the wait is lifted, StepUpdated
            // starts a new load because of it, without waiting for the schedule.
            mNorvaneDB->CancelLoadFromBand();
            mIsLoadFromBandCanceled = true;
        } else {
            mIsLoadFromBandCanceled = false;
        }
        mIsWaitLoadFromBand = true;
    } else {
        mIsWaitLoadFromBand = false;
    }
    return mIsLoadFromBandCanceled;
}

void NorvaneCtrl::SetTemporalyDisconnect(bool tf)
{
    if (tf) {
        Disconnect();
        // Must follow Disconnect, which leaves PRE_CONNECT behind; in that state the next Update
        // could connect again. TEMPORALY_DISCONNECT has no step, so the controller stays there
        // until this is called with false.
        mState = STATE::TEMPORALY_DISCONNECT;
    } else {
        mState = STATE::INIT;
    }
}

bool NorvaneCtrl::IsSettingOpenable() const
{
    // These states come after the status reads have left the queue, and their steps keep updating
    // it, so a write asked for by a settings screen is carried out.
    return mState == STATE::LOADING || mState == STATE::UPDATED || mState == STATE::UPLOADING;
}

void NorvaneCtrl::EnequeueCmd(std::unique_ptr<NorvaneCmd> cmd)
{
    if (!cmd)
        return;
    if (!mCmdQueue) {
        // Before Init; the queue Init makes would not know of it.
        DebugLog::Warning("NorvaneCtrl: a command queued before Init is dropped");
        return;
    }
    mCmdQueue->Enqueue(std::move(cmd));
}

void NorvaneCtrl::EnequeueCmd(std::unique_ptr<NorvaneCmd> cmd, CallbackGuard::Token owner)
{
    if (!cmd)
        return;
    // The wrapper takes over the command and goes the same way as an unguarded one, including the
    // drop before Init.
    EnequeueCmd(std::make_unique<GuardedCmd>(std::move(cmd), std::move(owner)));
}

// Returns whether there was an error, which the read callbacks use to decide whether to keep their
// result. It is true even when no text belongs to the error.
bool NorvaneCtrl::ShowError(Norvane::ERROR error)
{
    if (error == ERROR::NONE)
        return false;
    for (const std::string& text : ErrorToString(error)) {
        if (OnShowToast)
            OnShowToast(text);
        else
            DebugLog::Warning("NorvaneCtrl: " + text);
    }
    return true;
}

void NorvaneCtrl::WriteProfileToNorvane()
{
    // The values are taken from the profile at queueing time; a change made afterwards needs
    // another call.
    const auto profile = SaveData::GetProfile();
    EnequeueCmd(std::make_unique<NorvaneCmdWritePersonInfo>(profile->isMan, profile->height, profile->WeightKg(),
        profile->GetAge(), profile->stepAim, [this](ERROR error) { WritePersonInfoCB(error); }));
}

void NorvaneCtrl::WriteCustomSetting()
{
    // Nothing was read yet, so there is nothing to write back. The same test guards the two
    // writers below.
    if (!GetCustomSettingData())
        return;
    auto setting = std::make_shared<Norvane::CustomSetting>(*GetCustomSettingData());
    EnequeueCmd(std::make_unique<NorvaneCmdWriteCustomSettingData>(
        std::move(setting), [this](ERROR error) { WriteCustomDataCB(error); }));
}

void NorvaneCtrl::WriteNightTurnWriste()
{
    if (!GetNightTurnWristeData())
        return;
    auto setting = std::make_shared<Norvane::NightTurnWristSetting>(*GetNightTurnWristeData());
    EnequeueCmd(std::make_unique<NorvaneCmdWriteNightTurnWristSetting>(
        std::move(setting), [this](ERROR error) { WriteNightTurnWristSettingCB(error); }));
}

void NorvaneCtrl::WriteSettingSocialMsgData()
{
    if (!GetSettingSocialMsgData())
        return;
    // The command gets the held record itself, where the two writers above build a separate
    // setting object from theirs.
    EnequeueCmd(std::make_unique<NorvaneCmdWriteSettingSocialMsg>(
        GetSettingSocialMsgData(), [this](ERROR error) { WriteSocialMsgDataCB(error); }));
}

bool NorvaneCtrl::IsEnabledNotificationListener()
{
    // With the adapter the bridge answers; on other drivers the permission service stands in for
    // it.
    if (mAndroidOps)
        return mAndroidOps->IsEnabledNotificationListener();
    return PermissionService::Get().HasPermission(PermissionService::NOTIFICATION_LISTENER_ACCESS);
}

void NorvaneCtrl::ShowNotificationListenerServiceSettings()
{
    if (mAndroidOps)
        mAndroidOps->ShowNotificationListenerServiceSettings();
    else
        PermissionService::Get().RequestPermission(PermissionService::NOTIFICATION_LISTENER_ACCESS);
}

void NorvaneCtrl::ReadBatteryLevelCB(int level, Norvane::ERROR error)
{
    // After a failed read the previous level stays, so a passing error does not show as an empty
    // battery.
    if (ShowError(error))
        return;
    mSettings.SetBatteryLevel(level);
    NVLog::D("**** BATTERY:{0} ******", level);
}

void NorvaneCtrl::ReadCustomSettingDataCB(std::shared_ptr<Norvane::CustomSettingData> data, Norvane::ERROR error)
{
    if (!ShowError(error))
        mSettings.Keep(std::move(data));
}

void NorvaneCtrl::ReadNightTurnWriteDataCB(std::shared_ptr<Norvane::NightTurnWristeData> data, Norvane::ERROR error)
{
    if (!ShowError(error))
        mSettings.Keep(std::move(data));
}

void NorvaneCtrl::ReadSocialMsgDataCB(std::shared_ptr<Norvane::FunctionSocailMsgData> data, Norvane::ERROR error)
{
    if (!ShowError(error))
        mSettings.Keep(std::move(data));
}

void NorvaneCtrl::WritePersonInfoCB(Norvane::ERROR error) { ShowError(error); }
void NorvaneCtrl::WriteCustomDataCB(Norvane::ERROR error) { ShowError(error); }
void NorvaneCtrl::WriteNightTurnWristSettingCB(Norvane::ERROR error) { ShowError(error); }
void NorvaneCtrl::WriteSocialMsgDataCB(Norvane::ERROR error) { ShowError(error); }

bool NorvaneCtrl::IsNVConnected() const { return mNV && Norvane::IsConnectedState(mNV->GetState()); }

void NorvaneCtrl::AtDisconnected()
{
    NVLog::D("Disconnected! State : {0}", mNV ? ToString(mNV->GetState()) : std::string("none"));
    // The scan count starts afresh, but mDeviceConnectCount is left alone: failed attempts pass
    // through here too, and resetting it would let automatic attempts go on without end.
    mDeviceScanCount = 0;
    mConnectRequestDeviceInfo.reset();
    mConnectedDevice.reset();
    mState = STATE::PRE_CONNECT;
}

// The timer is shared by WAIT_LOCK and START_READ_STATUS, so entering either needs resetTimer, or
// time left from an earlier wait would shorten the new one.
void NorvaneCtrl::SetState(STATE state, bool resetTimer)
{
    mState = state;
    if (resetTimer)
        mWaitTimer = 0;
}

void NorvaneCtrl::UpdateDeviceInfo()
{
    if (OnUpdateDeviceInfo)
        OnUpdateDeviceInfo();
}

void NorvaneCtrl::StartLoading(bool updateDeviceInfo)
{
    if (updateDeviceInfo)
        UpdateDeviceInfo();
    // In LOADING whatever happens: a start that throws must not start again next frame.
    mState = STATE::LOADING;
    try {
        mNorvaneDB->LoadFromBand();
    } catch (const std::exception& e) {
        DebugLog::Error(std::string("NorvaneCtrl: the load from the band could not start: ") + e.what());
    }
}

// Taking the fault out of the store lets it be reported once, though this runs in every frame
// after Init.
void NorvaneCtrl::ReportStoreFault()
{
    auto fault = mNorvaneDB->TakeFault();
    if (!fault)
        return;
    // A fresh file in place of a damaged one is filled from the band soon, not in ten minutes.
    if (fault->kind == StoreFault::KIND::CORRUPT && fault->setAside)
        mSchedule.LoadSoon();
    if (OnStoreFault)
        OnStoreFault(*fault);
}

void NorvaneCtrl::AtLoadEnd()
{
    mSchedule.LoadEnded(mNorvaneDB->IsLoadFailed());
    // The sync time moves on after a load that was both successful and full; a partial one still
    // counts as ended for the schedule.
    if (!mNorvaneDB->IsLoadFailed() && mNorvaneDB->IsLoadFull())
        mLastSyncTime = Clock::Now();
}

void NorvaneCtrl::StepStore()
{
    try {
        mNorvaneDB->Update();
    } catch (const std::exception& e) {
        // The store has ended the load; the controller goes on with what is stored.
        DebugLog::Error(std::string("NorvaneCtrl: the load from the band failed: ") + e.what());
    }
}

void NorvaneCtrl::Update(float dt)
{
    if (!mIsInit)
        return;
    // Without a driver the state stands still, so the steps below can use mNV without testing it.
    if (!mNV) {
        mNV = TakeDriver();
        if (!mNV)
            return;
        // The driver came after Init: start it, and give the queue and the store this one.
        mNV->Init();
        mCmdQueue = std::make_unique<NorvaneCmdQueue>(mNV);
        InitStore();
    }
    // The store moves before the state's step, so StepLoading can notice in the same frame that a
    // load has ended.
    StepStore();
    ReportStoreFault();

    switch (mState) {
    case STATE::INIT:
        mDeviceScanCount = 0;
        SetState(STATE::WAIT_LOCK, true);
        break;
    case STATE::WAIT_LOCK:
        StepWaitLock(dt);
        break;
    case STATE::PRE_CONNECT:
        StepPreConnect();
        break;
    case STATE::CONNECTING:
        StepConnecting();
        break;
    case STATE::CANCEL_CONNECTING:
        StepCancelConnecting();
        break;
    case STATE::START_READ_STATUS:
        StepStartReadStatus(dt);
        break;
    case STATE::READ_STATUS:
        StepReadStatus();
        break;
    case STATE::WRITE_DEFAULT_VALUE:
        StepWriteDefaultValue();
        break;
    case STATE::LOADING:
        StepLoading();
        break;
    case STATE::UPDATED:
        StepUpdated();
        break;
    case STATE::UPLOADING:
        StepUploading();
        break;
    case STATE::TEMPORALY_DISCONNECT:
        break;
    }
    // Asked after the switch, so the answer reflects the state just entered: a step that leaves
    // UPDATED for LOADING keeps the loop awake.
    if (!IsAtRest())
        KeepLoopAwake();
}

bool NorvaneCtrl::IsAtRest() const
{
    // Connecting, reading, loading, uploading and queued commands advance a step a frame; what
    // is left waits for the clock, a tap or the band, which a slower look notices as well.
    if (mState == STATE::UPDATED)
        return !mCmdQueue || mCmdQueue->IsIdle();
    if (mState == STATE::TEMPORALY_DISCONNECT)
        return true;
    // A pick waiting to be taken up, or a driver busy scanning, still needs frames. Without
    // either, waiting here can be slow.
    if (mState == STATE::PRE_CONNECT)
        return mNV && mNV->GetState() == DSTATE::PRE_CONNECT && !mConnectRequestDeviceInfo;
    return false;
}

void NorvaneCtrl::StepWaitLock(float dt)
{
    // A lock that is still held after LOCK_WAIT_SEC is released by force, so it cannot keep the
    // controller from connecting. Without the adapter this state passes in one frame.
    if (mAndroidOps && mAndroidOps->IsLocked()) {
        mWaitTimer += dt;
        if (mWaitTimer < LOCK_WAIT_SEC)
            return;
        mAndroidOps->SetLock(false);
    }
    mState = STATE::PRE_CONNECT;
}

// Chooses a band and starts connecting once the driver is free. The user's pick goes first, then
// the remembered band by address and name, then a remembered address looked up among scanned
// devices.
void NorvaneCtrl::StepPreConnect()
{
    switch (mNV->GetState()) {
    case DSTATE::PRE_INIT:
        mNV->Init();
        return;
    case DSTATE::WAITING_COMMAND: {
        // Still connected from before.
        const auto prev = SaveData::LoadPrevConnectDevice();
        DeviceInfo device;
        device.address = mNV->GetMacAddr();
        device.name = prev[1].value_or("");
        mConnectedDevice = device;
        SetState(STATE::START_READ_STATUS, true);
        return;
    }
    case DSTATE::PRE_CONNECT:
        break;
    // The driver is busy with something of its own; the next frame looks again.
    case DSTATE::INIT:
    case DSTATE::WAITING_BLUETOOTH_ENABLED:
    case DSTATE::SCANNING:
    case DSTATE::CONNECTING:
    case DSTATE::CONFIRMING_PASSWORD:
    case DSTATE::PROCESSING_COMMAND:
        return;
    }

    std::optional<DeviceInfo> target;
    if (mConnectRequestDeviceInfo) {
        target = mConnectRequestDeviceInfo;
        // A pick gets a full set of attempts, even after automatic ones have used theirs up.
        mDeviceConnectCount = 0;
    } else {
        if (!mIsAutoConnect)
            return;
        const auto prev = SaveData::LoadPrevConnectDevice();
        // With both parts known the band is connected directly, with no scan before it.
        if (IsPresent(prev[0]) && IsPresent(prev[1])) {
            DeviceInfo device;
            device.address = *prev[0];
            device.name = *prev[1];
            target = device;
        } else {
            if (IsPresent(prev[0])) {
                // With the address alone, the device has to turn up in a scan to supply its name,
                // which StepStartReadStatus later stores along with the address.
                for (const DeviceInfo& device : mNV->GetDevices()) {
                    if (device.address == *prev[0]) {
                        target = device;
                        break;
                    }
                }
            }
            if (!target) {
                // Nothing remembered to look for, or the scans of this disconnection are used up.
                if (!IsPresent(prev[0]) || mDeviceScanCount >= DEVICE_SCAN_COUNT)
                    return;
                ++mDeviceScanCount;
                mNV->ScanDevices();
                return;
            }
        }
    }

    // The count survives failed attempts and goes back to 0 after a connection or on a user's
    // pick. Until then automatic connecting stays stopped.
    if (mDeviceConnectCount >= DEVICE_CONNECT_TRY_COUNT)
        return;
    ++mDeviceConnectCount;
    NVLog::D("Connect to : {0}", target->address);
    // StepConnecting reads a driver still in PRE_CONNECT as a failed attempt, so the driver must
    // have left that state by the next frame.
    mNV->Connect(target->address);
    mConnectedDevice = target;
    SetState(STATE::CONNECTING, true);
}

void NorvaneCtrl::StepConnecting()
{
    switch (mNV->GetState()) {
    case DSTATE::CONNECTING:
    case DSTATE::CONFIRMING_PASSWORD:
        return;
    case DSTATE::WAITING_COMMAND:
        // Undoes an earlier CancelConnect: having connected once more, the controller may again
        // reconnect by itself.
        mIsAutoConnect = true;
        if (mAndroidOps)
            mAndroidOps->StartNotificationCheckService();
        SetState(STATE::START_READ_STATUS, true);
        return;
    case DSTATE::PRE_INIT:
    case DSTATE::INIT:
    case DSTATE::WAITING_BLUETOOTH_ENABLED:
    case DSTATE::SCANNING:
    case DSTATE::PRE_CONNECT:
    case DSTATE::PROCESSING_COMMAND:
        // Must come before AtDisconnected, which clears the request that the report looks at.
        ReportFailedConnect();
        AtDisconnected();
        return;
    }
}

void NorvaneCtrl::ReportFailedConnect()
{
    // The user's pick always hears back; automatic attempts only when the last one gives up,
    // so that a band out of reach at start does not toast three times.
    if (!mConnectRequestDeviceInfo && mDeviceConnectCount < DEVICE_CONNECT_TRY_COUNT)
        return;
    const std::string text = StringTable::GetString("failed_connect");
    if (OnShowToast)
        OnShowToast(text);
    else
        DebugLog::Warning("NorvaneCtrl: " + text);
}

void NorvaneCtrl::StepCancelConnecting()
{
    switch (mNV->GetState()) {
    case DSTATE::CONNECTING:
    case DSTATE::CONFIRMING_PASSWORD:
        return;
    case DSTATE::WAITING_COMMAND:
        // The connection came about in spite of the cancel, so it is closed again.
        Disconnect();
        return;
    case DSTATE::PRE_INIT:
    case DSTATE::INIT:
    case DSTATE::WAITING_BLUETOOTH_ENABLED:
    case DSTATE::SCANNING:
    case DSTATE::PRE_CONNECT:
    case DSTATE::PROCESSING_COMMAND:
        AtDisconnected();
        return;
    }
}

void NorvaneCtrl::StepStartReadStatus(float dt)
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    // Reaching this state proves the connection, so a later loss gets the full number of attempts
    // again.
    mDeviceConnectCount = 0;
    mWaitTimer += dt;
    // Status reading is held back for SYNC_WEIGHT_TIME after connecting. The connection is checked
    // in each frame of the wait, and the part below runs once, since it ends by changing the
    // state.
    if (mWaitTimer < SYNC_WEIGHT_TIME)
        return;

    const auto prev = SaveData::LoadPrevConnectDevice();
    const DeviceInfo device = mConnectedDevice.value_or(DeviceInfo {});
    // An absent remembered address differs too: the first band ever paired gets the defaults.
    mIsNeedSetDefaultValue = !prev[0].has_value() || *prev[0] != device.address;
    // Must follow the comparison above; saved earlier, the new address would match itself and a
    // new band would get no defaults.
    SaveData::SavePrevConnectDevice(device.address, device.name);
    UpdateDeviceInfo();

    // The reads are queued ahead of any default writes, because ApplyNewBandDefaults changes
    // records that are already held.
    EnequeueCmd(std::make_unique<NorvaneCmdReadCustomSettingData>(
        [this](std::shared_ptr<Norvane::CustomSettingData> data, ERROR error) {
            ReadCustomSettingDataCB(std::move(data), error);
        }));
    EnequeueCmd(std::make_unique<NorvaneCmdReadNightTurnWristData>(
        [this](std::shared_ptr<Norvane::NightTurnWristeData> data, ERROR error) {
            ReadNightTurnWriteDataCB(std::move(data), error);
        }));
    EnequeueCmd(std::make_unique<NorvaneCmdReadSettingSocialMsg>(
        [this](std::shared_ptr<Norvane::FunctionSocailMsgData> data, ERROR error) {
            ReadSocialMsgDataCB(std::move(data), error);
        }));
    EnequeueCmd(std::make_unique<NorvaneCmdReadBatteryLevel>(
        [this](int level, ERROR error) { ReadBatteryLevelCB(level, error); }));
    WriteProfileToNorvane();
    mState = STATE::READ_STATUS;
}

void NorvaneCtrl::StepReadStatus()
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    mCmdQueue->Update();
    // The answers to the reads have to be in before the records are judged or changed.
    if (!mCmdQueue->IsIdle())
        return;
    if (!mIsNeedSetDefaultValue) {
        StartLoading(true);
        return;
    }
    NVLog::D("NEED WRITE DEFAULT VALUE!");
    const BandSettingsCache::Defaults defaults = mSettings.ApplyNewBandDefaults();
    if (defaults.customSetting) {
        NVLog::D("Write CustomSetting");
        WriteCustomSetting();
    }
    if (defaults.nightTurnWrist) {
        NVLog::D("Write NightTurnWriste");
        WriteNightTurnWriste();
    }
    // Entered even when neither record was held; the next step then finds an idle queue and goes
    // on to the load.
    mState = STATE::WRITE_DEFAULT_VALUE;
}

void NorvaneCtrl::StepWriteDefaultValue()
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    mCmdQueue->Update();
    // An empty queue is not enough: the driver must also be ready for commands again before the
    // load sends its own.
    if (mCmdQueue->IsIdle() && mNV->GetState() == DSTATE::WAITING_COMMAND)
        StartLoading(true);
}

void NorvaneCtrl::StepLoading()
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    // The load reads the band through the queue, beside whatever screens have queued.
    mCmdQueue->Update();
    // A load that could not start leaves the store idle as well, and so ends here on the next pass
    // instead of holding the controller in LOADING.
    if (mNorvaneDB->GetState() == NorvaneDB::STATE::IDLE) {
        AtLoadEnd();
        mState = STATE::UPDATED;
    }
    // The frame that ends the load still comes through here, so its last dates are reported too.
    // Listeners are called in each frame of the load and must accept an empty list.
    const std::vector<DateTime> dates = mNorvaneDB->GetUpdateDateTimes();
    for (const DateTime& date : dates)
        NVLog::D("**** update date:{0}", date);
    if (OnUpdateInfo)
        OnUpdateInfo(dates);
}

void NorvaneCtrl::StepUpdated()
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    mCmdQueue->Update();
    // Commands from screens go first; a load or an upload starts once the queue is empty.
    if (!mCmdQueue->IsIdle())
        return;
    // A load is due by the schedule, or one was cut short by SetWaitLoadFormBand and the wait is
    // over. Clearing the flag keeps the restart from repeating.
    if (mSchedule.IsLoadDue() || (mIsLoadFromBandCanceled && !mIsWaitLoadFromBand)) {
        mIsLoadFromBandCanceled = false;
        StartLoading(false);
        return;
    }
    // Uploading needs the user's consent setting, a registered account and a full load, so that
    // partial data is not sent. A due load was handled above and goes before it.
    if (DataUploaderRef && SaveData::IsSendServer() && !SaveData::IsNeedRegisterAccount() && mNorvaneDB->IsLoadFull()
        && mSchedule.IsUploadDue()) {
        DataUploaderRef->StartUpload();
        mState = STATE::UPLOADING;
    }
}

void NorvaneCtrl::AtUploadEnd()
{
    const NetworkMng::RESULT result = DataUploaderRef ? DataUploaderRef->GetResult() : NetworkMng::RESULT::NONE;
    // Only a failure on the way (no network, a server error status) is worth an early retry;
    // a refused identity or a refused record stays refused until something changes.
    mSchedule.UploadEnded(result == NetworkMng::RESULT::ERROR_NETWORK || result == NetworkMng::RESULT::ERROR_HTTP);
}

void NorvaneCtrl::StepUploading()
{
    if (!IsNVConnected()) {
        AtDisconnected();
        return;
    }
    mCmdQueue->Update();
    // An uploader that has gone counts as finished, since nothing else would end this state.
    // AtUploadEnd then sees the result NONE, which asks for no early retry.
    if (!DataUploaderRef || DataUploaderRef->IsUploadingEnd()) {
        AtUploadEnd();
        mState = STATE::UPDATED;
    }
}

std::string ToString(NorvaneCtrl::STATE state)
{
    switch (state) {
    case NorvaneCtrl::STATE::INIT:
        return "INIT";
    case NorvaneCtrl::STATE::WAIT_LOCK:
        return "WAIT_LOCK";
    case NorvaneCtrl::STATE::PRE_CONNECT:
        return "PRE_CONNECT";
    case NorvaneCtrl::STATE::CONNECTING:
        return "CONNECTING";
    case NorvaneCtrl::STATE::CANCEL_CONNECTING:
        return "CANCEL_CONNECTING";
    case NorvaneCtrl::STATE::START_READ_STATUS:
        return "START_READ_STATUS";
    case NorvaneCtrl::STATE::READ_STATUS:
        return "READ_STATUS";
    case NorvaneCtrl::STATE::WRITE_DEFAULT_VALUE:
        return "WRITE_DEFAULT_VALUE";
    case NorvaneCtrl::STATE::LOADING:
        return "LOADING";
    case NorvaneCtrl::STATE::UPDATED:
        return "UPDATED";
    case NorvaneCtrl::STATE::UPLOADING:
        return "UPLOADING";
    case NorvaneCtrl::STATE::TEMPORALY_DISCONNECT:
        return "TEMPORALY_DISCONNECT";
    }
    // Reached for a value outside the enumeration, which is shown as its number.
    return std::to_string(static_cast<int>(state));
}

} // namespace nv
