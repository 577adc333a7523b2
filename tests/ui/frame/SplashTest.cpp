/*
 * Runs Splash on a bare frame loop with two small scenes and counts how often the main scene is
 * built. Splash goes from the permission check to a short wait and then to the load, whether the
 * permission is granted or refused.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "platform/services/AppServices.h"
#include "connection/ctrl/PermissionService.h"
#include "ui/frame/Splash.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(SplashTest, LoadsTheMainSceneATenthOfASecondAfterTheCheckEnds)
{
    FrameLoop loop;
    int mainBuilt = 0;
    loop.Scenes().Register("MainScene", [&](GameObject&) { ++mainBuilt; });
    loop.Scenes().Register("Startup", [](GameObject& root) { root.AddChild("Splash").AddComponent<Splash>(); });
    // Both values start out different from the expected ones, so the checks after the load prove
    // that Splash changed them, before any frame has run.
    AppServices::SetTargetFrameRate(30);
    AppServices::SetStatusBarVisible(false);
    loop.Scenes().LoadSceneNow("Startup");
    EXPECT_EQ(AppServices::TargetFrameRate(), 60);
    EXPECT_TRUE(AppServices::IsStatusBarVisible());

    Splash* splash = loop.Scenes().ActiveScene().FindAny("Splash")->GetComponent<Splash>();
    // Two steps of 0.05 s make the tenth of a second, so the frame before the load can be checked
    // too.
    const float dt = 0.05f;
    loop.Step(dt); // the check starts
    EXPECT_EQ(splash->GetState(), Splash::STATE::WAIT_PERMISSIN_CHECK);
    loop.Step(dt); // the stand-in grants the one kind
    loop.Step(dt); // ... and ends; the wait begins
    EXPECT_EQ(splash->GetState(), Splash::STATE::WAIT);
    loop.Step(dt); // 0.05 s waited
    EXPECT_EQ(mainBuilt, 0);
    EXPECT_EQ(loop.Scenes().ActiveScene().Name(), "Startup");
    loop.Step(dt); // 0.1 s: loaded at the end of this frame
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_EQ(loop.Scenes().ActiveScene().Name(), "MainScene");
    // One more frame shows that the scene is not loaded a second time.
    loop.Step(dt);
    EXPECT_EQ(mainBuilt, 1);
}

TEST(SplashTest, ARefusedLocationPermissionStillLeadsToTheMainScene)
{
    auto service = std::make_shared<DesktopPermissionService>();
    service->Withhold("android.permission.ACCESS_COARSE_LOCATION", DesktopPermissionService::ANSWER::REFUSE);
    // The service must be in place before Splash loads and asks it.
    PermissionService::Set(service);
    FrameLoop loop;
    int mainBuilt = 0;
    loop.Scenes().Register("MainScene", [&](GameObject&) { ++mainBuilt; });
    loop.Scenes().Register("Startup", [](GameObject& root) { root.AddChild("Splash").AddComponent<Splash>(); });
    loop.Scenes().LoadSceneNow("Startup");
    // Stops at the first build, or after 100 frames, which is 5 s of simulated time.
    for (int frame = 0; frame < 100 && mainBuilt == 0; ++frame)
        loop.Step(0.05f);
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_EQ(service->GetRequests(), std::vector<std::string> { "android.permission.ACCESS_COARSE_LOCATION" });
    PermissionService::Set(nullptr);
}

} // namespace
} // namespace nv
