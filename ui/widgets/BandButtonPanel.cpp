/*
 * Fills and builds the rows of a device list. BuildDeviceRows clones a template once per device,
 * hands the record to the clone's panel, connects the tap and stacks the clones downwards;
 * DestroyDeviceRows takes them away again. The returned pointers must not be used after that.
 */
#include "ui/widgets/BandButtonPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace nv {

void BandButtonPanel::Awake()
{
    // Bound by name so that a row cloned from a template points at its own labels.
    NameText = Bind<Text>("NameText");
    MacAddrText = Bind<Text>("MacAddrText");
    for (int i = 0; i < SIGNAL_BARS; ++i)
        SignalBar[i] = Bind<Image>("SignalBars/Bar" + std::to_string(i));
}

// Integer division drops the remainder: -75 gives 25 / 10 = 2 bars, -95 gives 0, which the clamp
// lifts to 1.
int BandButtonPanel::SignalLevel(int rssi) { return std::clamp((rssi + 100) / 10, 1, SIGNAL_BARS); }

void BandButtonPanel::SetDeviceInfo(const Norvane::DeviceInfo& deviceInfo)
{
    mDeviceInfo = deviceInfo;
    if (NameText)
        NameText->SetText(deviceInfo.name);
    if (MacAddrText)
        MacAddrText->SetText(deviceInfo.address);
    const int lit = SignalLevel(deviceInfo.rssi);
    for (int i = 0; i < SIGNAL_BARS; ++i)
        if (SignalBar[i])
            SignalBar[i]->SetColor(i < lit ? Style::Colors().ACCENT : Style::Colors().TRACK);
}

std::vector<BandButtonPanel*> BuildDeviceRows(GameObject& base, RectTransform& content,
    std::span<const Norvane::DeviceInfo> devices, const std::function<void(BandButtonPanel*)>& onTap, float bottomRoom)
{
    std::vector<BandButtonPanel*> rows;
    GameObject* parent = base.Parent();
    const RectTransform& baseRect = base.GetRectTransform();
    const float rowHeight = baseRect.Size().y;
    const Vector3 origin = baseRect.LocalPosition();
    for (size_t i = 0; i < devices.size(); ++i) {
        GameObject& row = Instantiate(base, *parent, base.Name() + "_" + std::to_string(i));
        auto* panel = row.GetComponent<BandButtonPanel>();
        if (!panel)
            throw std::runtime_error(base.LayoutSource() + ": " + base.Path() + ": the row template has no BandButtonPanel");
        panel->SetDeviceInfo(devices[i]);
        // The button keeps its own copy of onTap, since the caller's may be gone before a tap.
        if (auto* button = row.GetComponent<Button>())
            button->OnClick = [onTap, panel] { onTap(panel); };
        // Rows go down by lowering y: with height 80 and origin -10 they sit at -10, -90, -170.
        row.GetRectTransform().SetLocalPosition(Vector3 { origin.x, origin.y - static_cast<float>(i) * rowHeight, origin.z });
        row.SetActive(true);
        rows.push_back(panel);
    }
    // Three rows of 80 with 40 of bottomRoom give 280; an empty list leaves just bottomRoom.
    content.SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, rowHeight * static_cast<float>(devices.size()) + bottomRoom);
    return rows;
}

void DestroyDeviceRows(std::vector<BandButtonPanel*>& rows)
{
    for (BandButtonPanel* row : rows)
        row->Owner().Destroy();
    // Emptied so that no pointers to destroyed rows remain and a second call does nothing.
    rows.clear();
}

} // namespace nv
