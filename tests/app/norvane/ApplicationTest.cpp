#include "app/norvane/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/services/AppLanguage.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

// Start sets the folders, the language and the deployment settings; each test gets them back,
// and runs in a data folder of its own rather than the user's.
class ApplicationTest : public ::testing::Test {
protected:
    test::ProcessState mState { test::ProcessState::DATA::FRESH_FOLDER };
};

TEST_F(ApplicationTest, FlagsReachTheServicesAndSettings)
{
    const auto data = mState.DataFolder() / "flag-data";
    AppOptions options;
    options.headless = true;
    options.scene = "Gallery";
    options.lang = "th_TH.UTF-8";
    options.server = "https://127.0.0.1:9443";
    options.caFile = "/tmp/test-ca.pem";
    options.dataDir = data.string();
    Application app(options);
    app.Start();
    EXPECT_EQ(DeploymentSettings::Get().serverBaseUrl, "https://127.0.0.1:9443");
    EXPECT_EQ(DeploymentSettings::Get().caFile, "/tmp/test-ca.pem");
    EXPECT_EQ(AppLanguage::Column(), "thai");
    EXPECT_EQ(app.Language(), "thai");
    EXPECT_EQ(AppPaths::DataDir(), data);
    EXPECT_EQ(app.GetRenderer().OutputWidth(), 540);
    EXPECT_EQ(app.GetRenderer().OutputHeight(), 960);
}

TEST_F(ApplicationTest, FramesStepTheSceneAndDeliverInput)
{
    AppOptions options;
    options.headless = true;
    options.scene = "Gallery";
    options.lang = "ja";
    Application app(options);
    app.Start();
    app.Frame(1.0f / 60.0f);
    GameObject* button = app.Scenes().FindActive("SaveButton");
    ASSERT_NE(button, nullptr);
    const Vector2 at = InputDispatcher::DrawCenterOf(*button);
    app.Input().PointerDown(at);
    app.Frame(1.0f / 60.0f);
    app.Input().PointerUp(at);
    app.Frame(1.0f / 60.0f);
    EXPECT_EQ(app.Scenes().FindAny("StatusText")->GetComponent<Text>()->GetText(), "保存しました（1回目）");
    EXPECT_EQ(app.Loop().FrameCount(), 3u);
    EXPECT_NEAR(app.FrameTime(), 3.0 / 60.0, 1e-6);

    // The back key with no dialog open asks for the background; headless, that only logs.
    app.Input().KeyDown(InputDispatcher::KEY::ESCAPE);
    app.Frame(1.0f / 60.0f);
    EXPECT_FALSE(app.Input().TakeSendToBackgroundRequest());
}

} // namespace
} // namespace nv
