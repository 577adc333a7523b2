/*
 * Keeps the screens as large as the canvas and places the toast at its bottom. Start syncs once,
 * and LateUpdate syncs again only when the canvas size differs from the last one handled.
 */
#include "ui/screen/RectSizeSync.h"

#include "engine/core/GameObject.h"
#include "ui/screen/ScreenCtrl.h"

namespace nv {

float RectSizeSync::miOSStausBarHeight = 0;

void RectSizeSync::Awake()
{
    // Optional: the toast comes into the scene with the dialogs.
    if (!ToastPanel)
        ToastPanel = TryBind<GameObject>("ToastPanel");
    if (!IPhoneStatusBarBack)
        IPhoneStatusBarBack = TryBind<GameObject>("IPhoneStatusBarBack");
}

void RectSizeSync::Start()
{
    Sync();
}

void RectSizeSync::LateUpdate(float dt)
{
    (void)dt;
    if (GetRectTransform().Size() != mLastSize)
        Sync();
}

void RectSizeSync::Sync()
{
    RectTransform& canvas = GetRectTransform();
    mLastSize = canvas.Size();
    // The screens are gathered on the first sync only; later ones reuse the list.
    if (!mCollected) {
        mCollected = true;
        for (ScreenCtrl* screen : Owner().GetComponentsInChildren<ScreenCtrl>(true))
            mScreenObjects.push_back(&screen->GetScreenRect());
    }
    if (IPhoneStatusBarBack)
        IPhoneStatusBarBack->SetActive(false);
    const float scaleY = canvas.LocalScale().y;
    // With a zero scale, screens and toast keep their layout until the size next changes.
    if (scaleY == 0)
        return;
    const Vector2 size = canvas.Size();
    for (RectTransform* rect : mScreenObjects) {
        rect->SetSizeWithCurrentAnchors(RectTransform::AXIS::HORIZONTAL, size.x);
        rect->SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, size.y);
    }
    if (ToastPanel) {
        RectTransform& toast = ToastPanel->GetRectTransform();
        Vector3 p = toast.Position();
        // Raises the toast by half its scaled height: height 100 at scale 0.5 gives y = 25.
        toast.SetPosition(Vector3 { p.x, toast.Size().y * 0.5f * scaleY, 0 });
    }
}

void RectSizeSync::RemapReferences(const CloneMap& map)
{
    ToastPanel = map.Map(ToastPanel);
    IPhoneStatusBarBack = map.Map(IPhoneStatusBarBack);
    // Taken by reference so that each stored pointer is replaced in place.
    for (RectTransform*& r : mScreenObjects)
        r = map.Map(r);
}

void HideMeOnPlay::Awake()
{
    Owner().SetActive(false);
}

} // namespace nv
