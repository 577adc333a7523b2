/*
 * Registers the component types first and then a scene built entirely from one layout file; the
 * file is loaded when the scene manager runs the builder, not during registration.
 */
#include "devtools/widgets/WidgetDemo.h"

#include "devtools/widgets/WidgetDemoCtrl.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/UiComponentTypes.h"
#include "ui/localization/scene/LocalizationComponentTypes.h"
#include "ui/widgets/WidgetComponentTypes.h"

namespace nv {

void RegisterWidgetDemoScene(SceneManager& scenes)
{
    RegisterUiComponentTypes();
    RegisterLocalizationComponentTypes();
    RegisterWidgetComponentTypes();
    ComponentTypes::Register<WidgetDemoCtrl>("WidgetDemoCtrl");
    scenes.Register(WIDGET_DEMO_SCENE, [](GameObject& root) { LayoutLoader::Load("layouts/widget_demo.json", root); });
}

} // namespace nv
