#pragma once

#include "engine/core/GameObject.h"
#include "engine/layout/LayoutLoader.h"
#include "tests/support/ProcessState.h"
#include "tests/support/scene/ScreenHarness.h"
#include "tests/support/scene/UiTestScene.h"
#include "ui/dialogs/DialogComponentTypes.h"
#include "ui/screen/UtilScreen.h"
#include "ui/localization/scene/LocalizationComponentTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nv::test {

// Dialog layouts loaded into an empty scene, stepped at an explicit frame time, with the dialog
// flag's tail counted down once a frame as Main does.
class DialogFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60;

    void SetUp() override
    {
        RegisterLocalizationComponentTypes();
        RegisterDialogComponentTypes();
    }
    static void ClearDialogFlag() { ScreenBinding::ClearDialogFlag(); }

    template <class T> T& Load(const std::string& file)
    {
        GameObject& root = LayoutLoader::Load("layouts/" + file, scene.Root());
        T* ctrl = root.GetComponent<T>();
        EXPECT_NE(ctrl, nullptr);
        return *ctrl;
    }

    void Frame(float dt = DT)
    {
        scene.Frame(dt);
        Util::UpdateDialogWaitFrame();
    }
    void Frames(int n, float dt = DT)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }
    // Steps until `done` holds, at most `limit` frames; whether it holds.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    // Enough frames for an opening or closing to finish (0.09 s).
    void Settle() { Frames(10); }
    void PressBack()
    {
        scene.input.KeyDown(InputDispatcher::KEY::ESCAPE);
        Frame();
    }
    void Click(const Component& c, const char* path)
    {
        GameObject* o = c.Owner().FindActive(path);
        ASSERT_NE(o, nullptr) << path;
        scene.Click(*o);
        Util::UpdateDialogWaitFrame();
    }

    ProcessState state;
    UiTestScene scene;
    ScreenBinding screen { scene.input };
};

} // namespace nv::test
