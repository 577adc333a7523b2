#include "app/norvane/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/services/AppLanguage.h"
#include "tests/support/ProcessState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

std::vector<unsigned char> OutputPixels(Application& app)
{
    SDL_Surface* surface = dynamic_cast<OffscreenRenderer&>(app.GetRenderer()).Surface();
    const auto* bytes = static_cast<const unsigned char*>(surface->pixels);
    return { bytes, bytes + static_cast<size_t>(surface->pitch) * surface->h };
}

// The frame that ends with the main scene's load shows no page of it: its pages are awake but
// none is hidden or laid out until their first step, so the splash stays up for that frame and
// the first run's privacy page is the first picture of the main scene.
TEST_F(ApplicationTest, TheSplashStaysUpUntilTheLoadedSceneHasStarted)
{
    AppOptions options;
    options.headless = true;
    options.lang = "en";
    options.dataDir = (mState.DataFolder() / "first-start").string();
    Application app(options);
    app.Start();
    ASSERT_EQ(app.Scenes().ActiveScene().Name(), "Startup");
    std::vector<unsigned char> splash;
    for (int frame = 0; frame < 60 && app.Scenes().ActiveScene().Name() == "Startup"; ++frame) {
        splash = OutputPixels(app);
        app.Frame(1.0f / 60.0f);
    }
    ASSERT_EQ(app.Scenes().ActiveScene().Name(), "MainScene");
    EXPECT_TRUE(OutputPixels(app) == splash) << "the load frame drew the scene before it started";

    // The frame that starts it is a frame's work of its own: the splash still shows.
    app.Frame(1.0f / 60.0f);
    GameObject* policy = app.Scenes().FindActive("PrivacyPolicyCtrl");
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(app.Scenes().FindActive("WeightDeviceSelectCtrl"), nullptr);
    EXPECT_TRUE(OutputPixels(app) == splash) << "the start frame drew too";

    app.Frame(1.0f / 60.0f);
    EXPECT_FALSE(OutputPixels(app) == splash);
}

} // namespace
} // namespace nv
