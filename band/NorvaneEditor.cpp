#include "band/NorvaneEditor.h"

#include "band/NVLog.h"
#include "platform/Clock.h"

#include <algorithm>

namespace nv {

NorvaneEditor::NorvaneEditor()
    : NorvaneEditor(std::random_device {}())
{
}

NorvaneEditor::NorvaneEditor(uint32_t seed)
    : NorvaneEditor(seed, PROFILE::UNIFORM, seed)
{
}

NorvaneEditor::NorvaneEditor(PROFILE profile)
    : NorvaneEditor(std::random_device {}(), profile, DEFAULT_DATA_SEED)
{
}

NorvaneEditor::NorvaneEditor(uint32_t seed, PROFILE profile)
    : NorvaneEditor(seed, profile, seed)
{
}

// The initialisers rely on the declaration order in the class: mRandom must be constructed before
// mNVDC, which takes its first output as seed. The data seed stays separate so that scans can vary
// while the realistic days remain the same.
NorvaneEditor::NorvaneEditor(uint32_t seed, PROFILE profile, uint32_t dataSeed)
    : mRandom(seed)
    , mNVDC(static_cast<uint32_t>(mRandom()))
    , mProfile(profile)
    , mRealistic(dataSeed)
    , mSocialMsgData(std::make_shared<FunctionSocailMsgData>())
{
    // Filled here so that GetDevices has a scan result to give even before the first scan.
    mDevices = mNVDC.CreateDummyDevices();
}

std::optional<NorvaneEditor::PROFILE> NorvaneEditor::ParseProfile(std::string_view text)
{
    if (text == "uniform")
        return PROFILE::UNIFORM;
    if (text == "realistic" || text.empty())
        return PROFILE::REALISTIC;
    return std::nullopt;
}

void NorvaneEditor::Init() { mState = STATE::PRE_CONNECT; }

void NorvaneEditor::SetFlashFile(const std::filesystem::path& file)
{
    mFlash.emplace(file);
    ReloadFlash();
}

void NorvaneEditor::ReloadFlash()
{
    if (mFlash)
        Take(mFlash->Read());
}

void NorvaneEditor::Take(const SimulatedBandFlash::Contents& contents)
{
    mCustomSetting = contents.customSetting;
    mTurnWrist = contents.turnWrist;
    *mSocialMsgData = contents.socialMsg.value_or(FunctionSocailMsgData());
    mPersonInfo = contents.personInfo;
    mErasedAt = contents.erasedAt;
}

void NorvaneEditor::OnDestroy() { }

// Makes one transition at most per call, so a caller that polls once a frame sees each state.
// After Connect it takes two calls to reach WAITING_COMMAND; after Disconnect, two calls run a new
// scan and end in PRE_CONNECT.
void NorvaneEditor::Update(float dt)
{
    switch (mState) {
    case STATE::INIT:
        mState = STATE::SCANNING;
        break;
    case STATE::SCANNING:
        // The list is replaced here and not in ScanDevices, so GetDevices returns the previous
        // result until this step has run.
        mDevices = mNVDC.CreateDummyDevices();
        mState = STATE::PRE_CONNECT;
        break;
    case STATE::CONNECTING:
        mState = STATE::CONFIRMING_PASSWORD;
        break;
    case STATE::CONFIRMING_PASSWORD:
        mState = STATE::WAITING_COMMAND;
        break;
    case STATE::PROCESSING_COMMAND:
        // Heart detection holds the state in PROCESSING_COMMAND until StopDetectHeart clears the
        // flag; other commands leave it after one Update.
        if (mIsDetectHeart)
            StepHeartDetection(dt);
        else
            mState = STATE::WAITING_COMMAND;
        break;
    case STATE::PRE_INIT:
    case STATE::WAITING_BLUETOOTH_ENABLED:
    case STATE::PRE_CONNECT:
    case STATE::WAITING_COMMAND:
        break;
    }
}

void NorvaneEditor::StepHeartDetection(float dt)
{
    mDetectHeartTimer += dt;
    // One sample a frame at most, however long the frame: a long frame leaves the rest on the
    // timer for the frames after it.
    if (mDetectHeartTimer >= HEART_SAMPLE_INTERVAL_SEC) {
        HeartData sample;
        sample.heartStatus = HeartData::HeartStatus::STATE_HEART_DETECT;
        // Gives 58 to 61, both ends included.
        sample.data = 60 + std::uniform_int_distribution<int>(-2, 1)(mRandom);
        mDetectHeartList.push_back(sample);
        // Subtracting instead of resetting keeps the average rate right: three frames of 0.75 s
        // reach 2.25, give one sample and leave 0.25. A single 5 s frame leaves 3, so the next
        // frame gives another sample.
        mDetectHeartTimer -= HEART_SAMPLE_INTERVAL_SEC;
    }
}

// Gate for the commands that need a connected band. A refusal is logged and changes nothing, so
// callers return false before touching any stored data.
bool NorvaneEditor::AcceptCommand(const char* operation)
{
    if (IsConnectedState(mState))
        return true;
    NVLog::W("{0} refused: {1}", operation, mState);
    return false;
}

Norvane::STATE NorvaneEditor::GetState() { return mState; }

Norvane::ERROR NorvaneEditor::GetError() { return ERROR::NONE; }

float NorvaneEditor::GetProgress() { return 1; }

bool NorvaneEditor::ScanDevices()
{
    mState = STATE::SCANNING;
    return true;
}

std::vector<Norvane::DeviceInfo> NorvaneEditor::GetDevices() { return mDevices; }

void NorvaneEditor::Connect(const std::string& macAddr)
{
    // A band in range answers whether or not the latest scan reported it: the band list keeps
    // rows from earlier scans and the remembered band is connected without a scan, so every
    // address of the table connects, not just those of the latest scan.
    for (const auto& device : mDevices) {
        // A listed device is copied with the name and rssi of its scan, so a later scan that
        // replaces mDevices does not affect it.
        if (device.address == macAddr) {
            mConnectedDevice = device;
            mState = STATE::CONNECTING;
            return;
        }
    }
    const auto& table = NorvaneDummyDataCreator::DummyAddresses();
    // An unknown address is ignored without an error: state and connected device stay as they
    // were, and the caller can tell only from the state.
    if (std::find(table.begin(), table.end(), macAddr) == table.end())
        return;
    DeviceInfo device;
    device.name = NorvaneDummyDataCreator::DUMMY_DEVICE_NAME;
    device.address = macAddr;
    mConnectedDevice = device;
    mState = STATE::CONNECTING;
}

bool NorvaneEditor::Disconnect()
{
    // Only the state changes. The written settings and the erase time stay, and GetMacAddr goes on
    // returning the last address.
    mState = STATE::INIT;
    return true;
}

// Compares the start of each record with the erase time. After an erase at 10:03 the 10:00 record
// is dropped and the 10:05 one stays. A record whose time cannot be converted is dropped too, but
// only once there has been an erase.
void NorvaneEditor::DropErased(std::vector<OriginData>& records) const
{
    if (!mErasedAt)
        return;
    std::erase_if(records, [this](const OriginData& r) {
        const std::optional<DateTime> start = r.mTime.TryToDateTime();
        return !start || *start < *mErasedAt;
    });
}

// The time of falling asleep decides: a night from 22:00 to 06:00 counts as erased by an erase at
// 02:00, although it ended later.
bool NorvaneEditor::IsErased(const SleepData& night) const
{
    if (!mErasedAt)
        return false;
    const std::optional<DateTime> down = night.sleepDown.TryToDateTime();
    return !down || *down < *mErasedAt;
}

// The order matters. Erased records must go first, or they would still count in the half-hour
// sums, and the summary must be made before the move gives the records away.
void NorvaneEditor::StoreOriginData(std::vector<OriginData> records)
{
    DropErased(records);
    mOriginHalfHourData = NorvaneDummyDataCreator::GenOriginHalfHourData(records);
    mOriginData = std::move(records);
}

bool NorvaneEditor::ReadOriginDataAll()
{
    if (!AcceptCommand("ReadOriginDataAll"))
        return false;
    if (mProfile == PROFILE::REALISTIC)
        StoreOriginData(mRealistic.GenOriginDataAll(Clock::Now()));
    else
        StoreOriginData(mNVDC.GenOriginDataAll(Clock::Now()));
    mState = STATE::PROCESSING_COMMAND;
    return true;
}

bool NorvaneEditor::ReadOriginDataSingleDay(int day, int position)
{
    if (!AcceptCommand("ReadOriginDataSingleDay"))
        return false;
    // Day 0 is today and 1 is yesterday.
    const DateTime dayStart = Clock::Today().AddDays(-day);
    if (mProfile == PROFILE::REALISTIC)
        StoreOriginData(mRealistic.GenOriginDataSingleDay(dayStart, position, Clock::Now()));
    else
        StoreOriginData(mNVDC.GenOriginDataSingleDay(dayStart, position));
    mState = STATE::PROCESSING_COMMAND;
    return true;
}

std::vector<Norvane::OriginData> NorvaneEditor::GetOriginDataList() { return mOriginData; }

bool NorvaneEditor::ReadSleepDataAll()
{
    if (!AcceptCommand("ReadSleepDataAll"))
        return false;
    const DateTime today = Clock::Today();
    mSleepData.clear();
    // Today comes first, then the earlier days. In the realistic profile the list can be shorter,
    // since AppendSleepData skips a night that has not ended.
    for (int i = 0; i < NorvaneDummyDataCreator::ALL_SLEEP_DAYS; ++i)
        AppendSleepData(today.AddDays(-i));
    mState = STATE::PROCESSING_COMMAND;
    return true;
}

bool NorvaneEditor::ReadSleepDataSingleDay(int day)
{
    if (!AcceptCommand("ReadSleepDataSingleDay"))
        return false;
    // Completes inside the call: the state stays as it is.
    mSleepData.clear();
    AppendSleepData(Clock::Today().AddDays(-day));
    return true;
}

void NorvaneEditor::AppendSleepData(const DateTime& day)
{
    if (mProfile == PROFILE::UNIFORM) {
        mSleepData.push_back(mNVDC.GenSleepData(day));
        return;
    }
    // A night still going on has no record yet.
    if (auto night = mRealistic.GenSleepData(day, Clock::Now()))
        mSleepData.push_back(std::move(*night));
}

// Filters a copy, so the stored nights stay untouched and repeated calls give the same list.
std::vector<Norvane::SleepData> NorvaneEditor::GetSleepDataList()
{
    std::vector<SleepData> nights = mSleepData;
    std::erase_if(nights, [this](const SleepData& night) { return IsErased(night); });
    return nights;
}

bool NorvaneEditor::ReadStep() { return AcceptCommand("ReadStep"); }

int NorvaneEditor::GetStep()
{
    const DateTime now = Clock::Now();
    const int steps = mProfile == PROFILE::REALISTIC ? mRealistic.GetStepsToday(now) : DUMMY_STEP;
    // Steps counted today before an erase today are gone.
    if (mErasedAt && mErasedAt->Date() == now.Date()) {
        // The counter restarts at the erase: with 4500 steps then and 6000 now, the result is
        // 1500. In the specified profile both values are DUMMY_STEP, so the rest of that day reads
        // 0.
        const int before = mProfile == PROFILE::REALISTIC ? mRealistic.GetStepsToday(*mErasedAt) : DUMMY_STEP;
        // The lower bound covers a clock set back to before the erase, where the difference would
        // be negative.
        return std::max(0, steps - before);
    }
    return steps;
}

bool NorvaneEditor::StartDetectHeart()
{
    if (!AcceptCommand("StartDetectHeart"))
        return false;
    mIsDetectHeart = true;
    mState = STATE::PROCESSING_COMMAND;
    return true;
}

bool NorvaneEditor::StopDetectHeart()
{
    // The next Update brings the state back to WAITING_COMMAND.
    mIsDetectHeart = false;
    return true;
}

// Hands each sample out once: the swap leaves the stored list empty, unlike the other list
// getters, which return the same data again.
std::vector<Norvane::HeartData> NorvaneEditor::GetHeartDataList()
{
    std::vector<HeartData> samples;
    samples.swap(mDetectHeartList);
    return samples;
}

bool NorvaneEditor::StartDetectBP() { return AcceptCommand("StartDetectBP"); }

bool NorvaneEditor::StopDetectBP() { return true; }

std::vector<Norvane::BpData> NorvaneEditor::GetBPDataList() { return {}; }

bool NorvaneEditor::ReadBatteryLevel() { return AcceptCommand("ReadBatteryLevel"); }

// Each call draws a new level from 0 to 4. It shares mRandom with the heart samples, so polling
// the battery changes the samples that follow, but not the generated records.
int NorvaneEditor::GetBatteryLevel() { return std::uniform_int_distribution<int>(0, 4)(mRandom); }

std::string NorvaneEditor::GetMacAddr() { return mConnectedDevice ? mConnectedDevice->address : std::string(); }

bool NorvaneEditor::WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim)
{
    if (!AcceptCommand("WritePersonInfo"))
        return false;
    mPersonInfo = PersonInfo { isMan, height, weight, age, stepAim };
    if (mFlash)
        Take(mFlash->Update([&](SimulatedBandFlash::Contents& c) { c.personInfo = mPersonInfo; }));
    return true;
}

