#pragma once

#include "engine/core/Component.h"
#include "ui/frame/DesktopPermissionChecker.h"

#include <memory>

namespace nv {

class MessageDialogCtrl;

// The start-up scene's controller: sets the frame rate and the status bar, runs the permission
// check for Bluetooth scanning, and 0.1 s after it ends loads the main scene, granted or not.
class Splash : public ComponentT<Splash> {
public:
    enum class STATE { PERMISSION_CHECK = 0, WAIT_PERMISSIN_CHECK = 1, WAIT = 2 };

    static constexpr const char* MAIN_SCENE = "MainScene";
    static constexpr float WAIT_SEC = 0.1f;
    static constexpr int FRAME_RATE = 60;

    // The start-up scene's own message dialog, lent to the permission checker.
    // FIXME: bound in Awake once the message dialog exists; until then nothing shows or hides it.
    MessageDialogCtrl* MessageDialog = nullptr;

    Splash() = default;
    Splash(const Splash& other);

    void Awake() override;
    void Start() override;
    void Update(float dt) override;

    STATE GetState() const { return mState; }

private:
    float mWaitTimer = 0;
    STATE mState = STATE::PERMISSION_CHECK;
    // FIXME: the runtime permission checker (with MessageDialog and no band controller) replaces
    // the desktop stand-in once it exists.
    std::unique_ptr<DesktopPermissionChecker> mPermissionChecker;
    bool mLoadRequested = false;
};

} // namespace nv
