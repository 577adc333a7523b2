#include "connection/select/DeviceSelectCtrl.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/BandButtonPanel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nv {

void DeviceSelectCtrl::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    NorvaneCtrl = &services.Require<nv::NorvaneCtrl>(*this);
}

void DeviceSelectCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    BaseBandButtonPanel = Bind<GameObject>("BaseBandButtonPanel");
    ContentRect = Bind<RectTransform>("ContentRect");
    ScanText = Bind<Text>("ScanText");
    BandList = Bind<ScrollRect>("BandList");
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    BaseBandButtonPanel->SetActive(false);
}

void DeviceSelectCtrl::RemapReferences(const CloneMap& map)
{
    (void)map;
    // A copy lists its own rows; everything else is bound again by Awake.
    mBandButtons.clear();
    mDeviceInfo.clear();
}

void DeviceSelectCtrl::OpenScreen()
{
    if (nv::NorvaneCtrl* ctrl = Ctrl())
        ctrl->SetAutoConnect(false);
    // The bands of the last visit are forgotten together with their rows, so the page opens with
    // an empty list.
    mDeviceInfo.clear();
    DestroyRows();
    // Scan at once and from the top of the list: a countdown left from the last visit kept the
    // list empty for up to three seconds, and an old offset hid the first rows.
    mTimer = 0;
    ContentRect->SetAnchoredPosition({ ContentRect->AnchoredPosition().x, 0 });
    if (BandList)
        BandList->StopMovement();
    mState = STATE::WAIT_PRE_CONNECT;
}

void DeviceSelectCtrl::PushDeviceButton(BandButtonPanel* panel)
{
    if (!panel)
        return;
    // The request is stored before the page closes.
    if (nv::NorvaneCtrl* ctrl = Ctrl())
        ctrl->SetConnectRequestDeviceInfo(panel->GetDeviceInfo());
    PushBack();
}

void DeviceSelectCtrl::PushBack()
{
    Main->CloseCurrentScreen();
}

void DeviceSelectCtrl::Update(float dt)
{
    if (Util::IsPushAndroidBackButton())
        PushBack(); // the scan below still runs in this frame
    // The scan's findings are polled every frame while the page is open.
    KeepLoopAwake();

    if (!mNV && Ctrl())
        mNV = Ctrl()->GetDriver();
    switch (mState) {
    case STATE::WAIT_PRE_CONNECT:
        mTimer -= dt;
        if (mTimer <= 0 && mNV && mNV->GetState() == Norvane::STATE::PRE_CONNECT) {
            mNV->ScanDevices();
            mState = STATE::WAIT_SCAN;
        }
        break;
    case STATE::WAIT_SCAN: {
        if (mNV && mNV->GetState() == Norvane::STATE::SCANNING)
            break;
        const std::vector<Norvane::DeviceInfo> found = mNV ? mNV->GetDevices() : std::vector<Norvane::DeviceInfo> {};
        for (const Norvane::DeviceInfo& device : found) {
            const bool known = std::any_of(mDeviceInfo.begin(), mDeviceInfo.end(),
                [&device](const Norvane::DeviceInfo& d) { return d.address == device.address; });
            if (!known)
                mDeviceInfo.push_back(device);
        }
        // Strongest first: the nearest band is most likely the user's. A row keeps the signal of
        // its first sighting, so rows move only to make room for a new band.
        std::stable_sort(mDeviceInfo.begin(), mDeviceInfo.end(),
            [](const Norvane::DeviceInfo& a, const Norvane::DeviceInfo& b) { return a.rssi > b.rssi; });
        RebuildRows();
        mTimer = SCAN_INTERVAL_SEC;
        mState = STATE::WAIT_PRE_CONNECT;
        break;
    }
    }
}

void DeviceSelectCtrl::DestroyRows() { DestroyDeviceRows(mBandButtons); }

void DeviceSelectCtrl::RebuildRows()
{
    DestroyRows();
    mBandButtons = BuildDeviceRows(*BaseBandButtonPanel, *ContentRect, mDeviceInfo,
        [this](BandButtonPanel* panel) { PushDeviceButton(panel); }, CONTENT_BOTTOM_ROOM);
}

} // namespace nv
