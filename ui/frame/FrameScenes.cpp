/*
 * Registers the component types that layouts name, and two scene builders that load those layouts.
 * The types come first, then the builders are handed to the scene manager under their scene names.
 * The start-up builder also begins work for the main scene in the background: parsing its layout
 * and making its two store files. The main builder loads that layout and then connects its pages
 * and services.
 */
#include "ui/frame/FrameScenes.h"

#include "band/scene/BandSceneComponentTypes.h"
#include "charts/ChartComponentTypes.h"
#include "connection/ctrl/ConnectionComponentTypes.h"
#include "connection/select/DeviceSelectComponentTypes.h"
#include "connection/settings/ConnectionSettingComponentTypes.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/UiComponentTypes.h"
#include "scale/screens/ScaleScreenComponentTypes.h"
#include "scale/store/BodyFatScaleDB.h"
#include "server/login/LoginComponentTypes.h"
#include "server/profile/ProfileComponentTypes.h"
#include "stress/screens/StressScreenComponentTypes.h"
#include "storage/NorvaneDB.h"
#include "storage/SqliteDatabase.h"
#include "ui/detail/DetailComponentTypes.h"
#include "ui/dialogs/DialogComponentTypes.h"
#include "ui/frame/Main.h"
#include "ui/frame/SceneRoot.h"
#include "ui/screen/PlaceholderPageCtrl.h"
#include "ui/screen/RectSizeSync.h"
#include "ui/screen/ScreenStack.h"
#include "ui/frame/Splash.h"
#include "ui/localization/scene/LocalizationComponentTypes.h"
#include "ui/settings/SettingComponentTypes.h"
#include "ui/top/TopComponentTypes.h"
#include "ui/widgets/WidgetComponentTypes.h"

namespace nv {

void RegisterFrameComponentTypes()
{
    ComponentTypes::Register<Main>("Main").Field("DebugDiableObjects", &Main::DebugDiableObjects);
    ComponentTypes::Register<ScreenStack>("ScreenStack");
    ComponentTypes::Register<RectSizeSync>("RectSizeSync")
        .Property("ToastPanel", [](RectSizeSync& r, const LayoutValue& v) {
            // The object arrives through a callback, and only its address is kept; the component
            // is captured by reference, so it must still exist when the callback runs.
            v.AsObject([&r](GameObject& o) { r.ToastPanel = &o; });
        })
        .Property("IPhoneStatusBarBack", [](RectSizeSync& r, const LayoutValue& v) {
            v.AsObject([&r](GameObject& o) { r.IPhoneStatusBarBack = &o; });
        });
    ComponentTypes::Register<HideMeOnPlay>("HideMeOnPlay");
    ComponentTypes::Register<Splash>("Splash");
    ComponentTypes::Register<PlaceholderPageCtrl>("PlaceholderPageCtrl");
}

namespace {
    // A new group of component types needs its call here before a scene's layout can name them.
    void RegisterAllTypes()
    {
        RegisterUiComponentTypes();
        RegisterLocalizationComponentTypes();
        RegisterWidgetComponentTypes();
        RegisterFrameComponentTypes();
        RegisterChartComponentTypes();
        RegisterTopComponentTypes();
        RegisterDetailComponentTypes();
        RegisterDeviceSelectComponentTypes();
        RegisterScaleScreenComponentTypes();
        RegisterBandSceneComponentTypes();
        RegisterConnectionComponentTypes();
        RegisterDialogComponentTypes();
        RegisterLoginComponentTypes(); // with the account client "NetworkMng"
        RegisterProfileComponentTypes();
        RegisterStressScreenComponentTypes();
        RegisterConnectionSettingComponentTypes();
        RegisterSettingComponentTypes();
    }
} // namespace

void RegisterFrameScenes(SceneManager& scenes)
{
    RegisterAllTypes();
    // One path for both builders, so that the prefetch is for the very file loaded later; static,
    // so that the lambdas can use it without a capture.
    static constexpr const char* MAIN_SCENE_LAYOUT = "layouts/main_scene.json";
    scenes.Register(STARTUP_SCENE_NAME, [](GameObject& root) {
        // The main scene follows the splash: its layout files are parsed meanwhile, off the
        // frame thread, so that its load only builds.
        LayoutLoader::Prefetch(MAIN_SCENE_LAYOUT);
        // And its stores' files are made (from their templates on a first run) meanwhile.
        SqliteDatabase::ProvideInBackground(NorvaneDB::DB_NAME);
        // Main::Start opens both stores: this one directly, the band's through the connection
        // controller's Init.
        SqliteDatabase::ProvideInBackground(BodyFatScaleDB::DB_NAME);
        LayoutLoader::Load("layouts/splash.json", root);
    });
    scenes.Register(MAIN_SCENE_NAME, [](GameObject& root) {
        LayoutLoader::Load(MAIN_SCENE_LAYOUT, root);
        // Only after the load: it looks up Main and the services among the objects just built. The
        // flag marks the page collection as complete.
        ConnectScene(root, true);
    });
}

} // namespace nv
