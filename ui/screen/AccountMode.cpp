/*
 * Holds one process-wide flag; reading it does not reset it.
 */
#include "ui/screen/AccountMode.h"

namespace nv::AccountFlow {

namespace {
    bool sIsFromLogin = true;
} // namespace

bool IsFromLogin() { return sIsFromLogin; }
void SetIsFromLogin(bool tf) { sIsFromLogin = tf; }

} // namespace nv::AccountFlow
