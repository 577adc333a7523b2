/*
 * Ties names used in layouts to widget classes and their members, and turns picture values into
 * textures. Plain values are bound directly as fields, while references to objects, lists and
 * pictures go through setters that convert them first. A setter that needs a certain component, or
 * a generated picture that does not exist, throws with the offending path or name in the message.
 */
#include "ui/widgets/WidgetComponentTypes.h"

#include "engine/core/GameObject.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTextures.h"
#include "ui/widgets/BandButtonPanel.h"
#include "ui/widgets/BatteryIcon.h"
#include "ui/widgets/EmptyTextHint.h"
#include "ui/widgets/PeriodView.h"
#include "ui/widgets/RepeatButtonOption.h"
#include "ui/widgets/ScrollAndClick.h"
#include "ui/widgets/ScrollbarReset.h"
#include "ui/widgets/TopIconImage.h"
#include "ui/widgets/TopIcons.h"
#include "ui/widgets/ValueFlickInput.h"

#include <stdexcept>
#include <string>

namespace nv {

std::shared_ptr<Texture> LayoutPicture(const LayoutValue& v)
{
    const std::string name = v.AsString();
    // The empty check has to come first, since front() on an empty string is undefined. The name
    // is looked up with its "@" still in place.
    if (!name.empty() && name.front() == '@') {
        if (auto icon = TopIcons::Find(name))
            return icon;
        throw std::runtime_error("no generated picture \"" + name + "\"");
    }
    return UiTextures::Load(v.AsAssetPath());
}

void RegisterWidgetComponentTypes()
{
    // CanvasRect needs a setter because the layout names an object while the widget stores that
    // object's RectTransform. The callback holds the widget by reference, so the widget must still
    // exist when it runs.
    ComponentTypes::Register<ValueFlickInput>("ValueFlickInput")
        .Field("Step", &ValueFlickInput::Step)
        .Field("MaxValue", &ValueFlickInput::MaxValue)
        .Field("MinValue", &ValueFlickInput::MinValue)
        .Field("IsLoop", &ValueFlickInput::IsLoop)
        .Property("CanvasRect", [](ValueFlickInput& w, const LayoutValue& v) {
            v.AsObject([&w](GameObject& o) { w.CanvasRect = &o.GetRectTransform(); });
        });
    ComponentTypes::Register<PeriodView>("PeriodView")
        .Field("Measure", &PeriodView::Measure)
        .Field("DayKey", &PeriodView::DayKey)
        .Property("DayContent", [](PeriodView& p, const LayoutValue& v) {
            // Assigning replaces the former list as a whole, so setting the property again does
            // not add to it.
            v.AsObjects([&p](const std::vector<GameObject*>& list) { p.DayContent = list; });
        })
        .Property("PeriodContent", [](PeriodView& p, const LayoutValue& v) {
            v.AsObjects([&p](const std::vector<GameObject*>& list) { p.PeriodContent = list; });
        });
    ComponentTypes::Register<RepeatButtonOption>("RepeatButtonOption");
    ComponentTypes::Register<ScrollbarReset>("ScrollbarReset")
        .Property("Scrollbar", [](ScrollbarReset& r, const LayoutValue& v) {
            v.AsObject([&r](GameObject& o) {
                r.Scrollbar = o.GetComponent<nv::Scrollbar>();
                // Checked here so that a wrong target is reported while the reference is being
                // resolved, with the object's path, instead of leaving a null Scrollbar behind
                // unnoticed.
                if (!r.Scrollbar)
                    throw std::runtime_error(o.Path() + " has no component Scrollbar");
            });
        });
    ComponentTypes::Register<ScrollAndClick>("ScrollAndClick");
    ComponentTypes::Register<BandButtonPanel>("BandButtonPanel");
    ComponentTypes::Register<EmptyTextHint>("EmptyTextHint").Property("target", [](EmptyTextHint& h, const LayoutValue& v) {
        const std::string path = v.AsString();
        // The path is captured by value, which gives the callback its own copy for the error
        // message, independent of how long this setter's local string lives.
        v.AsObject([&h, path](GameObject& o) {
            h.target = o.GetComponent<Text>();
            if (!h.target)
                throw std::runtime_error("target: " + path + " has no Text");
        });
    });
    ComponentTypes::Register<TopIconImage>("TopIconImage").Field("icon", &TopIconImage::icon);
    ComponentTypes::Register<BatteryIcon>("BatteryIcon").Property("BatteryIcons", [](BatteryIcon& b, const LayoutValue& v) {
        // Emptied first because the loop appends; the pictures then stand in the order in which
        // the layout lists them.
        b.BatteryIcons.clear();
        for (const std::string& name : v.AsStringList()) {
            // Follows the same "@" rule as LayoutPicture, but on plain strings, because the list
            // yields names and not LayoutValue objects. An unknown name throws midway, with the
            // earlier pictures already stored.
            if (!name.empty() && name.front() == '@') {
                auto icon = TopIcons::Find(name);
                if (!icon)
                    throw std::runtime_error("no generated picture \"" + name + "\"");
                b.BatteryIcons.push_back(icon);
            } else {
                b.BatteryIcons.push_back(UiTextures::Load(name));
            }
        }
    });
}

} // namespace nv
