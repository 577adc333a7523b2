/*
 * Shows the state of the band connection as one image, polled from the controller on each frame.
 * Update maps the controller's state to a picture and a blink flag; ChangePicture swaps the
 * texture only when it differs, and the blink step then drives the image's alpha. Without a
 * controller or an image nothing is drawn or changed.
 */
#include "ui/top/ConnectIcon.h"

#include "band/Norvane.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace nv {

void ConnectIcon::Start() { mImage = GetComponent<Image>(); }

void ConnectIcon::Connect(const ScreenServices& services) { NorvaneCtrl = services.Find<nv::NorvaneCtrl>(); }

void ConnectIcon::RemapReferences(const CloneMap& map)
{
    (void)map;
    mImage = nullptr; // taken again on the copy's first frame
}

void ConnectIcon::ChangePicture(const std::shared_ptr<Texture>& picture)
{
    // Update asks for a picture on each frame, so stopping at an unchanged one keeps the blink
    // from being reset to full alpha.
    if (!mImage || !picture || mImage->GetPicture() == picture)
        return;
    mImage->SetPicture(picture);
    mImage->SetNativeSize();
    mImage->SetColor(Color::White());
    mAlpha = 1;
}

void ConnectIcon::Update(float dt)
{
    nv::NorvaneCtrl* ctrl = Ctrl();
    if (!ctrl || !mImage)
        return;
    using S = nv::NorvaneCtrl::STATE;
    switch (ctrl->GetState()) {
    case S::INIT:
    case S::PRE_CONNECT: {
        const std::shared_ptr<Norvane>& nv = ctrl->GetDriver();
        if (nv && nv->GetState() == Norvane::STATE::SCANNING) {
            ChangePicture(ScanIcon);
            mBlink = true;
        } else {
            ChangePicture(DisconnectIcon);
            mBlink = false;
        }
        break;
    }
    case S::CONNECTING:
        ChangePicture(ConnectedIcon);
        mBlink = true;
        break;
    case S::READ_STATUS:
    case S::LOADING:
        ChangePicture(LoadingIcon);
        mBlink = true;
        break;
    case S::UPDATED:
    case S::UPLOADING:
        ChangePicture(ConnectedIcon);
        mBlink = false;
        break;
    case S::WAIT_LOCK:
    case S::CANCEL_CONNECTING:
    case S::START_READ_STATUS:
    case S::WRITE_DEFAULT_VALUE:
    case S::TEMPORALY_DISCONNECT:
        break; // as it was, blinking or not
    }
    if (mBlink) {
        // A triangle wave of period BLINK_INTERVAL: up over the first half, down over the second.
        mAlpha += 2 * dt / BLINK_INTERVAL;
        // A loop, since one long frame can add several periods. With an interval of 1 s, a dt of
        // 0.25 takes mAlpha from 1 to 1.5, drawn as alpha 0.5.
        while (mAlpha > 2)
            mAlpha -= 2;
        Color c = Color::White();
        c.a = mAlpha <= 1 ? mAlpha : 2 - mAlpha;
        mImage->SetColor(c);
    }
}

} // namespace nv
