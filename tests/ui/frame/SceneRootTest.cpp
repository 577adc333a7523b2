#include "connection/ctrl/ConnectionComponentTypes.h"
#include "connection/select/DeviceSelectCtrl.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/LayoutLoader.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "server/profile/LocalAccountData.h"
#include "tests/support/ProcessState.h"
#include "ui/frame/FrameScenes.h"
#include "ui/frame/Main.h"
#include "ui/frame/SceneRoot.h"
#include "ui/top/TopCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace nv {
namespace {

// Scenes of the frame's parts with one part left out: the root hands every page what it needs,
// and a missing part fails the load naming the layout file and the element that needed it.
class SceneRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterFrameScenes(loop.Scenes());
        RegisterConnectionComponentTypes();
    }
    void TearDown() override
    {
        // An empty scene replaces the loaded one while the loop and the process state still exist,
        // since the fixture's members are destroyed only after TearDown.
        loop.Scenes().Register("Empty", [](GameObject&) { });
        loop.Scenes().LoadSceneNow("Empty");
    }

    // The frame's scene from its parts, without the one named `leftOut`.
    static std::string SceneWithout(const std::string& leftOut)
    {
        std::string children;
        const auto add = [&](const std::string& name, const std::string& json) {
            if (name == leftOut)
                return;
            children += (children.empty() ? "" : ",\n") + json;
        };
        add("StringManager", R"({ "name": "StringManager", "components": [ { "type": "StringManager" } ] })");
        add("Main", R"({ "name": "Main", "components": [ { "type": "Main" }, { "type": "ScreenStack" } ] })");
        add("NorvaneCtrl", R"({ "name": "NorvaneCtrl", "components": [ { "type": "NorvaneCtrl" } ] })");
        add("NetworkMng", R"({ "name": "NetworkMng", "components": [ { "type": "NetworkMng" } ] })");
        add("DataUploader", R"({ "name": "DataUploader", "components": [ { "type": "DataUploader" } ] })");
        add("TopCtrl", R"({ "include": "layouts/top_screen.json" })");
        add("DeviceSelectCtrl", R"({ "include": "layouts/device_select.json" })");
        for (const char* dialog : { "message_dialog", "time_dialog", "day_dialog", "value_dialog", "text_edit_dialog",
                 "weight_dialog", "toast" })
            add(dialog, std::string(R"({ "include": "layouts/)") + dialog + R"(.json" })");
        return R"({ "root": { "name": "Canvas", "components": [ { "type": "RectSizeSync" } ], "children": [)" + children
            + "] } }";
    }

    // Loads the scene without `leftOut`; the load's error, or "" when it loaded.
    std::string LoadWithout(const std::string& leftOut)
    {
        const std::string json = SceneWithout(leftOut);
        // The text is captured by value because the builder is stored and runs later, inside
        // LoadSceneNow. ConnectScene comes second because it looks for the parts in the finished
        // tree.
        loop.Scenes().Register("Parts", [json](GameObject& root) {
            LayoutLoader::LoadFromString(json, "layouts/parts.json", root);
            ConnectScene(root);
        });
        try {
            loop.Scenes().LoadSceneNow("Parts");
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // Declared before the loop, so it is constructed first and destroyed last.
    test::ProcessState mState { test::ProcessState::DATA::FRESH_FOLDER };
    FrameLoop loop;
};

TEST_F(SceneRootTest, PagesGetTheFrameAndTheServicesTheyNeed)
{
    // The complete scene has to load, as the lookups below are dereferenced without a check.
    ASSERT_EQ(LoadWithout(""), "");
    Main* main = loop.Scenes().FindAny("Main")->GetComponent<Main>();
    auto* select = loop.Scenes().FindAny("DeviceSelectCtrl")->GetComponent<DeviceSelectCtrl>();
    auto* top = loop.Scenes().FindAny("TopCtrl")->GetComponent<TopCtrl>();
    EXPECT_EQ(select->Main, static_cast<ScreenHost*>(main));
    EXPECT_EQ(select->NorvaneCtrl, main->GetNorvaneCtrl());
    EXPECT_NE(select->NorvaneCtrl, nullptr);
    EXPECT_EQ(top->Main, static_cast<ScreenHost*>(main));
    EXPECT_EQ(&main->Toast(), main->GetToastCtrl());
}

// The account's credential is no part of the shared profile: the root hands Main's one to the
// account client, the uploader and the account's data on the phone.
TEST_F(SceneRootTest, TheRootHandsTheCredentialToThoseThatSendOrForgetIt)
{
    ASSERT_EQ(LoadWithout(""), "");
    Main* main = loop.Scenes().FindAny("Main")->GetComponent<Main>();
    AccountCredential* credential = main->GetAccountCredential();
    ASSERT_NE(credential, nullptr);
    EXPECT_EQ(loop.Scenes().FindAny("NetworkMng")->GetComponent<NetworkMng>()->CredentialRef, credential);
    EXPECT_EQ(loop.Scenes().FindAny("DataUploader")->GetComponent<DataUploader>()->CredentialRef, credential);
    EXPECT_EQ(main->GetLocalAccountData()->Credential, credential);
}

TEST_F(SceneRootTest, AMissingPartFailsTheLoadNamingWhoNeedsIt)
{
    struct Case {
        const char* leftOut;
        std::vector<const char*> inMessage;
    };
    const Case cases[] = {
        { "Main", { "Main" } },
        // The band selection cannot work without the band; the top screen can (it shows no band).
        { "NorvaneCtrl", { "layouts/device_select.json", "DeviceSelectCtrl", "NorvaneCtrl" } },
        { "toast", { "ToastCtrl" } },
        { "weight_dialog", { "WeightDialogCtrl" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftOut);
        const std::string error = LoadWithout(c.leftOut);
        ASSERT_NE(error, "");
        for (const char* part : c.inMessage)
            EXPECT_NE(error.find(part), std::string::npos) << error;
        // No case loads successfully, so a TopCtrl found here could only come from a load that
        // threw.
        EXPECT_EQ(loop.Scenes().FindAny("TopCtrl"), nullptr) << "nothing of a failed load is left";
    }
}

} // namespace
} // namespace nv
