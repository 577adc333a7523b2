#pragma once

#include "engine/core/Component.h"

namespace nv {

class Main;
class Text;

// The launcher of the profile development scene: a button per page and a line with the stored
// first-run flags and account.
class ProfileDevCtrl : public ComponentT<ProfileDevCtrl> {
public:
    void Awake() override;
    void Update(float dt) override;

private:
    void OpenInitialSetting(bool fromLogin);
    void OpenPage(const char* name);

    nv::Main* mMain = nullptr;
    Text* mStatusText = nullptr;
};

} // namespace nv
