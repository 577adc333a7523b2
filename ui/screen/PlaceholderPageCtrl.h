#pragma once

#include "ui/screen/ScreenCtrl.h"

namespace nv {

class Text;

// The root page of the stack until the top screen exists: the application's name and version.
// Like the top screen, the back key on it sends the application to the background unless a
// dialog is open or has just closed.
class PlaceholderPageCtrl : public ComponentT<PlaceholderPageCtrl, ScreenCtrl> {
public:
    using ScreenCtrl::OpenScreen;

    Text* VersionText = nullptr;

    void Awake() override;
    void OpenScreen() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
};

} // namespace nv
