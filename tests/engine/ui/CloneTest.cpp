/*
 * Builds one template row holding a button, a toggle group, a toggle and a scroll list, clones it
 * with Instantiate, and compares the references in the two trees. References that point inside the
 * row must lead to the matching object of the copy, while the click handler must be empty there.
 * The copy is then destroyed and the template is clicked, to show that the two share no state.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

    // Rows cloned from a template keep their inner references inside the copy and start without
    // the template's handlers.
    TEST(UiCloneTest, ReferencesFollowTheCopyAndHandlersDoNot)
    {
        test::UiTestScene scene;
        GameObject& row = scene.Add("BaseBandButtonPanel", 0, 0, 1080, 180);
        auto& background = row.AddComponent<Image>();
        GameObject& labelObject = scene.Add(row, "Label", 0, 0, 100, 100);
        auto& label = labelObject.AddComponent<Image>();
        auto& button = row.AddComponent<Button>();
        button.SetTargetGraphic(&label);
        int templateClicks = 0;
        button.OnClick = [&] { ++templateClicks; };
        auto& group = row.AddComponent<ToggleGroup>();
        GameObject& toggleObject = scene.Add(row, "Switch", 800, 40, 150, 84);
        auto& toggle = toggleObject.AddComponent<Toggle>();
        toggle.SetGroup(&group);
        GameObject& listObject = scene.Add(row, "List", 0, 0, 500, 180);
        auto& list = listObject.AddComponent<ScrollRect>();
        GameObject& content = scene.Add(listObject, "Content", 0, 0, 500, 400);
        list.SetContent(&content.GetRectTransform());
        GameObject& barObject = scene.Add(row, "Bar", 510, 0, 12, 180);
        list.SetVerticalScrollbar(&barObject.AddComponent<Scrollbar>());
        (void)background;

        // The copy goes under the scene root, so the FindChild calls below start at its own top
        // object and cannot reach the template's children.
        GameObject& copy = Instantiate(row, scene.Root(), "BaseBandButtonPanel_0");
        auto* copyButton = copy.GetComponent<Button>();
        ASSERT_NE(copyButton, nullptr);
        EXPECT_EQ(copyButton->GetTargetGraphic(), copy.FindChild("Label")->GetComponent<Image>());
        EXPECT_FALSE(copyButton->OnClick);
        auto* copyToggle = copy.FindChild("Switch")->GetComponent<Toggle>();
        EXPECT_EQ(copyToggle->GetGroup(), copy.GetComponent<ToggleGroup>());
        // One toggle in both groups shows that the copied toggle registered with the copied group.
        // Had it kept the template's group, that one would count 2.
        EXPECT_EQ(copy.GetComponent<ToggleGroup>()->Toggles().size(), 1u);
        EXPECT_EQ(group.Toggles().size(), 1u);
        auto* copyList = copy.FindChild("List")->GetComponent<ScrollRect>();
        EXPECT_EQ(copyList->GetContent(), &copy.FindChild("List")->FindChild("Content")->GetRectTransform());
        EXPECT_EQ(copyList->GetVerticalScrollbar(), copy.FindChild("Bar")->GetComponent<Scrollbar>());

        // Destroying the copy leaves the template's group and list intact.
        copy.Destroy();
        scene.Frame();
        scene.Frame();
        EXPECT_EQ(group.Toggles().size(), 1u);
        // (50, 50) is the middle of the 100 by 100 label. The label has no click handler, so the
        // click travels up to the row's button.
        scene.Click(row.FindChild("Label")->GetRectTransform().LocalToWorld({ 50, 50 }));
        EXPECT_EQ(templateClicks, 1);
    }

} // namespace
} // namespace nv
