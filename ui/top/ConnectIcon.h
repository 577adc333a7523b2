#pragma once

#include "engine/core/Component.h"
#include "ui/screen/ScreenServices.h"

#include <memory>

namespace nv {

class Image;
class NorvaneCtrl;
class Texture;

// The band connection at a glance: a picture for "not connected", "searching", "connected" and
// "loading", blinking while something is going on.
class ConnectIcon : public ComponentT<ConnectIcon>, public ConnectsToServices {
public:
    static constexpr float BLINK_INTERVAL = 1.0f;

    // The connection controller, handed over by the scene's root; none in scenes without the band.
    nv::NorvaneCtrl* NorvaneCtrl = nullptr;
    std::shared_ptr<Texture> DisconnectIcon;
    std::shared_ptr<Texture> ScanIcon;
    std::shared_ptr<Texture> ConnectedIcon;
    std::shared_ptr<Texture> LoadingIcon;

    bool IsBlink() const { return mBlink; }
    float GetAlpha() const { return mAlpha; }

    void Connect(const ScreenServices& services) override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

private:
    nv::NorvaneCtrl* Ctrl() const { return NorvaneCtrl; }
    void ChangePicture(const std::shared_ptr<Texture>& picture);

    Image* mImage = nullptr;
    bool mBlink = false;
    float mAlpha = 1;
};

} // namespace nv