bool NorvaneEditor::WriteLanguage(LANGUAGE) { return AcceptCommand("WriteLanguage"); }

bool NorvaneEditor::ReadCustomSettingData()
{
    if (!AcceptCommand("ReadCustomSettingData"))
        return false;
    ReloadFlash();
    return true;
}

std::shared_ptr<Norvane::CustomSettingData> NorvaneEditor::GetCustomSettingData()
{
    // Before the first write the reader gets a default record, whose status is not set to
    // READ_SUCCESS here.
    if (!mCustomSetting)
        return std::make_shared<CustomSettingData>();
    auto data = std::make_shared<CustomSettingData>(*mCustomSetting);
    data->status = ECustomStatus::READ_SUCCESS;
    return data;
}

bool NorvaneEditor::WriteCustomSetting(const CustomSetting& customSetting)
{
    if (!AcceptCommand("WriteCustomSetting"))
        return false;
    mCustomSetting = customSetting;
    if (mFlash)
        Take(mFlash->Update([&](SimulatedBandFlash::Contents& c) { c.customSetting = mCustomSetting; }));
    return true;
}

bool NorvaneEditor::ReadSettingSocialMsg()
{
    if (!AcceptCommand("ReadSettingSocialMsg"))
        return false;
    ReloadFlash();
    return true;
}

