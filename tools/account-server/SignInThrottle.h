#pragma once

#include "tools/account-server/AccountStore.h"

#include <string>
#include <string_view>

namespace nv::account {

// Slows down password guessing: after a few free failures, each further failed sign-in makes the
// account address (and, with a higher allowance, the client address) wait twice as long as the
// last time before the next try is checked at all. Unknown addresses count like known ones, so
// the answer tells nothing about which addresses have accounts.
//
// The counts live in the store, shared by every server process, and a try is counted as a
// failure in one transaction with the check, before its password is hashed: tries in parallel
// cannot all pass the check while the first of them is still being hashed. A right password
// gives its try back.
class SignInThrottle {
public:
    struct Policy {
        int freeFailures;
        double firstDelaySec;
        double maxDelaySec;
        // A key quiet this long starts again from nothing.
        double forgetAfterSec;
    };
    static constexpr Policy ACCOUNT_POLICY { 5, 1.0, 15 * 60.0, 60 * 60.0 };
    // Many phones may share one client address (a carrier's NAT), so it is allowed more.
    static constexpr Policy CLIENT_POLICY { 20, 1.0, 15 * 60.0, 60 * 60.0 };

    explicit SignInThrottle(AccountStore& store) : mStore(store) { }

    // Seconds until a sign-in for `mailAddr` from `clientAddr` may be checked, with nothing
    // counted; 0 when it may be checked now, and then the try is counted as a failure. An empty
    // client address is not throttled by address.
    double TryTake(std::string_view mailAddr, std::string_view clientAddr, double now);
    // The try was right: the account's count is cleared and the client address gets its try
    // back, so that signing in to an account of one's own does not reset guessing at others.
    void Succeeded(std::string_view mailAddr, std::string_view clientAddr, double now);

private:
    static std::string MailKey(std::string_view mailAddr);

    AccountStore& mStore;
};

// At most `limit` sign-ups from one client address in each `windowSec` (at most an hour, the
// time after which the store forgets counts), counted in the store before the password is hashed.
class SignUpThrottle {
public:
    SignUpThrottle(AccountStore& store, int limit, double windowSec) : mStore(store), mLimit(limit), mWindowSec(windowSec)
    {
    }
    // Seconds until the address may sign up again, with nothing counted; 0 when it may now, and
    // then this sign-up is counted. An empty address or a limit of 0 is not throttled.
    double TryTake(std::string_view clientAddr, double now);

private:
    AccountStore& mStore;
    int mLimit;
    double mWindowSec;
};

} // namespace nv::account
