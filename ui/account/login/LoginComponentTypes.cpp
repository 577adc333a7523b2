/*
 * Ties two layout type names to their page classes; the strings must match those the layouts use.
 */
#include "ui/account/login/LoginComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "ui/account/login/AccountRegisterCtrl.h"
#include "ui/account/login/LoginCtrl.h"

namespace nv {

void RegisterLoginComponentTypes()
{
    ComponentTypes::Register<LoginCtrl>("LoginCtrl");
    ComponentTypes::Register<AccountRegisterCtrl>("AccountRegisterCtrl");
}

} // namespace nv