// A copy: the reader changes its record in place before it writes it back.
std::shared_ptr<Norvane::FunctionSocailMsgData> NorvaneEditor::GetSettingSocialMsg()
{
    return std::make_shared<FunctionSocailMsgData>(*mSocialMsgData);
}

bool NorvaneEditor::WriteSettingSocialMsg(const FunctionSocailMsgData& socialMsgData)
{
    if (!AcceptCommand("WriteSettingSocialMsg"))
        return false;
    *mSocialMsgData = socialMsgData;
    if (mFlash)
        Take(mFlash->Update([&](SimulatedBandFlash::Contents& c) { c.socialMsg = socialMsgData; }));
    return true;
}

bool NorvaneEditor::WriteSocialMsgContent(ESocailMsg, const std::string&, const std::string&, const std::string&)
{
    return AcceptCommand("WriteSocialMsgContent");
}

bool NorvaneEditor::ReadNightTurnWristData()
{
    if (!AcceptCommand("ReadNightTurnWristData"))
        return false;
    ReloadFlash();
    return true;
}

std::shared_ptr<Norvane::NightTurnWristeData> NorvaneEditor::GetNightTurnWristData()
{
    auto data = std::make_shared<NightTurnWristeData>();
    // These values answer until the first write. Afterwards the switch, the times and the level
    // come from what was written, while the status, the support flag and the default level stay
    // fixed.
    data->OprateStauts = ENightTurnWristeStatus::SUCCESS;
    data->isSupportCustomSettingTime = false;
    data->nightTureWirsteStatusOpen = true;
    data->startTime->hour = 6;
    data->endTime->hour = 23;
    data->level = 5;
    data->defaultLevel = 0;
    if (mTurnWrist) {
        data->nightTureWirsteStatusOpen = mTurnWrist->isOpen;
        *data->startTime = *mTurnWrist->startTime;
        *data->endTime = *mTurnWrist->endTime;
        data->level = mTurnWrist->level;
    }
    return data;
}

