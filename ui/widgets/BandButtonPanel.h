#pragma once

#include "band/Norvane.h"
#include "engine/core/Component.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace nv {

class GameObject;
class Image;
class RectTransform;
class Text;

// One entry of a device list (bands, scales): the device's name, address and signal strength as
// bars, and the record it shows, which the list hands back when the entry is tapped.
class BandButtonPanel : public ComponentT<BandButtonPanel> {
public:
    static constexpr int SIGNAL_BARS = 4;

    Text* NameText = nullptr;
    Text* MacAddrText = nullptr;
    // SignalBars/Bar0 … Bar3, shortest first; lit in the accent colour.
    std::array<Image*, SIGNAL_BARS> SignalBar {};

    // The bars a signal lights: all four from -60 dBm up, one fewer for each 10 dB weaker, and
    // always one for a device that was heard at all.
    static int SignalLevel(int rssi);

    void SetDeviceInfo(const Norvane::DeviceInfo& deviceInfo);
    const std::string& GetMacAddr() const { return mDeviceInfo.address; }
    const Norvane::DeviceInfo& GetDeviceInfo() const { return mDeviceInfo; }

    void Awake() override;

private:
    Norvane::DeviceInfo mDeviceInfo;
};

// The rows of a device list: copies of `base` under its parent named "<base name>_<i>", each one
// row height below the previous, showing its device and calling `onTap` with its panel; the
// content area's height becomes the rows' height plus `bottomRoom`.
std::vector<BandButtonPanel*> BuildDeviceRows(GameObject& base, RectTransform& content,
    std::span<const Norvane::DeviceInfo> devices, const std::function<void(BandButtonPanel*)>& onTap, float bottomRoom);
void DestroyDeviceRows(std::vector<BandButtonPanel*>& rows);

} // namespace nv
