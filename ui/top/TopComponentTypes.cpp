/*
 * Ties the names used in layout data to the top screen's component classes, so that a layout can
 * create them by name.
 */
#include "ui/top/TopComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "ui/top/ConnectIcon.h"
#include "ui/top/TopCtrl.h"
#include "ui/top/TopDaySelect.h"
#include "ui/widgets/WidgetComponentTypes.h"

namespace nv {

void RegisterTopComponentTypes()
{
    ComponentTypes::Register<TopCtrl>("TopCtrl");
    ComponentTypes::Register<TopDaySelect>("TopDaySelect");
    // Each setter turns the layout's value into a texture and stores it in the field that
    // ConnectIcon::Update picks from.
    ComponentTypes::Register<ConnectIcon>("ConnectIcon")
        .Property("DisconnectIcon", [](ConnectIcon& c, const LayoutValue& v) { c.DisconnectIcon = LayoutPicture(v); })
        .Property("ScanIcon", [](ConnectIcon& c, const LayoutValue& v) { c.ScanIcon = LayoutPicture(v); })
        .Property("ConnectedIcon", [](ConnectIcon& c, const LayoutValue& v) { c.ConnectedIcon = LayoutPicture(v); })
        .Property("LoadingIcon", [](ConnectIcon& c, const LayoutValue& v) { c.LoadingIcon = LayoutPicture(v); });
}

} // namespace nv
