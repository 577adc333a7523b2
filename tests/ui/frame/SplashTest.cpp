#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "platform/services/AppServices.h"
#include "ui/frame/DesktopPermissionChecker.h"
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
    AppServices::SetTargetFrameRate(30);
    AppServices::SetStatusBarVisible(false);
    loop.Scenes().LoadSceneNow("Startup");
    EXPECT_EQ(AppServices::TargetFrameRate(), 60);
    EXPECT_TRUE(AppServices::IsStatusBarVisible());

    Splash* splash = loop.Scenes().ActiveScene().FindAny("Splash")->GetComponent<Splash>();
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
    loop.Step(dt);
    EXPECT_EQ(mainBuilt, 1);
}

TEST(DesktopPermissionCheckerTest, GrantsEveryKindTwoFrameStepsEachWithoutAsking)
{
    using KIND = DesktopPermissionChecker::KIND;
    DesktopPermissionChecker checker;
    EXPECT_TRUE(checker.IsEnd());
    checker.StartCheck({ KIND::READ_PHONE_STATE, KIND::RECEIVE_SMS });
    int steps = 0;
    while (!checker.IsEnd() && steps < 10) {
        checker.Update();
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(checker.IsAllAuthroized());
    EXPECT_TRUE(checker.HasUserAuthorized(KIND::COARSE_LOCATION));
}

} // namespace
} // namespace nv
