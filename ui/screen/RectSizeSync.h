#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"

#include <vector>

namespace nv {

class GameObject;
class RectTransform;

// On the canvas that holds the pages: keeps every page as large as the canvas and rests the
// toast panel on the bottom of the screen, on the first frame and whenever the canvas changes
// size.
class RectSizeSync : public ComponentT<RectSizeSync> {
public:
    // The toast's panel (optional until the toast is in the scene) and the strip behind a phone
    // status bar, which this platform never shows.
    GameObject* ToastPanel = nullptr;
    GameObject* IPhoneStatusBarBack = nullptr;

    // Nothing sets it, so every status-bar offset of the screens is 0.
    static float GetiOSStatusBarHeight() { return miOSStausBarHeight; }

    void Awake() override;
    void Start() override;
    void LateUpdate(float dt) override;
    void RemapReferences(const CloneMap& map) override;

    // Applies the sizes now (the first call collects the pages).
    void Sync();

private:
    static float miOSStausBarHeight;

    std::vector<RectTransform*> mScreenObjects;
    bool mCollected = false;
    Vector2 mLastSize { -1, -1 };
};

// Makes its object inactive the moment it is created: placeholders seen while laying out.
class HideMeOnPlay : public ComponentT<HideMeOnPlay> {
public:
    void Awake() override;
};

} // namespace nv
