/*
 * Builds UI trees from JSON layout text and checks both outcomes: a good layout becomes live
 * components with resolved references, a bad one throws and leaves nothing behind. Each test
 * passes its JSON to LayoutLoader with a file label and the root of the fixture's scene. The first
 * test then looks elements up with Bind and reads back what the layout set. The second feeds
 * broken layouts in a loop and inspects the exception text. Component types have to be registered
 * before any load, which the fixture's constructor takes care of.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiComponentTypes.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

    class UiLayoutTest : public ::testing::Test {
    protected:
        // Layouts name their components by string, so registration comes before any load. The test
        // framework makes a new fixture for each test, so this call has to bear being repeated
        // within one process.
        UiLayoutTest() { RegisterUiComponentTypes(); }
        test::UiTestScene scene;
    };

    TEST_F(UiLayoutTest, ElementsAndReferencesFromALayout)
    {
        // The ScrollRect refers to its parts by path from its own object ("Viewport/Content") and
        // is written ahead of the children it names. References can therefore be resolved only
        // once those children exist.
        const char* json = R"({
          "root": { "name": "Page", "rect": { "anchors": "fill" }, "children": [
            { "name": "Title", "components": [ { "type": "Text", "text": "設定", "fontSize": 56, "bold": true,
                "alignment": "MIDDLE_CENTER", "color": "#495963" } ] },
            { "name": "OKButton", "rect": { "size": [400, 132] }, "components": [
                { "type": "Image", "color": "#019CDF", "cornerRadius": 36 }, { "type": "Button", "interactable": false } ] },
            { "name": "Wedge", "components": [ { "type": "Image", "fillMethod": "RADIAL_360", "fillAmount": 0.3 } ] },
            { "name": "Dot", "components": [ { "type": "Image", "picture": "builtin:circle" } ] },
            { "name": "ArmToggle", "components": [ { "type": "Toggle", "isOn": true } ] },
            { "name": "ArmSensitivitySlider", "components": [ { "type": "Slider", "value": 5, "minValue": 1, "maxValue": 10, "wholeNumbers": true } ] },
            { "name": "MailInput", "components": [ { "type": "InputField", "characterLimit": 4, "text": "abcdef", "contentType": "EMAIL" } ] },
            { "name": "Circle", "components": [ { "type": "CanvasGroup", "alpha": 0.5 }, { "type": "Animator", "controller": "Pulse" } ] },
            { "name": "List", "components": [ { "type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                "verticalScrollbar": "Bar", "movementType": "CLAMPED" } ], "children": [
                { "name": "Viewport", "rect": { "anchors": "fill" }, "children": [ { "name": "Content" } ] },
                { "name": "Bar", "components": [ { "type": "Scrollbar", "direction": "BOTTOM_TO_TOP" } ] } ] }
          ] } })";
        GameObject& page = LayoutLoader::LoadFromString(json, "layouts/test.json", scene.Root());
        auto* title = Bind<Text>(page, "Title");
        EXPECT_EQ(title->GetText(), "設定");
        EXPECT_TRUE(title->IsBold());
        EXPECT_EQ(title->GetAlignment(), TextAlign::MIDDLE_CENTER);
        EXPECT_FALSE(Bind<Button>(page, "OKButton")->GetInteractable());
        // OKButton carries an Image and a Button on one object, so the type given to Bind picks
        // the component.
        EXPECT_FLOAT_EQ(Bind<Image>(page, "OKButton")->GetCornerRadius(), 36);
        EXPECT_FLOAT_EQ(Bind<Image>(page, "Wedge")->GetFillAmount(), 0.3f);
        EXPECT_NE(Bind<Image>(page, "Dot")->GetPicture(), nullptr);
        EXPECT_TRUE(Bind<Toggle>(page, "ArmToggle")->IsOn());
        EXPECT_FLOAT_EQ(Bind<Slider>(page, "ArmSensitivitySlider")->GetValue(), 5);
        // The character limit holds for text from a layout too: with a limit of 4, "abcdef" is cut
        // to "abcd".
        EXPECT_EQ(Bind<InputField>(page, "MailInput")->GetText(), "abcd");
        EXPECT_EQ(Bind<Animator>(page, "Circle")->GetControllerName(), "Pulse");
        auto* list = Bind<ScrollRect>(page, "List");
        // Bind finds Content by its bare name although it sits three levels down: Page, List,
        // Viewport, Content.
        EXPECT_EQ(list->GetContent(), Bind<RectTransform>(page, "Content"));
        EXPECT_EQ(list->GetVerticalScrollbar(), Bind<Scrollbar>(page, "Bar"));
        // The layout lists no components for Viewport. The mask comes from its being named as the
        // viewport of the ScrollRect.
        EXPECT_NE(Bind<GameObject>(page, "Viewport")->GetComponent<RectMask>(), nullptr);
        EXPECT_EQ(list->movementType, ScrollRect::MOVEMENT::CLAMPED);
        // Nothing is asserted after this frame, but an exception thrown while the loaded tree runs
        // would fail the test.
        scene.Frame();
    }

    TEST_F(UiLayoutTest, BadValuesNameTheElement)
    {
        // The needle is text that the error message has to contain, so that a layout writer can
        // find the bad entry.
        struct Case {
            const char* json;
            const char* needle;
        };
        // The first three needles come from the bad value itself. In the fourth, B exists but has
        // no Scrollbar component. In the last, points holds plain numbers, and the needle is the
        // property's name.
        const Case cases[] = {
            { R"({ "root": { "name": "A", "components": [ { "type": "Text", "alignment": "MIDDLE" } ] } })", "MIDDLE" },
            { R"({ "root": { "name": "A", "components": [ { "type": "Image", "picture": "images/none.png" } ] } })", "none.png" },
            { R"({ "root": { "name": "A", "components": [ { "type": "Animator", "controller": "Nope" } ] } })", "Nope" },
            { R"({ "root": { "name": "A", "components": [ { "type": "ScrollRect", "verticalScrollbar": "B" } ],
                 "children": [ { "name": "B" } ] } })", "Scrollbar" },
            { R"({ "root": { "name": "A", "components": [ { "type": "Polyline", "points": [1, 2] } ] } })", "points" },
        };
        for (const Case& c : cases) {
            try {
                LayoutLoader::LoadFromString(c.json, "layouts/bad.json", scene.Root());
                ADD_FAILURE() << "loaded: " << c.json;
            } catch (const std::runtime_error& e) {
                // Only std::runtime_error and its subclasses are accepted. An exception of another
                // type would leave the loop and fail the test before the remaining cases run.
                std::string what = e.what();
                EXPECT_NE(what.find("layouts/bad.json"), std::string::npos) << what;
                EXPECT_NE(what.find(c.needle), std::string::npos) << what;
            }
        }
        // The cases share one root, so a load that fails halfway must take back the objects it had
        // already attached. One leftover from any of the five would show here.
        EXPECT_EQ(scene.Root().ChildCount(), 0u);
    }

} // namespace
} // namespace nv
