#pragma once

#include "band/NVLog.h"
#include "band/NorvaneDummyDataCreator.h"
#include "band/NorvaneEditor.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "connection/ctrl/PermissionService.h"
#include "connection/settings/DeviceSettingCtrl.h"
#include "connection/settings/NotificationSettingCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/DebugLog.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/scene/SceneTest.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/screen/ScreenStack.h"
#include "ui/settings/SettingCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {

// The simulated band, with the operations asked of it recorded and writes that can be made to
// fail (the band then keeps its old value and reports WRITE_DATA_FAIL).
class SettingsBand : public NorvaneEditor {
public:
    explicit SettingsBand(uint32_t seed) : NorvaneEditor(seed) { }

    ERROR GetError() override { return error; }
    bool WriteCustomSetting(const CustomSetting& setting) override
    {
        commands.push_back("WriteCustomSetting");
        return failWrites ? Fail() : NorvaneEditor::WriteCustomSetting(setting);
    }
    bool WriteNightTurnWrist(const NightTurnWristSetting& setting) override
    {
        commands.push_back("WriteNightTurnWrist");
        return failWrites ? Fail() : NorvaneEditor::WriteNightTurnWrist(setting);
    }
    bool WriteSettingSocialMsg(const FunctionSocailMsgData& data) override
    {
        commands.push_back("WriteSettingSocialMsg");
        return failWrites ? Fail() : NorvaneEditor::WriteSettingSocialMsg(data);
    }
    bool WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim) override
    {
        commands.push_back("WritePersonInfo");
        return NorvaneEditor::WritePersonInfo(isMan, height, weight, age, stepAim);
    }
    bool ClearDeviceData() override
    {
        commands.push_back("ClearDeviceData");
        return NorvaneEditor::ClearDeviceData();
    }
    void Connect(const std::string& macAddr) override
    {
        connects.push_back(macAddr);
        NorvaneEditor::Connect(macAddr);
    }
    // The link drops under the controller.
    void DropLink() { NorvaneEditor::Disconnect(); }
    int Count(const std::string& command) const
    {
        int n = 0;
        for (const std::string& c : commands)
            n += c == command;
        return n;
    }

    bool failWrites = false;
    ERROR error = ERROR::NONE;
    std::vector<std::string> commands;
    std::vector<std::string> connects;

private:
    // Accepted, so that the queue waits for the answer, but nothing is kept.
    bool Fail()
    {
        error = ERROR::WRITE_DATA_FAIL;
        return true;
    }
};

// The application's main scene in a fresh data folder after the first run, with a remembered
// band that the controller connects to at start, Tokyo time on a fixed clock.
class SettingsFixture : public SceneTest {
protected:
    void SetUp() override
    {
        FixClock("Asia/Tokyo", DateTime(2024, 5, 20, 9, 30, 0));
        NVLog::IsEnabled = true; // the toasts are read from the log
        DebugLog::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        Norvane::SetFactory([] { return std::make_shared<SettingsBand>(4242); });
        permissions = std::make_shared<DesktopPermissionService>();
        PermissionService::Set(permissions);
        RegisterFrameScenes(loop.Scenes());
        MarkFirstRunDone();
        SaveData::SetSendServer(false); // no upload to a server that is not there
        SaveData::SavePrevConnectDevice(BAND_ADDRESS(), std::string(NorvaneDummyDataCreator::DUMMY_DEVICE_NAME));
    }

    void TearDown() override
    {
        Unload();
        PermissionService::Set(nullptr);
        Norvane::SetFactory({});
        Norvane::ReleaseInstance();
        RestoreLogSink();
    }

    static std::string BAND_ADDRESS() { return NorvaneDummyDataCreator::DummyAddresses()[3]; }

