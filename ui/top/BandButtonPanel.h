#pragma once

#include "band/Norvane.h"
#include "engine/core/Component.h"

#include <string>

namespace nv {

class Text;

// One entry of a device list (bands, scales): the device's name, address and signal strength,
// and the record it shows, which the list hands back when the entry is tapped.
class BandButtonPanel : public ComponentT<BandButtonPanel> {
public:
    Text* NameText = nullptr;
    Text* MacAddrText = nullptr;
    Text* RssiText = nullptr;

    void SetDeviceInfo(const Norvane::DeviceInfo& deviceInfo);
    const std::string& GetMacAddr() const { return mDeviceInfo.address; }
    const Norvane::DeviceInfo& GetDeviceInfo() const { return mDeviceInfo; }

    void Awake() override;

private:
    Norvane::DeviceInfo mDeviceInfo;
};

} // namespace nv
