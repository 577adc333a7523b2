/*
 * Ties the profile controllers to the names by which layouts refer to them; PrivacyPolicyCtrl
 * alone also exposes a member, IsPrivacyPolicy, that a layout can set.
 */
#include "ui/account/profile/ProfileComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "ui/account/profile/InitialSettingCtrl.h"
#include "ui/account/profile/PrivacyPolicyCtrl.h"
#include "ui/account/profile/ProfileSettingCtrl.h"

namespace nv {

void RegisterProfileComponentTypes()
{
    ComponentTypes::Register<InitialSettingCtrl>("InitialSettingCtrl");
    ComponentTypes::Register<ProfileSettingCtrl>("ProfileSettingCtrl");
    ComponentTypes::Register<PrivacyPolicyCtrl>("PrivacyPolicyCtrl")
        .Field("IsPrivacyPolicy", &PrivacyPolicyCtrl::IsPrivacyPolicy);
}

} // namespace nv
