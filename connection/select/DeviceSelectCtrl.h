#pragma once

#include "band/Norvane.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <memory>
#include <vector>

namespace nv {

class BandButtonPanel;
class ScreenHost;
class NorvaneCtrl;
class ScrollRect;
class Text;

// The band selection page: scans every SCAN_INTERVAL_SEC while open, lists every band seen (one
// row per address, in order of first sighting) and hands the tapped one to the connection
// controller as its connection request.
class DeviceSelectCtrl : public ComponentT<DeviceSelectCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    static constexpr float SCAN_INTERVAL_SEC = 3.0f;
    // Room under the last row, so that it can be scrolled clear of the screen's lower edge.
    static constexpr float CONTENT_BOTTOM_ROOM = 300.0f;

    enum class STATE { WAIT_PRE_CONNECT = 0, WAIT_SCAN = 1 };

    // The frame and the band connection controller, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    // The hidden row the list is cloned from.
    GameObject* BaseBandButtonPanel = nullptr;
    RectTransform* ContentRect = nullptr;
    Text* ScanText = nullptr;
    ScrollRect* BandList = nullptr;

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void PushDeviceButton(BandButtonPanel* panel);
    void PushBack();

    STATE GetState() const { return mState; }
    float GetTimer() const { return mTimer; }
    const std::vector<Norvane::DeviceInfo>& GetDeviceInfos() const { return mDeviceInfo; }
    const std::vector<BandButtonPanel*>& GetBandButtons() const { return mBandButtons; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    nv::NorvaneCtrl* Ctrl() const { return NorvaneCtrl; }
    void DestroyRows();
    void RebuildRows();

    std::shared_ptr<Norvane> mNV;
    std::vector<Norvane::DeviceInfo> mDeviceInfo;
    std::vector<BandButtonPanel*> mBandButtons;
    float mTimer = 0;
    STATE mState = STATE::WAIT_PRE_CONNECT;
};

} // namespace nv
