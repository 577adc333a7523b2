#include "ui/frame/SceneRoot.h"

#include "band/scene/NorvaneGenerator.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/Bind.h"
#include "engine/layout/LayoutLoader.h"
#include "scale/store/BodyFatScaleDB.h"
#include "server/net/DataUploader.h"
#include "server/net/NetworkMng.h"
#include "server/profile/LocalAccountData.h"
#include "storage/NorvaneDB.h"
#include "ui/frame/Main.h"
#include "ui/localization/scene/StringManager.h"
#include "ui/screen/RectSizeSync.h"
#include "ui/screen/ScreenStack.h"
#include "ui/screen/ScreenServices.h"

namespace nv {

namespace {
    // Leaves an absent service out altogether, so that a later lookup finds nothing rather than a
    // null entry.
    template <class T> void ProvideIfPresent(ScreenServices& services, GameObject& sceneRoot, const char* name)
    {
        if (T* service = TryBind<T>(sceneRoot, name))
            services.Provide(*service);
    }
} // namespace

void ConnectScene(GameObject& sceneRoot, bool allPages)
{
    Main& main = *Bind<Main>(sceneRoot, "Main");
    main.CollectPages(allPages);
    ScreenServices services(main);
    services.Provide(*main.GetBodyFatScaleDB());
    // Scenes of a few pages hold only some of these; a page that needs a missing one says so.
    ProvideIfPresent<NetworkMng>(services, sceneRoot, "NetworkMng");
    ProvideIfPresent<NorvaneCtrl>(services, sceneRoot, "NorvaneCtrl");
    // The controller drives the band its scene host made (a later scene's host hands the first).
    if (NorvaneCtrl* ctrl = TryBind<NorvaneCtrl>(sceneRoot, "NorvaneCtrl"))
        ctrl->NorvaneGeneratorRef = TryBind<NorvaneGenerator>(sceneRoot, "NorvaneGenerator");
    // The band store lives with the controller (opened by its Init, on Main's first frame).
    if (NorvaneCtrl* ctrl = TryBind<NorvaneCtrl>(sceneRoot, "NorvaneCtrl"))
        services.Provide(*ctrl->GetNorvaneDB());
    ProvideIfPresent<DataUploader>(services, sceneRoot, "DataUploader");
    // The credential goes to those that send it or forget it, never through the shared profile.
    AccountCredential& credential = *main.GetAccountCredential();
    if (NetworkMng* net = TryBind<NetworkMng>(sceneRoot, "NetworkMng"))
        net->CredentialRef = &credential;
    if (DataUploader* uploader = TryBind<DataUploader>(sceneRoot, "DataUploader"))
        uploader->CredentialRef = &credential;
    LocalAccountData& local = *main.GetLocalAccountData();
    local.Credential = &credential;
    local.WeightDB = main.GetBodyFatScaleDB();
    if (NorvaneCtrl* ctrl = TryBind<NorvaneCtrl>(sceneRoot, "NorvaneCtrl")) {
        local.BandCtrl = ctrl;
        local.BandDB = ctrl->GetNorvaneDB();
    }
    local.OnRemoved = [&main] { main.UpdateAllDays(); };
    services.Provide(local);
    // Before a new identity is stored, whoever's data the phone holds is dealt with.
    if (NetworkMng* net = TryBind<NetworkMng>(sceneRoot, "NetworkMng"))
        net->BeforeAccountStored = [&local](const std::string& mailAddr) { local.PrepareFor(mailAddr); };
    ConnectAll(sceneRoot, services);
}

GameObject& AddFrameCanvas(GameObject& sceneRoot)
{
    GameObject& canvas = sceneRoot.AddChild("Canvas");
    // Anchors on opposite corners with no size delta make the canvas fill its parent: under a 1080
    // by 1920 root it is 1080 by 1920.
    canvas.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
    canvas.GetRectTransform().SetSizeDelta({ 0, 0 });
    canvas.AddComponent<RectSizeSync>();
    canvas.AddChild("StringManager").AddComponent<StringManager>();
    return canvas;
}

void AddFrameMain(GameObject& canvas)
{
    GameObject& main = canvas.AddChild("Main");
    main.AddComponent<Main>();
    // Belongs on the same object as Main, whose Awake looks for the stack there and throws without
    // it.
    main.AddComponent<ScreenStack>();
}

void LoadFrameDialogs(GameObject& canvas)
{
    // Main::Awake binds a controller from each of these layouts by name, so they have to be loaded
    // before it runs.
    for (const char* dialog : { "layouts/message_dialog.json", "layouts/time_dialog.json", "layouts/day_dialog.json",
             "layouts/value_dialog.json", "layouts/text_edit_dialog.json", "layouts/weight_dialog.json",
             "layouts/toast.json" })
        LayoutLoader::Load(dialog, canvas);
}

} // namespace nv