    // Loads the main scene and waits for the first load from the remembered band to end.
    void StartConnected()
    {
        StartScene();
        ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 6000));
        Frames(10);
    }
    void StartScene()
    {
        loop.Scenes().LoadSceneNow(MAIN_SCENE_NAME);
        main = Find("Main")->GetComponent<Main>();
        ctrl = main->GetNorvaneCtrl();
        menu = Get<SettingCtrl>("SettingCtrl");
        device = Get<DeviceSettingCtrl>("DeviceSettingCtrl");
        notification = Get<NotificationSettingCtrl>("NotificationSettingCtrl");
        ASSERT_NE(ctrl, nullptr);
        ASSERT_NE(menu, nullptr);
        Frame();
    }

    // The settings menu from the top screen's button, its slide ended.
    void OpenMenu()
    {
        ASSERT_TRUE(Click("SettingButton"));
        UntilFront("SettingCtrl");
    }
    // The band settings from the menu, once the controller spares the band.
    void OpenBandSettings()
    {
        OpenMenu();
        ASSERT_TRUE(Click("DeviceButton"));
        UntilFront("DeviceSettingCtrl");
        // A click right after the slide misses the page's buttons; the page settles within frames.
        Frames(30);
    }
    void OpenNotificationSettings()
    {
        OpenBandSettings();
        device->PushNotificationSettingButton();
        UntilFront("NotificationSettingCtrl");
    }
    // Lets the queue run what the pages asked for.
    void Settle() { ASSERT_TRUE(FramesUntil([this] { return ctrl->GetCmdQueue()->IsIdle(); }, 600)); Frames(5); }
    // Drops the link and waits until the controller has reconnected and read the band again.
    void Reconnect()
    {
        Band().DropLink();
        ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::PRE_CONNECT; }, 60));
        ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::LOADING
                                              || ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 3000));
        Frames(5);
    }
    // How many times the toast was asked to show the text of the key (since the last ClearLog).
    int Toasts(const char* key) const
    {
        const ToastCtrl& toast = *main->GetToastCtrl();
        const std::deque<std::string>& said = toast.GetHistory();
        const size_t asked = toast.AskedCount();
        const size_t since = std::min(asked >= mToastMark ? asked - mToastMark : asked, said.size());
        return static_cast<int>(std::count(said.end() - static_cast<std::ptrdiff_t>(since), said.end(), StringManager::GetString(key)));
    }
    void ClearLog()
    {
        log.clear();
        mToastMark = main->GetToastCtrl()->AskedCount();
    }
    Toggle& ToggleAt(const char* path) { return *Get<Toggle>(path); }

    void Frames(int n) { Step(n); }
    // Until the page is in front and the stack's slide has ended.
    void UntilFront(const char* page)
    {
        ASSERT_TRUE(FramesUntil([this, page] {
            const ScreenStack* stack = main->GetScreenStack();
            const ScreenCtrl* front = stack->GetFrontScreen();
            return stack->GetState() == ScreenStack::STATE::IDLE && front && front->Owner().Name() == page;
        }, 600)) << page;
    }
    // Until the dialog is shown with its opening animation ended, or hidden again.
    template <class D> void UntilShown(D& dialog)
    {
        ASSERT_TRUE(FramesUntil([&dialog] { return dialog.Owner().ActiveSelf() && dialog.IsAnimEnd(); }, 600));
    }
    template <class D> void UntilHidden(D& dialog)
    {
        ASSERT_TRUE(FramesUntil([&dialog] { return !dialog.Owner().ActiveSelf(); }, 600));
    }
    SettingsBand& Band() { return static_cast<SettingsBand&>(*ctrl->GetDriver()); }

    Main* main = nullptr;
    size_t mToastMark = 0;
    NorvaneCtrl* ctrl = nullptr;
    SettingCtrl* menu = nullptr;
    DeviceSettingCtrl* device = nullptr;
    NotificationSettingCtrl* notification = nullptr;
    std::shared_ptr<DesktopPermissionService> permissions;
    std::vector<std::string> log;
};

} // namespace nv::test
