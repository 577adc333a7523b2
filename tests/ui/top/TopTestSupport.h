#pragma once

#include <cctype>
#include <initializer_list>
#include <string>

#include "band/NorvaneEditor.h"
#include "band/scene/BandSceneComponentTypes.h"
#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/ConnectionComponentTypes.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/scene/SceneTest.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/frame/SceneRoot.h"
#include "ui/widgets/BandButtonPanel.h"
#include "ui/screen/ScreenStack.h"
#include "ui/top/TopCtrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nv::test {

constexpr float DT = SceneHarness::DT;

// The simulated band, counting step reads, with a scan answer and an error a test may choose.
class CountingBand : public NorvaneEditor {
public:
    explicit CountingBand(uint32_t seed) : NorvaneEditor(seed) { }

    bool ReadStep() override
    {
        ++stepReads;
        return NorvaneEditor::ReadStep();
    }
    int GetStep() override { return step; }
    STATE GetState() override { return forcedState ? *forcedState : NorvaneEditor::GetState(); }
    ERROR GetError() override { return error; }
    std::vector<DeviceInfo> GetDevices() override { return devices ? *devices : NorvaneEditor::GetDevices(); }
    void Connect(const std::string& macAddr) override
    {
        connects.push_back(macAddr);
        NorvaneEditor::Connect(macAddr);
    }

    int stepReads = 0;
    int step = 4321;
    ERROR error = ERROR::NONE;
    std::optional<std::vector<DeviceInfo>> devices;
    std::optional<STATE> forcedState; // what the band reports instead of its own state
    std::vector<std::string> connects;
};

// The main scene's pages with the band driver's host, the connection controller and Main, in a
// temporary data folder, Tokyo time and a fixed clock (2024-05-20 09:30).
class TopScreenFixture : public SceneTest {
protected:
    // A scene of the frame's parts (strings, the band's host, Main, the connection controller), the
    // given page layouts from the top screen up, and the shared dialogs, built and connected as the
    // main scene is; registered as `name`.
    void RegisterPagesScene(const std::string& name, std::initializer_list<const char*> pages)
    {
        std::string json = R"({ "root": { "name": "Canvas", "rect": { "anchors": "fill", "size": [0, 0] },
      "components": [ { "type": "RectSizeSync" } ],
      "children": [
        { "name": "StringManager", "components": [ { "type": "StringManager" } ] },
        { "name": "NorvaneGenerator", "components": [ { "type": "NorvaneGenerator" } ] },
        { "name": "Main", "components": [ { "type": "Main" }, { "type": "ScreenStack" } ] },
        { "name": "NorvaneCtrl", "components": [ { "type": "NorvaneCtrl" } ] })";
        for (const char* page : pages)
            json += std::string(",\n        { \"include\": \"layouts/") + page + ".json\" }";
        for (const char* dialog : { "message_dialog", "time_dialog", "day_dialog", "value_dialog", "text_edit_dialog",
                 "weight_dialog", "toast" })
            json += std::string(",\n        { \"include\": \"layouts/") + dialog + ".json\" }";
        json += " ] } }";
        std::string source = "layouts/" + name + "_test.json";
        for (char& c : source)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        loop.Scenes().Register(name, [json, source](GameObject& root) {
            LayoutLoader::LoadFromString(json, source, root);
            ConnectScene(root);
        });
    }

    void SetUp() override
    {
        mDataDir = DataFolder();
        FixClock("Asia/Tokyo", DateTime(2024, 5, 20, 9, 30, 0));
        DebugLog::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });

        Norvane::SetFactory([] { return std::make_shared<CountingBand>(777); });
        RegisterFrameScenes(loop.Scenes());
        RegisterConnectionComponentTypes();
        RegisterBandSceneComponentTypes();
        RegisterPagesScene("Top", { "top_screen", "device_select" });
        loop.Scenes().Register("Empty", [](GameObject&) { });
    }

    void TearDown() override
    {
        loop.Scenes().LoadSceneNow("Empty");
        NorvaneGenerator::OnApplicationQuit();
        Norvane::SetFactory({});
        Norvane::ReleaseInstance();
        RestoreLogSink();
    }

    // Loads the scene and runs Main's first frame: the controller is started first, as Main does.
    void Start()
    {
        loop.Scenes().LoadSceneNow("Top");
        main = Find("Main")->GetComponent<Main>();
        ctrl = Find("NorvaneCtrl")->GetComponent<NorvaneCtrl>();
        top = Find("TopCtrl")->GetComponent<TopCtrl>();
        ctrl->OnUpdateInfo = [this](std::span<const DateTime> dates) { top->UpdateInfo(dates); };
        if (!main->GetNorvaneCtrl())
            ctrl->Init();
        Frame();
    }

    void Frames(int n, float dt = DT) { Step(n, dt); }
    // Until the page is in front and the stack's slide has ended.
    void UntilFront(const char* page)
    {
        ASSERT_TRUE(FramesUntil([this, page] {
            const ScreenStack* stack = main->GetScreenStack();
            const ScreenCtrl* front = stack->GetFrontScreen();
            return stack->GetState() == ScreenStack::STATE::IDLE && front && front->Owner().Name() == page;
        }, 600)) << page;
    }
    void PressBack() { Back(); }
    CountingBand& Band() { return static_cast<CountingBand&>(*ctrl->GetDriver()); }
    NorvaneDB& DB() { return *ctrl->GetNorvaneDB(); }

    // The user opens the band selection page from the connect button and taps the first band
    // the simulated band's scans find; the band it picked.
    Norvane::DeviceInfo PickFirstBand()
    {
        EXPECT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::PRE_CONNECT; }));
        Frame();
        Click("DeviceConnectButton");
        EXPECT_TRUE(FramesUntil([this] { return loop.Scenes().FindActive("BaseBandButtonPanel_0") != nullptr; }, 3000));
        Frames(8); // the page's slide has ended and input is on again
        GameObject* row = Find("BaseBandButtonPanel_0");
        if (!row)
            return {};
        const Norvane::DeviceInfo picked = row->GetComponent<BandButtonPanel>()->GetDeviceInfo();
        Click("BaseBandButtonPanel_0");
        return picked;
    }

    Main* main = nullptr;
    NorvaneCtrl* ctrl = nullptr;
    TopCtrl* top = nullptr;
    std::vector<std::string> log;
    std::filesystem::path mDataDir;
};

} // namespace nv::test
