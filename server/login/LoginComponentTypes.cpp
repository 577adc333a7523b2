#include "server/login/LoginComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "server/net/NetworkMng.h"
#include "server/login/AccountRegisterCtrl.h"
#include "server/login/LoginCtrl.h"

namespace nv {

void RegisterLoginComponentTypes()
{
    // The account client has no layout properties; it is registered here so that a scene can hold
    // the one object "NetworkMng" that the account pages find by name.
    ComponentTypes::Register<NetworkMng>("NetworkMng");
    ComponentTypes::Register<LoginCtrl>("LoginCtrl");
    ComponentTypes::Register<AccountRegisterCtrl>("AccountRegisterCtrl");
}

} // namespace nv