bool NorvaneEditor::WriteNightTurnWrist(const NightTurnWristSetting& nightTurnWristSetting)
{
    if (!AcceptCommand("WriteNightTurnWrist"))
        return false;
    NightTurnWristSetting kept;
    kept.isOpen = nightTurnWristSetting.isOpen;
    kept.level = nightTurnWristSetting.level;
    if (nightTurnWristSetting.startTime)
        *kept.startTime = *nightTurnWristSetting.startTime;
    if (nightTurnWristSetting.endTime)
        *kept.endTime = *nightTurnWristSetting.endTime;
    mTurnWrist = std::move(kept);
    if (mFlash)
        Take(mFlash->Update([&](SimulatedBandFlash::Contents& c) { c.turnWrist = mTurnWrist; }));
    return true;
}

bool NorvaneEditor::ReadScreenStyle() { return AcceptCommand("ReadScreenStyle"); }

int NorvaneEditor::GetScreenStyle() { return 0; }

bool NorvaneEditor::WriteScreenStyle(int) { return AcceptCommand("WriteScreenStyle"); }

bool NorvaneEditor::ClearDeviceData()
{
    if (!AcceptCommand("ClearDeviceData"))
        return false;
    mErasedAt = Clock::Now();
    // An erase forgets every setting written too; the band answers as a new one.
    SimulatedBandFlash::Contents erased;
    erased.erasedAt = mErasedAt;
    Take(erased);
    if (mFlash)
        mFlash->Update([&](SimulatedBandFlash::Contents& c) { c = erased; });
    mOriginData.clear();
    mOriginHalfHourData.clear();
    mSleepData.clear();
    mState = STATE::PRE_CONNECT;
    return true;
}

bool NorvaneEditor::CheckAndUpdateFirm() { return AcceptCommand("CheckAndUpdateFirm"); }

Norvane::CHECK_AND_UPDATE_FIRM_STATE NorvaneEditor::GetCheckAndUpdateFirmState()
{
    // No firmware update is simulated, so the state is the same before and after
    // CheckAndUpdateFirm.
    return CHECK_AND_UPDATE_FIRM_STATE::IDLE;
}

} // namespace nv
