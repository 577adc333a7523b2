/*
 * Connects the names used in layouts to the UI component classes. RegisterUiComponentTypes gives
 * each class a type name and a table of properties, whose functions read a LayoutValue and pass
 * the result to a setter, while Field entries bind a public member directly. Extends names the
 * type whose properties are shared, and each such base is registered above the types that extend
 * it. The helpers before it read values that need more than one conversion, and find the component
 * on an object that a layout refers to.
 */
#include "engine/ui/UiComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/MeshElement.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTextures.h"

#include <stdexcept>

namespace nv {

namespace {

    // Finds the component a reference needs on the object it names, and throws with the object's
    // path when it is absent, so that a wrong reference stops at once and no null pointer is
    // stored. The type text serves only the message and has to be kept in step with T by hand.
    template <class T> T& ComponentOf(GameObject& object, const char* type)
    {
        T* c = object.GetComponent<T>();
        if (!c)
            throw std::runtime_error(object.Path() + " has no component " + type);
        return *c;
    }

    // The names are matched to enum values one by one, so the order of this list is free, but the
    // numeric values of TextAlign are not: AlignBlock takes the column as value % 3 and the row as
    // value / 3. A value of 7 gives column 1 and row 2, the middle of the bottom edge.
    TextAlign ReadAlign(const LayoutValue& v)
    {
        return v.AsEnum<TextAlign>({ { "UPPER_LEFT", TextAlign::UPPER_LEFT }, { "UPPER_CENTER", TextAlign::UPPER_CENTER },
            { "UPPER_RIGHT", TextAlign::UPPER_RIGHT }, { "MIDDLE_LEFT", TextAlign::MIDDLE_LEFT },
            { "MIDDLE_CENTER", TextAlign::MIDDLE_CENTER }, { "MIDDLE_RIGHT", TextAlign::MIDDLE_RIGHT },
            { "LOWER_LEFT", TextAlign::LOWER_LEFT }, { "LOWER_CENTER", TextAlign::LOWER_CENTER },
            { "LOWER_RIGHT", TextAlign::LOWER_RIGHT } });
    }

    // The built-in name is compared before the value is read as an asset path, so it is never
    // looked up as a file. Image and MeshElement both read their textures here and accept the same
    // values.
    std::shared_ptr<Texture> ReadPicture(const LayoutValue& v)
    {
        std::string s = v.AsString();
        if (s == "builtin:circle")
            return UiTextures::Circle(128);
        return UiTextures::Load(v.AsAssetPath());
    }

