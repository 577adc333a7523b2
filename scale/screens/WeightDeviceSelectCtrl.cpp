#include "scale/screens/WeightDeviceSelectCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/DebugLog.h"
#include "scale/bridge/BodyFatScalePlugins.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/BandButtonPanel.h"

#include <algorithm>
#include <string>

namespace nv {

void WeightDeviceSelectCtrl::Connect(const ScreenServices& services) { Main = &services.Host(); }

void WeightDeviceSelectCtrl::Awake()
{
    RequireConnected(*this, Main, "screen host");
    mBodyFatScalePlugins = &BodyFatScalePlugins::GetInstance();
    BaseBandButtonPanel = Bind<GameObject>("BaseBandButtonPanel");
    ContentRect = Bind<RectTransform>("ContentRect");
    ScanText = Bind<Text>("ScanText");
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    BaseBandButtonPanel->SetActive(false);
}

void WeightDeviceSelectCtrl::Start()
{
    // The page is shown only when opened; nothing else in the scene hides it at start.
    if (!mIsOpenScreen)
        Owner().SetActive(false);
}

// The lists are emptied without destroying any row, because pointers copied into a clone would
// still name the rows of the page it was cloned from.
void WeightDeviceSelectCtrl::RemapReferences(const CloneMap& map)
{
    (void)map;
    mBandButtons.clear();
    mDeviceInfo.clear();
}

// Rows of an earlier scan go at once, since their positions mean nothing to the plug-in's next
// list.
void WeightDeviceSelectCtrl::OpenScreen()
{
    mIsOpenScreen = true;
    mDeviceInfo.clear();
    DestroyRows();
}

void WeightDeviceSelectCtrl::CloseScreen() { mIsOpenScreen = false; }

void WeightDeviceSelectCtrl::PushDeviceButton(BandButtonPanel* panel)
{
    if (!mBandButtons.empty()) {
        // The position is the plug-in's index: a tap on the third row passes 2.
        auto it = std::find(mBandButtons.begin(), mBandButtons.end(), panel);
        if (it != mBandButtons.end())
            mSelectedIndex = static_cast<int>(it - mBandButtons.begin());
        if (mSelectedIndex >= 0)
            mBodyFatScalePlugins->BackFromSearchDeviceVC(mSelectedIndex);
    }
    PushBack();
}

void WeightDeviceSelectCtrl::PushBack()
{
    mBodyFatScalePlugins->StopScan();
    Main->CloseCurrentScreen();
}

void WeightDeviceSelectCtrl::Update(float dt)
{
    (void)dt;
    if (Util::IsPushAndroidBackButton())
        PushBack(); // the list below is still read in this frame
    // The scan's findings are polled every frame while the page is open.
    KeepLoopAwake();
    if (mBodyFatScalePlugins->GetNativePluginsState() != State_FoundDevice)
        return;
    mBodyFatScalePlugins->SetNativePluginsState(BodyFatScalePlugins::STATE_TAKEN_OVER);
    // The plug-in reports its whole list each time it finds more; the rows are that list, so a
    // row's position stays the plug-in's index of the scale it shows.
    mDeviceInfo.clear();
    const int count = mBodyFatScalePlugins->GetDeviceNumber();
    for (int i = 0; i < count; ++i)
        mDeviceInfo.push_back(
            { mBodyFatScalePlugins->GetDeviceName(i), mBodyFatScalePlugins->GetDeviceAddress(i), 0 });
    RebuildRows();
}

void WeightDeviceSelectCtrl::DestroyRows() { DestroyDeviceRows(mBandButtons); }

void WeightDeviceSelectCtrl::RebuildRows()
{
    // The old rows must go before mBandButtons is overwritten, as it holds the pointers needed to
    // destroy them.
    DestroyRows();
    for (const Norvane::DeviceInfo& device : mDeviceInfo)
        DebugLog::Log("DeviceInfo " + device.name + " " + device.address);
    mBandButtons = BuildDeviceRows(*BaseBandButtonPanel, *ContentRect, mDeviceInfo,
        [this](BandButtonPanel* panel) { PushDeviceButton(panel); }, CONTENT_BOTTOM_ROOM);
}

} // namespace nv
