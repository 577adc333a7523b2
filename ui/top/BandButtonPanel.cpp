#include "ui/top/BandButtonPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

namespace nv {

void BandButtonPanel::Awake()
{
    // Bound by name so that a row cloned from a template points at its own labels.
    NameText = Bind<Text>("NameText");
    MacAddrText = Bind<Text>("MacAddrText");
    RssiText = Bind<Text>("RssiText");
}

void BandButtonPanel::SetDeviceInfo(const Norvane::DeviceInfo& deviceInfo)
{
    // Stored before the labels and regardless of them: a layout without one of the labels still
    // hands back the full record.
    mDeviceInfo = deviceInfo;
    if (NameText)
        NameText->SetText(deviceInfo.name);
    if (MacAddrText)
        MacAddrText->SetText(deviceInfo.address);
    if (RssiText)
        RssiText->SetText(Format("{0}", deviceInfo.rssi));
}

} // namespace nv
