#pragma once

#include "tests/ui/top/TopTestSupport.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace nv::test {

// The top screen's scene with the four detail pages above it, started as the top screen's
// fixture starts its own.
class DetailPagesFixture : public TopScreenFixture {
protected:
    void SetUp() override
    {
        TopScreenFixture::SetUp();
        RegisterPagesScene("Detail",
            { "top_screen", "device_select", "sport_detail", "rate_detail", "bp_detail", "sleep_detail" });
    }

    // As TopScreenFixture::Start, with the detail pages in the scene.
    void StartDetail()
    {
        loop.Scenes().LoadSceneNow("Detail");
        main = Find("Main")->GetComponent<Main>();
        ctrl = Find("NorvaneCtrl")->GetComponent<NorvaneCtrl>();
        top = Find("TopCtrl")->GetComponent<TopCtrl>();
        ctrl->OnUpdateInfo = [this](std::span<const DateTime> dates) { top->UpdateInfo(dates); };
        if (!main->GetNorvaneCtrl())
            ctrl->Init();
        Frame();
    }

    // Taps a card of the top screen and lets the page's slide end.
    void OpenFromTop(const std::string& button)
    {
        Click(button);
        ASSERT_TRUE(FramesUntil([this] {
            const ScreenStack* stack = main->GetScreenStack();
            return stack->GetState() == ScreenStack::STATE::IDLE && stack->GetFrontScreen() != top;
        }, 600)) << button;
    }
    // The object at `path` below the page's object (its first segment anywhere below it).
    GameObject& In(std::string_view page, std::string_view path)
    {
        GameObject* o = Find(page) ? Find(page)->FindAny(path) : nullptr;
        if (!o)
            throw std::runtime_error(std::string(page) + ": no " + std::string(path));
        return *o;
    }
    std::string TextIn(std::string_view page, std::string_view path)
    {
        const Text* t = In(page, path).GetComponent<Text>();
        return t ? t->GetText() : "<no Text>";
    }
    void ClickIn(std::string_view page, std::string_view path) { Click(In(page, path)); }

    void ClosePage()
    {
        PressBack();
        UntilFront("TopCtrl");
    }
};

} // namespace nv::test
