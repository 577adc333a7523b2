#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ui/dialogs/DialogAnim.h"
#include "ui/screen/UtilScreen.h"

#include <stdexcept>
#include <string>

namespace nv::DialogSupport {

// The DialogAnim on the controller's own object; a layout without one fails at load.
inline DialogAnim* BindAnim(const Component& ctrl)
{
    auto* anim = ctrl.GetComponent<DialogAnim>();
    if (!anim)
        throw std::runtime_error(ctrl.Owner().LayoutSource() + ": " + ctrl.Owner().Path() + ": " + ctrl.TypeName()
            + " needs a DialogAnim on its object");
    return anim;
}

// The back key answers a shown dialog as cancel. A dialog already sliding out keeps the answer
// it was given, so one more press does not turn an OK into a cancel.
inline bool BackKeyCancels(const DialogAnim& anim)
{
    return anim.GetState() != DialogAnim::STATE::CLOSE && Util::IsPushAndroidBackButton();
}

} // namespace nv::DialogSupport
