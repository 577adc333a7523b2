/*
 * Registers the top screen's components with the layout system, so that a layout file can create
 * them by name and set their properties. Components that need no layout values are registered by
 * name alone. The others get setters that turn a layout value into a texture, a list of textures
 * or a reference to another object's Text. A wrong picture name or target raises an error instead
 * of leaving the property empty.
 */
#include "ui/top/TopComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/ui/UiTextures.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/top/BandButtonPanel.h"
#include "ui/top/EmptyTextHint.h"
#include "ui/top/BatteryIcon.h"
#include "ui/top/ConnectIcon.h"
#include "ui/top/TopCtrl.h"
#include "ui/top/TopDaySelect.h"
#include "ui/top/TopIconImage.h"
#include "ui/top/TopIcons.h"

#include <stdexcept>
#include <string>

namespace nv {
namespace {

    std::shared_ptr<Texture> Picture(const LayoutValue& v)
    {
        const std::string name = v.AsString();
        if (!name.empty() && name.front() == '@') {
            if (auto icon = TopIcons::Find(name))
                return icon;
            // A leading "@" commits to the generated pictures: an unknown name is an error and is
            // not tried as a file.
            throw std::runtime_error("no generated picture \"" + name + "\"");
        }
        return UiTextures::Load(v.AsAssetPath());
    }

} // namespace

void RegisterTopComponentTypes()
{
    ComponentTypes::Register<TopCtrl>("TopCtrl");
    ComponentTypes::Register<TopDaySelect>("TopDaySelect");
    ComponentTypes::Register<BandButtonPanel>("BandButtonPanel");
    ComponentTypes::Register<EmptyTextHint>("EmptyTextHint").Property("target", [](EmptyTextHint& h, const LayoutValue& v) {
        const std::string path = v.AsString();
        // The path is captured by value because the error message in the callback needs it.
        v.AsObject([&h, path](GameObject& o) {
            h.target = o.GetComponent<Text>();
            if (!h.target)
                throw std::runtime_error("target: " + path + " has no Text");
        });
    });
    ComponentTypes::Register<TopIconImage>("TopIconImage").Field("icon", &TopIconImage::icon);
    ComponentTypes::Register<ConnectIcon>("ConnectIcon")
        .Property("DisconnectIcon", [](ConnectIcon& c, const LayoutValue& v) { c.DisconnectIcon = Picture(v); })
        .Property("ScanIcon", [](ConnectIcon& c, const LayoutValue& v) { c.ScanIcon = Picture(v); })
        .Property("ConnectedIcon", [](ConnectIcon& c, const LayoutValue& v) { c.ConnectedIcon = Picture(v); })
        .Property("LoadingIcon", [](ConnectIcon& c, const LayoutValue& v) { c.LoadingIcon = Picture(v); });
    ComponentTypes::Register<BatteryIcon>("BatteryIcon").Property("BatteryIcons", [](BatteryIcon& b, const LayoutValue& v) {
        // Starts from an empty list so that setting the property again replaces the pictures. The
        // order in the layout matters, as SetBatteryLevel uses the level as the index.
        b.BatteryIcons.clear();
        for (const std::string& name : v.AsStringList()) {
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
