/*
 * Makes the component types known by name before the scene can be opened, since the registered
 * callback does no more than load the JSON layout into the root it is given.
 */
#include "devtools/dialogs/DialogsDemo.h"

#include "devtools/dialogs/DialogsDemoCtrl.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "ui/dialogs/DialogComponentTypes.h"
#include "ui/localization/scene/LocalizationComponentTypes.h"

namespace nv {

void RegisterDialogsDemoScene(SceneManager& scenes)
{
    RegisterLocalizationComponentTypes();
    RegisterDialogComponentTypes();
    ComponentTypes::Register<DialogsDemoCtrl>("DialogsDemoCtrl");
    scenes.Register(DIALOGS_DEMO_SCENE, [](GameObject& root) { LayoutLoader::Load("layouts/dialogs_scene.json", root); });
}

} // namespace nv
