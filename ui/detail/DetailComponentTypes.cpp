/*
 * Registers the detail pages' components under the names layouts use and turns picture names from
 * a layout into textures. Most of the types need just a name; the heart-rate row and the sleep
 * stars also take pictures, which their property handlers resolve through Picture. A wrong
 * generated name therefore raises an error as the property is applied, not when the picture is
 * first shown.
 */
#include "ui/detail/DetailComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/ui/UiTextures.h"
#include "ui/detail/BpDetailCtrl.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/detail/DetailIcons.h"
#include "ui/detail/RateDetailCtrl.h"
#include "ui/detail/SleepDetailCtrl.h"
#include "ui/detail/SleepStars.h"
#include "ui/detail/SportDetailCtrl.h"
#include "ui/detail/SportSelect.h"

#include <stdexcept>
#include <string>

namespace nv {
namespace {

    std::shared_ptr<Texture> Picture(const std::string& name)
    {
        // The empty test comes first because front() is undefined on an empty string.
        if (!name.empty() && name.front() == '@') {
            if (auto icon = DetailIcons::Find(name))
                return icon;
            // An unknown "@" name throws instead of being tried as a file.
            throw std::runtime_error("no generated picture \"" + name + "\"");
        }
        return UiTextures::Load(name);
    }

} // namespace

void RegisterDetailComponentTypes()
{
    ComponentTypes::Register<SportDetailCtrl>("SportDetailCtrl");
    ComponentTypes::Register<SportSelect>("SportSelect");
    ComponentTypes::Register<SportDataScrollView>("SportDataScrollView");
    ComponentTypes::Register<SportDataPanel>("SportDataPanel");
    ComponentTypes::Register<RateDetailCtrl>("RateDetailCtrl");
    ComponentTypes::Register<RateDataScrollView>("RateDataScrollView");
    ComponentTypes::Register<RateDataPanel>("RateDataPanel").Property("IconSprite", [](RateDataPanel& p, const LayoutValue& v) {
        // Cleared first so that applying the property again replaces the list instead of adding to
        // it. The order matters, since a row uses the activity class as its index.
        p.IconSprite.clear();
        for (const std::string& name : v.AsStringList())
            p.IconSprite.push_back(Picture(name));
    });
    ComponentTypes::Register<BpDetailCtrl>("BpDetailCtrl");
    ComponentTypes::Register<BpDataScrollView>("BpDataScrollView");
    ComponentTypes::Register<BpDataPanel>("BpDataPanel");
    ComponentTypes::Register<SleepDetailCtrl>("SleepDetailCtrl");
    ComponentTypes::Register<SleepStars>("SleepStars")
        .Property("BlinkStar", [](SleepStars& s, const LayoutValue& v) { s.BlinkStar = Picture(v.AsString()); })
        .Property("DarkStar", [](SleepStars& s, const LayoutValue& v) { s.DarkStar = Picture(v.AsString()); });
}

} // namespace nv
