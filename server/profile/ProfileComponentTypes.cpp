/*
 * Ties four profile page components to the names a layout uses for them, so that the loader can
 * create each one by name.
 */
#include "server/profile/ProfileComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "server/profile/AccountPasswordCtrl.h"
#include "server/profile/InitialSettingCtrl.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "server/profile/ProfileSettingCtrl.h"

namespace nv {

void RegisterProfileComponentTypes()
{
    ComponentTypes::Register<InitialSettingCtrl>("InitialSettingCtrl");
    ComponentTypes::Register<ProfileSettingCtrl>("ProfileSettingCtrl");
    ComponentTypes::Register<AccountPasswordCtrl>("AccountPasswordCtrl");
    // The one bound field lets a layout turn the consent page into a plain text page.
    ComponentTypes::Register<PrivacyPolicyCtrl>("PrivacyPolicyCtrl")
        .Field("IsPrivacyPolicy", &PrivacyPolicyCtrl::IsPrivacyPolicy);
}

} // namespace nv
