#pragma once

#include "engine/core/Component.h"
#include "connection/ctrl/PermissionChecker.h"

#include <memory>
#include <thread>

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

    // The start-up scene's own message dialog ("MessageDialogCtrl"), lent to the permission
    // checker; without one the permission is asked for without an explanation.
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
    std::unique_ptr<PermissionChecker> mPermissionChecker;
    bool mLoadRequested = false;
    // Loads the crypto library while the splash shows (the main scene's first frame reads the
    // encrypted profile); joined when the splash goes.
    std::jthread mCipherLoader;
};

} // namespace nv
