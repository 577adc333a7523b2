#pragma once

#include "band/Norvane.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <vector>

namespace nv {

class BandButtonPanel;
class BodyFatScalePlugins;
class ScreenHost;
class Text;

// The scale selection page: shows the scales the scale plug-in's scan has found (the weight page
// starts the scan) and, on a tap, has the plug-in connect to the scale of that row.
class WeightDeviceSelectCtrl : public ComponentT<WeightDeviceSelectCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    static constexpr int State_FoundDevice = -1;
    static constexpr float CONTENT_BOTTOM_ROOM = 300.0f;

    ScreenHost* Main = nullptr;
    GameObject* BaseBandButtonPanel = nullptr;
    RectTransform* ContentRect = nullptr;
    Text* ScanText = nullptr;

    using ScreenCtrl::CloseScreen;
    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void CloseScreen() override;
    bool GetIsOpenScreen() const { return mIsOpenScreen; }
    int GetSelectedIndex() const { return mSelectedIndex; }
    void PushDeviceButton(BandButtonPanel* panel);
    void PushBack();

    const std::vector<Norvane::DeviceInfo>& GetDeviceInfos() const { return mDeviceInfo; }
    const std::vector<BandButtonPanel*>& GetBandButtons() const { return mBandButtons; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void DestroyRows();
    void RebuildRows();

    BodyFatScalePlugins* mBodyFatScalePlugins = nullptr;
    std::vector<Norvane::DeviceInfo> mDeviceInfo;
    std::vector<BandButtonPanel*> mBandButtons;
    int mSelectedIndex = -1;
    bool mIsOpenScreen = false;
};

} // namespace nv
