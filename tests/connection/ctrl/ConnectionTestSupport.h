#pragma once

#include "band/NVLog.h"
#include "band/NorvaneEditor.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/ProcessState.h"
#include "tests/support/scene/SceneHarness.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nv::test {

constexpr float DT = 1.0f / 60;

// A string table row with only its English text (column 1).
inline loc_string Row(const std::string& key, const std::string& english)
{
    loc_string row;
    row.key = key;
    row.cells[1] = english;
    return row;
}

// The simulated band, with what the controller asked of it recorded, and error flags a test may
// make it report.
class TestBand : public NorvaneEditor {
public:
    explicit TestBand(uint32_t seed) : NorvaneEditor(seed) { }

    ERROR GetError() override { return error; }
    bool ScanDevices() override
    {
        ++scans;
        return NorvaneEditor::ScanDevices();
    }
    void Connect(const std::string& macAddr) override
    {
        connects.push_back(macAddr);
        NorvaneEditor::Connect(macAddr);
    }
    bool ReadCustomSettingData() override
    {
        commands.push_back("ReadCustomSettingData");
        return NorvaneEditor::ReadCustomSettingData();
    }
    bool ReadNightTurnWristData() override
    {
        commands.push_back("ReadNightTurnWristData");
        return NorvaneEditor::ReadNightTurnWristData();
    }
    bool ReadSettingSocialMsg() override
    {
        commands.push_back("ReadSettingSocialMsg");
        return NorvaneEditor::ReadSettingSocialMsg();
    }
    bool ReadBatteryLevel() override
    {
        commands.push_back("ReadBatteryLevel");
        return NorvaneEditor::ReadBatteryLevel();
    }
    bool WriteCustomSetting(const CustomSetting& setting) override
    {
        commands.push_back("WriteCustomSetting");
        customWrites.push_back(setting);
        return NorvaneEditor::WriteCustomSetting(setting);
    }
    bool WriteNightTurnWrist(const NightTurnWristSetting& setting) override
    {
        commands.push_back("WriteNightTurnWrist");
        turnWristWrites.push_back(setting);
        return NorvaneEditor::WriteNightTurnWrist(setting);
    }
    bool WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim) override
    {
        commands.push_back("WritePersonInfo");
        personWrites.push_back({ isMan ? 1 : 0, height, weight, age, stepAim });
        return NorvaneEditor::WritePersonInfo(isMan, height, weight, age, stepAim);
    }
    bool ReadOriginDataSingleDay(int day, int position) override
    {
        ++originReads;
        return NorvaneEditor::ReadOriginDataSingleDay(day, position);
    }
    // A link lost under the controller: the band drops back as after a disconnection.
    void DropLink() { NorvaneEditor::Disconnect(); }

    ERROR error = ERROR::NONE;
    int scans = 0;
    int originReads = 0;
    std::vector<std::string> connects;
    // The queued operations the band was asked for, in order.
    std::vector<std::string> commands;
    std::vector<CustomSetting> customWrites;
    std::vector<NightTurnWristSetting> turnWristWrites;
    std::vector<std::vector<int>> personWrites;
};

// A fresh data folder, a fixed clock and zone, a small string table, the log captured, and a
// scene with the band driver's host and the controller with Main's side recorded.
class ConnectionFixture : public ::testing::Test {
protected:
    static constexpr uint32_t SEED = 12345;

    void SetUp() override
    {
        ProcessState::FixClock("Asia/Tokyo", DateTime(2024, 5, 20, 9, 30, 0));

        StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> {
            Row("invalid_bluetooth", "Bluetooth is off."),
            Row("msg_disconnected", "Disconnected."),
            Row("pwd_incorrect", "Wrong password."),
            Row("device_not_found", "No band found."),
            Row("failed_write", "Write failed."),
            Row("failed_read", "Read failed."),
            Row("failed_connect", "Couldn't connect."),
            Row("resident_to_noti", "Resident"),
            Row("noti_resident", "Channel"),
            Row("msg_inform_resident", "Channel description"),
        }));
        StringTable::SetLanguage(SystemLanguage::English);

        NVLog::IsEnabled = true;
        DebugLog::SetSink([this](LogLevel, std::string_view line) { mLog.emplace_back(line); });

        Norvane::SetFactory([this] { return std::make_shared<TestBand>(mSeed); });
        mScene.Register("Main", [this](GameObject& root) { BuildScene(root); });
    }

    void TearDown() override
    {
        mScene.Unload();
        NorvaneGenerator::OnApplicationQuit();
        // The sink writes into mLog, which goes before the saved state is given back.
        mState.RestoreLogSink();
    }

    virtual void BuildScene(GameObject& root)
    {
        root.AddChild("NorvaneGenerator").AddComponent<NorvaneGenerator>();
        mCtrl = &root.AddChild("NorvaneCtrl").AddComponent<NorvaneCtrl>();
        mCtrl->OnUpdateInfo = [this](std::span<const DateTime> dates) {
            mUpdateDates.insert(mUpdateDates.end(), dates.begin(), dates.end());
        };
        mCtrl->OnUpdateDeviceInfo = [this] { ++mDeviceInfoUpdates; };
        mCtrl->OnShowToast = [this](const std::string& text) { mToasts.push_back(text); };
    }

    // Loads the scene and starts the controller in the first frame, as Main does.
    void Start()
    {
        mScene.Load("Main");
        mCtrl->Init();
    }

    TestBand& Band() { return static_cast<TestBand&>(*mCtrl->GetDriver()); }

    void Step(int frames = 1, float dt = DT) { mScene.Step(frames, dt); }
    // Steps until `done` holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit = 600) { return mScene.FramesUntil(done, limit); }
    bool StepUntilState(NorvaneCtrl::STATE state, int limit = 600)
    {
        return StepUntil([this, state] { return mCtrl->GetState() == state; }, limit);
    }

    // The user picks the first band a scan finds.
    Norvane::DeviceInfo PickBand()
    {
        EXPECT_TRUE(StepUntil([this] { return Band().GetState() == Norvane::STATE::PRE_CONNECT; }));
        while (Band().GetDevices().empty()) {
            Band().ScanDevices();
            Step(2);
        }
        Norvane::DeviceInfo device = Band().GetDevices().front();
        mCtrl->SetConnectRequestDeviceInfo(device);
        return device;
    }

    // The lines written with NVLog or the platform log since the last call.
    std::vector<std::string> TakeLog() { return std::exchange(mLog, {}); }
    bool Logged(const std::string& line) const { return std::find(mLog.begin(), mLog.end(), line) != mLog.end(); }

    ProcessState mState { ProcessState::DATA::FRESH_FOLDER };
    SceneHarness mScene;
    FrameLoop& mLoop = mScene.loop;
    uint32_t mSeed = SEED;
    NorvaneCtrl* mCtrl = nullptr;
    std::vector<std::string> mLog;
    std::vector<DateTime> mUpdateDates;
    int mDeviceInfoUpdates = 0;
    std::vector<std::string> mToasts;
};

} // namespace nv::test
