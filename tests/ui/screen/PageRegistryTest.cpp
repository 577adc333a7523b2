/*
 * Builds small canvases out of bare game objects and checks which children the page registry takes
 * as pages, how one page reaches another by name, and which scenes it refuses. Each test adds its
 * children first, calls Collect, and then asks the registry or expects Collect itself to throw.
 */
#include "engine/core/GameObject.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/screen/PageRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace nv {
namespace {

class PageRegistryTest : public ::testing::Test {
protected:
    // The name belongs to the game object, and Find and Link look pages up by it; the component is
    // the same RecordingPage each time.
    ScreenCtrl& AddPage(const std::string& name) { return canvas.AddChild(name).AddComponent<test::RecordingPage>(); }

    GameObject canvas { "Canvas" };
    PageRegistry pages;
};

TEST_F(PageRegistryTest, PagesAreTheCanvassChildrenWithAScreenInDrawingOrder)
{
    ScreenCtrl& top = AddPage("TopCtrl");
    canvas.AddChild("Main"); // no page
    ScreenCtrl& sport = AddPage("SportDetailCtrl");
    canvas.AddChild("Panel").AddChild("NestedCtrl").AddComponent<test::RecordingPage>(); // not beside Main
    pages.Collect(canvas, false);
    ASSERT_EQ(pages.All().size(), 2u);
    EXPECT_EQ(pages.All()[0], &top);
    EXPECT_EQ(pages.All()[1], &sport);
    EXPECT_EQ(pages.Find("SportDetailCtrl"), &sport);
    EXPECT_EQ(pages.Find("NestedCtrl"), nullptr);
    EXPECT_EQ(pages.Find("Main"), nullptr);
}

TEST_F(PageRegistryTest, AMissingPageIsNullInAPartialSceneAndFailsTheCompleteOneWithBothNames)
{
    ScreenCtrl& top = AddPage("TopCtrl");
    pages.Collect(canvas, false);
    EXPECT_EQ(pages.Link(top, "SettingCtrl"), nullptr);
    EXPECT_EQ(pages.Link(top, "TopCtrl"), &top);

    // The same canvas is collected a second time. Two pages of one name are an error, so this
    // passes only if Collect starts afresh instead of adding to what it found before.
    pages.Collect(canvas, true);
    EXPECT_TRUE(pages.IsComplete());
    try {
        pages.Link(top, "SettingCtrl");
        FAIL() << "a complete scene lacks SettingCtrl";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Canvas/TopCtrl"), std::string::npos) << what;
        EXPECT_NE(what.find("\"SettingCtrl\""), std::string::npos) << what;
    }
}

TEST_F(PageRegistryTest, TwoPagesOfOneNameFailTheLoad)
{
    AddPage("LoginCtrl");
    AddPage("LoginCtrl");
    EXPECT_THROW(pages.Collect(canvas, false), std::runtime_error);
}

} // namespace
} // namespace nv
