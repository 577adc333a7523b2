#include "platform/CallbackGuard.h"

namespace nv {

CallbackGuard::CallbackGuard()
    : mAlive(std::make_shared<const int>(0))
{
}

CallbackGuard::CallbackGuard(const CallbackGuard&)
    : CallbackGuard()
{
}

// The guard keeps its own life; the other screen's tokens stay the other screen's.
CallbackGuard& CallbackGuard::operator=(const CallbackGuard&) { return *this; }

CallbackGuard::~CallbackGuard() = default;

void CallbackGuard::Revoke() { mAlive = std::make_shared<const int>(0); }

} // namespace nv
