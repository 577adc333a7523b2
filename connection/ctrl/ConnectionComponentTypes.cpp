#include "connection/ctrl/ConnectionComponentTypes.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/layout/ComponentTypes.h"
#include "server/net/DataUploader.h"

namespace nv {

void RegisterConnectionComponentTypes()
{
    // The uploader has no layout properties of its own; it comes into the main scene with the
    // controller that starts it.
    ComponentTypes::Register<DataUploader>("DataUploader");
    ComponentTypes::Register<NorvaneCtrl>("NorvaneCtrl")
        .Property("DataUploader", [](NorvaneCtrl& c, const LayoutValue& v) {
            v.AsObject([&c](GameObject& o) { c.DataUploaderRef = o.GetComponent<DataUploader>(); });
        })
        .Property("NorvaneStateText",
            [](NorvaneCtrl& c, const LayoutValue& v) { v.AsObject([&c](GameObject& o) { c.NorvaneStateText = &o; }); });
}

} // namespace nv
