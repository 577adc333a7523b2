/*
 * Turns stored counts into waiting times for sign-ins and sign-ups. Each public method builds its
 * keys and hands UpdateThrottle a lambda that edits the loaded entries in place; the captured
 * `wait` carries the answer back out. A sign-in takes its try before the password is checked, and
 * Succeeded is called only once the password has proved right.
 */
#include "tools/account-server/SignInThrottle.h"

#include <algorithm>
#include <cmath>

namespace nv::account {
namespace {

// Seconds the entry still waits; a quiet one starts again from nothing.
double Wait(ThrottleEntry& entry, const SignInThrottle::Policy& policy, double now)
{
    if (entry.count > 0 && now - entry.last > policy.forgetAfterSec)
        entry = ThrottleEntry { entry.key };
    return std::max(0.0, entry.blockedUntil - now);
}

void Fail(ThrottleEntry& entry, const SignInThrottle::Policy& policy, double now)
{
    ++entry.count;
    entry.last = now;
    // The free failures spent, every further try waits.
    const int over = entry.count - policy.freeFailures;
    // With ACCOUNT_POLICY the 5th failure gives over = 0 and a 1 s wait, the 6th 2 s, the 10th 32
    // s; the 15th would give 1024 s and is cut to 900 s. Capping the exponent keeps exp2 small
    // however high the count climbs.
    if (over >= 0) {
        const double delay = policy.firstDelaySec * std::exp2(std::min(over, 30));
        entry.blockedUntil = now + std::min(delay, policy.maxDelaySec);
    }
}

const SignInThrottle::Policy& PolicyOf(const ThrottleEntry& entry)
{
    return entry.key.starts_with("account:") ? SignInThrottle::ACCOUNT_POLICY : SignInThrottle::CLIENT_POLICY;
}

std::vector<std::string> Keys(const std::string& mailKey, std::string_view clientAddr)
{
    std::vector<std::string> keys = { "account:" + mailKey };
    if (!clientAddr.empty())
        keys.push_back("client:" + std::string(clientAddr));
    return keys;
}

// One cutoff serves every kind of key, so the longer of the two times is used; a shorter one would
// drop rows that are still needed.
double ForgetBefore(double now)
{
    return now - std::max(SignInThrottle::ACCOUNT_POLICY.forgetAfterSec, SignInThrottle::CLIENT_POLICY.forgetAfterSec);
}

} // namespace

std::string SignInThrottle::MailKey(std::string_view mailAddr)
{
    // Addresses compare without regard to ASCII letter case, as the store does.
    std::string key(mailAddr);
    std::transform(key.begin(), key.end(), key.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return key;
}

double SignInThrottle::TryTake(std::string_view mailAddr, std::string_view clientAddr, double now)
{
    double wait = 0;
    // Two passes: no entry is counted until all have been checked, so a try refused for its client
    // address does not add to the account's failures.
    mStore.UpdateThrottle(Keys(MailKey(mailAddr), clientAddr),
        [&](std::vector<ThrottleEntry>& entries) {
            for (ThrottleEntry& entry : entries)
                wait = std::max(wait, Wait(entry, PolicyOf(entry), now));
            if (wait > 0)
                return;
            for (ThrottleEntry& entry : entries)
                Fail(entry, PolicyOf(entry), now);
        },
        ForgetBefore(now));
    return wait;
}

void SignInThrottle::Succeeded(std::string_view mailAddr, std::string_view clientAddr, double now)
{
    mStore.UpdateThrottle(Keys(MailKey(mailAddr), clientAddr),
        [&](std::vector<ThrottleEntry>& entries) {
            for (ThrottleEntry& entry : entries) {
                if (entry.key.starts_with("account:")) {
                    entry.count = 0;
                } else if (entry.count > 0) {
                    // The try had passed the check, so nothing made it wait before.
                    --entry.count;
                    // Lifts the delay this try itself set. A client at 19 failures goes to 20 and
                    // a 1 s block in TryTake; here it returns to 19, unblocked.
                    entry.blockedUntil = std::min(entry.blockedUntil, now);
                }
            }
        },
        ForgetBefore(now));
}

double SignUpThrottle::TryTake(std::string_view clientAddr, double now)
{
    if (clientAddr.empty() || mLimit <= 0)
        return 0;
    double wait = 0;
    // `last` is the start of the address's window, `count` its sign-ups in it.
    mStore.UpdateThrottle({ "signup:" + std::string(clientAddr) },
        [&](std::vector<ThrottleEntry>& entries) {
            ThrottleEntry& entry = entries.front();
            // The window is fixed from its first sign-up. With a limit of 3 and 3600 s, sign-ups
            // at 0, 10 and 20 make a try at 600 wait 3000 s.
            if (entry.count == 0 || now - entry.last >= mWindowSec) {
                entry.count = 0;
                entry.last = now;
            }
            if (entry.count >= mLimit) {
                // The floor keeps rounding from yielding 0, which would mean "allowed".
                wait = std::max(entry.last + mWindowSec - now, 0.001);
                return;
            }
            ++entry.count;
        },
        ForgetBefore(now));
    return wait;
}

} // namespace nv::account