    // Reads points such as [[0, 0], [10, 5]], which gives two; an empty list gives an empty
    // vector.
    std::vector<Vector2> ReadPoints(const LayoutValue& v)
    {
        const auto& j = v.Json();
        if (!j.is_array())
            v.Fail("expected a list of [x, y] points");
        std::vector<Vector2> points;
        for (const auto& p : j) {
            // The order of the tests matters: the elements are indexed only once the value is
            // known to be an array of exactly two. The conversions below rely on Fail not
            // returning.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                v.Fail("expected a list of [x, y] points");
            points.push_back({ p[0].get<float>(), p[1].get<float>() });
        }
        return points;
    }

} // namespace

void RegisterUiComponentTypes()
{
    // The properties shared by what is drawn. Types that extend Graphic, directly or through
    // Selectable, do not list them again.
    ComponentTypes::RegisterBase<Graphic>("Graphic")
        .Property("color", [](Graphic& g, const LayoutValue& v) { g.SetColor(v.AsColor()); })
        .Property("alpha", [](Graphic& g, const LayoutValue& v) { g.SetAlpha(v.AsFloat()); })
        .Property("raycastTarget", [](Graphic& g, const LayoutValue& v) { g.SetRaycastTarget(v.AsBool()); });

    // A minFontSize of 0 or less stands for MIN_FIT_SCALE of fontSize, so a label of size 20
    // shrinks to 14 before it is cut with an ellipsis.
    ComponentTypes::Register<Text>("Text")
        .Extends("Graphic")
        .Property("text", [](Text& t, const LayoutValue& v) { t.SetText(v.AsString()); })
        .Property("fontSize", [](Text& t, const LayoutValue& v) { t.SetFontSize(v.AsFloat()); })
        .Property("bold", [](Text& t, const LayoutValue& v) { t.SetBold(v.AsBool()); })
        .Property("fit", [](Text& t, const LayoutValue& v) {
            // With NONE the request is returned before any fitting, so minFontSize and maxLines
            // have no effect.
            t.SetFit(v.AsEnum<Text::FIT>({ { "SHRINK", Text::FIT::SHRINK }, { "NONE", Text::FIT::NONE } }));
        })
        .Property("minFontSize", [](Text& t, const LayoutValue& v) { t.SetMinFontSize(v.AsFloat()); })
        .Property("maxLines", [](Text& t, const LayoutValue& v) { t.SetMaxLines(v.AsInt()); })
        .Property("alignment", [](Text& t, const LayoutValue& v) { t.SetAlignment(ReadAlign(v)); })
        .Property("horizontalOverflow", [](Text& t, const LayoutValue& v) {
            // OVERFLOW only stops the wrapping. While fit is SHRINK, the unwrapped text is still
            // measured against the rectangle's width and shrinks or is cut to it; to let it run
            // past the edge, fit has to be NONE as well.
            t.SetHorizontalOverflow(v.AsEnum<Text::HORIZONTAL_OVERFLOW>(
                { { "WRAP", Text::HORIZONTAL_OVERFLOW::WRAP }, { "OVERFLOW", Text::HORIZONTAL_OVERFLOW::OVERFLOW } }));
        })
        .Property("verticalOverflow", [](Text& t, const LayoutValue& v) {
            // TRUNCATE clips what is drawn, and only when the block is more than half a unit
            // taller than its rectangle; it does not change the text or its size.
            t.SetVerticalOverflow(v.AsEnum<Text::VERTICAL_OVERFLOW>(
                { { "TRUNCATE", Text::VERTICAL_OVERFLOW::TRUNCATE }, { "OVERFLOW", Text::VERTICAL_OVERFLOW::OVERFLOW } }));
        });

    ComponentTypes::Register<Image>("Image")
        .Extends("Graphic")
        .Property("picture", [](Image& i, const LayoutValue& v) { i.SetPicture(ReadPicture(v)); })
        .Property("nativeSize", [](Image& i, const LayoutValue& v) {
            // This is an action and not a stored setting: true calls SetNativeSize at the moment
            // the property is applied, and false does nothing, so it does not undo an earlier
            // true.
            if (v.AsBool())
                i.SetNativeSize();
        })
        .Property("cornerRadius", [](Image& i, const LayoutValue& v) { i.SetCornerRadius(v.AsFloat()); })
        .Property("shape", [](Image& i, const LayoutValue& v) {
            i.SetShape(v.AsEnum<Image::SHAPE>({ { "RECTANGLE", Image::SHAPE::RECTANGLE }, { "ELLIPSE", Image::SHAPE::ELLIPSE }, { "RING", Image::SHAPE::RING } }));
        })
        .Property("ringThickness", [](Image& i, const LayoutValue& v) { i.SetRingThickness(v.AsFloat()); })
        .Property("fillMethod", [](Image& i, const LayoutValue& v) {
            i.SetFillMethod(v.AsEnum<Image::FILL_METHOD>({ { "NONE", Image::FILL_METHOD::NONE },
                { "RADIAL_360", Image::FILL_METHOD::RADIAL_360 }, { "HORIZONTAL", Image::FILL_METHOD::HORIZONTAL },
                { "VERTICAL", Image::FILL_METHOD::VERTICAL } }));
        })
        .Property("fillAmount", [](Image& i, const LayoutValue& v) { i.SetFillAmount(v.AsFloat()); })
        .Property("fillClockwise", [](Image& i, const LayoutValue& v) { i.SetFillClockwise(v.AsBool()); });

    ComponentTypes::Register<MeshElement>("MeshElement")
        .Extends("Graphic")
        .Property("texture", [](MeshElement& m, const LayoutValue& v) { m.SetTexture(ReadPicture(v)); });

    // The points go through ReadPoints, so a malformed list fails before SetPoints is called and
    // the line keeps the points it had.
    ComponentTypes::Register<Polyline>("Polyline")
        .Extends("Graphic")
        .Property("points", [](Polyline& p, const LayoutValue& v) { p.SetPoints(ReadPoints(v)); })
        .Property("thickness", [](Polyline& p, const LayoutValue& v) { p.SetThickness(v.AsFloat()); })
        .Property("closed", [](Polyline& p, const LayoutValue& v) { p.SetClosed(v.AsBool()); });

    // CanvasGroup does not extend Graphic, so its alpha is a property of its own that only shares
    // the name, and color and raycastTarget are not available on it.
    ComponentTypes::Register<CanvasGroup>("CanvasGroup")
        .Property("alpha", [](CanvasGroup& g, const LayoutValue& v) { g.SetAlpha(v.AsFloat()); })
        .Property("interactable", [](CanvasGroup& g, const LayoutValue& v) { g.SetInteractable(v.AsBool()); })
        .Property("blocksRaycasts", [](CanvasGroup& g, const LayoutValue& v) { g.SetBlocksRaycasts(v.AsBool()); })
        .Property("ignoreParentGroups", [](CanvasGroup& g, const LayoutValue& v) { g.SetIgnoreParentGroups(v.AsBool()); });

    // Registered by name alone, with no properties to set.
    ComponentTypes::Register<RectMask>("RectMask");

    // The interactive elements below extend this type and through it also get the Graphic
    // properties.
    ComponentTypes::RegisterBase<Selectable>("Selectable")
        .Extends("Graphic")
        .Property("interactable", [](Selectable& s, const LayoutValue& v) { s.SetInteractable(v.AsBool()); })
        .Property("targetGraphic", [](Selectable& s, const LayoutValue& v) {
            // The callback holds the component by reference, so it must run while that component
            // still exists. The same holds for the other object references below.
            v.AsObject([&s](GameObject& o) { s.SetTargetGraphic(&ComponentOf<Graphic>(o, "Graphic")); });
        })
        .Field("normalTint", &Selectable::normalTint)
        .Field("pressedTint", &Selectable::pressedTint)
        .Field("disabledTint", &Selectable::disabledTint);

    ComponentTypes::Register<Button>("Button").Extends("Selectable");

    // The order of isOn and group does not matter for a toggle that is on: Set tells a group it
    // already has, and SetGroup tells a new group if the toggle is already on. When a layout marks
    // two toggles of a group as on, the one applied last stays on. Loading the state does not fire
    // the toggle's own OnValueChanged.
    ComponentTypes::Register<Toggle>("Toggle")
        .Extends("Selectable")
        .Property("isOn", [](Toggle& t, const LayoutValue& v) { t.SetIsOnWithoutNotify(v.AsBool()); })
        .Property("look", [](Toggle& t, const LayoutValue& v) {
            // With NONE the toggle adds nothing to its mesh, so the state shows only through the
            // graphic.
            t.SetLook(v.AsEnum<Toggle::LOOK>({ { "SWITCH", Toggle::LOOK::SWITCH }, { "NONE", Toggle::LOOK::NONE } }));
        })
        .Property("graphic", [](Toggle& t, const LayoutValue& v) {
            // SetGraphic applies the current state to the graphic at once, so it may come before
            // or after isOn.
            v.AsObject([&t](GameObject& o) { t.SetGraphic(&ComponentOf<Graphic>(o, "Graphic")); });
        })
        .Property("group", [](Toggle& t, const LayoutValue& v) {
            // The named object must carry a ToggleGroup, or ComponentOf throws. SetGroup also
            // leaves a previous group, so a toggle is listed in one group at a time.
            v.AsObject([&t](GameObject& o) { t.SetGroup(&ComponentOf<ToggleGroup>(o, "ToggleGroup")); });
        })
        .Field("onColor", &Toggle::onColor)
        .Field("offColor", &Toggle::offColor);

    // The flag is read when a toggle is clicked; setting a toggle from code can still switch off
    // the last one.
    ComponentTypes::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

    // The value is applied through the setter without notify, as for Toggle, since loading a
    // layout is not a change made by the user.
    ComponentTypes::Register<Slider>("Slider")
        .Extends("Selectable")
        .Property("minValue", [](Slider& s, const LayoutValue& v) { s.SetMinValue(v.AsFloat()); })
        .Property("maxValue", [](Slider& s, const LayoutValue& v) { s.SetMaxValue(v.AsFloat()); })
        .Property("wholeNumbers", [](Slider& s, const LayoutValue& v) { s.SetWholeNumbers(v.AsBool()); })
        .Property("value", [](Slider& s, const LayoutValue& v) { s.SetValueWithoutNotify(v.AsFloat()); })
        .Field("trackColor", &Slider::trackColor)
        .Field("fillColor", &Slider::fillColor)
        .Field("knobColor", &Slider::knobColor);

    ComponentTypes::Register<Scrollbar>("Scrollbar")
        .Extends("Selectable")
        .Property("value", [](Scrollbar& s, const LayoutValue& v) { s.SetValueWithoutNotify(v.AsFloat()); })
        .Property("size", [](Scrollbar& s, const LayoutValue& v) { s.SetSize(v.AsFloat()); })
        .Property("direction", [](Scrollbar& s, const LayoutValue& v) {
            s.SetDirection(v.AsEnum<Scrollbar::DIRECTION>({ { "BOTTOM_TO_TOP", Scrollbar::DIRECTION::BOTTOM_TO_TOP },
                { "TOP_TO_BOTTOM", Scrollbar::DIRECTION::TOP_TO_BOTTOM }, { "LEFT_TO_RIGHT", Scrollbar::DIRECTION::LEFT_TO_RIGHT },
                { "RIGHT_TO_LEFT", Scrollbar::DIRECTION::RIGHT_TO_LEFT } }));
        })
        .Field("thumbColor", &Scrollbar::thumbColor)
        .Field("trackColor", &Scrollbar::trackColor);

    ComponentTypes::Register<ScrollRect>("ScrollRect")
        .Extends("Graphic")
        .Property("content", [](ScrollRect& s, const LayoutValue& v) {
            // Content and viewport need only the object's rectangle, so no component is looked up,
            // while the two scrollbar references require a Scrollbar on the named object and throw
            // without one.
            v.AsObject([&s](GameObject& o) { s.SetContent(&o.GetRectTransform()); });
        })
        .Property("viewport", [](ScrollRect& s, const LayoutValue& v) {
            v.AsObject([&s](GameObject& o) { s.SetViewport(&o.GetRectTransform()); });
        })
        .Property("verticalScrollbar", [](ScrollRect& s, const LayoutValue& v) {
            v.AsObject([&s](GameObject& o) { s.SetVerticalScrollbar(&ComponentOf<Scrollbar>(o, "Scrollbar")); });
        })
        .Property("horizontalScrollbar", [](ScrollRect& s, const LayoutValue& v) {
            v.AsObject([&s](GameObject& o) { s.SetHorizontalScrollbar(&ComponentOf<Scrollbar>(o, "Scrollbar")); });
        })
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Property("movementType", [](ScrollRect& s, const LayoutValue& v) {
            // The member is public, but it is registered as a Property because its value has to be
            // translated from a name.
            s.movementType = v.AsEnum<ScrollRect::MOVEMENT>({ { "UNRESTRICTED", ScrollRect::MOVEMENT::UNRESTRICTED },
                { "ELASTIC", ScrollRect::MOVEMENT::ELASTIC }, { "CLAMPED", ScrollRect::MOVEMENT::CLAMPED } });
        })
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

    // The text is set without notify, so filling the field from a layout is kept apart from an
    // edit.
    ComponentTypes::Register<InputField>("InputField")
        .Extends("Selectable")
        .Property("text", [](InputField& f, const LayoutValue& v) { f.SetTextWithoutNotify(v.AsString()); })
        .Property("placeholder", [](InputField& f, const LayoutValue& v) { f.SetPlaceholder(v.AsString()); })
        .Property("characterLimit", [](InputField& f, const LayoutValue& v) { f.SetCharacterLimit(v.AsInt()); })
        .Property("fontSize", [](InputField& f, const LayoutValue& v) { f.SetFontSize(v.AsFloat()); })
        .Property("contentType", [](InputField& f, const LayoutValue& v) {
            f.SetContentType(v.AsEnum<InputField::CONTENT_TYPE>({ { "STANDARD", InputField::CONTENT_TYPE::STANDARD },
                { "PASSWORD", InputField::CONTENT_TYPE::PASSWORD }, { "EMAIL", InputField::CONTENT_TYPE::EMAIL },
                { "INTEGER", InputField::CONTENT_TYPE::INTEGER } }));
        })
        .Field("textColor", &InputField::textColor)
        .Field("placeholderColor", &InputField::placeholderColor)
        .Field("backgroundColor", &InputField::backgroundColor)
        .Field("borderColor", &InputField::borderColor)
        .Field("focusColor", &InputField::focusColor)
        .Field("cornerRadius", &InputField::cornerRadius)
        .Field("padding", &InputField::padding);

    ComponentTypes::Register<EventTrigger>("EventTrigger");

    ComponentTypes::Register<Animator>("Animator")
        .Property("controller", [](Animator& a, const LayoutValue& v) {
            // SetController reports a value it rejects with invalid_argument. It is passed on
            // through Fail, so that the error is raised on the layout value like the other bad
            // values here; other exception types pass through unchanged.
            try {
                a.SetController(v.AsString());
            } catch (const std::invalid_argument& e) {
                v.Fail(e.what());
            }
        });
}

} // namespace nv
