#include "tools/account-server/SignInThrottle.h"

#include <algorithm>
#include <cmath>

namespace nv::account {

std::string SignInThrottle::MailKey(std::string_view mailAddr)
{
    // Addresses compare without regard to ASCII letter case, as the store does.
    std::string key(mailAddr);
    std::transform(key.begin(), key.end(), key.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return key;
}

double SignInThrottle::Wait(Table& table, const std::string& key, const Policy& policy, double now)
{
    const auto it = table.find(key);
    if (it == table.end())
        return 0;
    if (now - it->second.lastFailure > policy.forgetAfterSec) {
        table.erase(it);
        return 0;
    }
    return std::max(0.0, it->second.blockedUntil - now);
}

void SignInThrottle::Fail(Table& table, const std::string& key, const Policy& policy, double now)
{
    if (table.size() >= MAX_KEYS && !table.contains(key)) {
        std::erase_if(table, [&](const auto& item) { return now - item.second.lastFailure > policy.forgetAfterSec; });
        // Still full of fresh keys: the one quiet longest makes room. Dropping more would let a
        // flood of made-up addresses wipe the count of the address under attack.
        if (table.size() >= MAX_KEYS)
            table.erase(std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
                return a.second.lastFailure < b.second.lastFailure;
            }));
    }
    Entry& entry = table[key];
    if (entry.failures > 0 && now - entry.lastFailure > policy.forgetAfterSec)
        entry = Entry {};
    ++entry.failures;
    entry.lastFailure = now;
    // The free failures spent, every further try waits.
    const int over = entry.failures - policy.freeFailures;
    if (over >= 0) {
        const double delay = policy.firstDelaySec * std::exp2(std::min(over, 30));
        entry.blockedUntil = now + std::min(delay, policy.maxDelaySec);
    }
}

double SignInThrottle::RetryAfter(std::string_view mailAddr, std::string_view clientAddr, double now)
{
    std::lock_guard lock(mMutex);
    double wait = Wait(mAccounts, MailKey(mailAddr), ACCOUNT_POLICY, now);
    if (!clientAddr.empty())
        wait = std::max(wait, Wait(mClients, std::string(clientAddr), CLIENT_POLICY, now));
    return wait;
}

void SignInThrottle::RecordFailure(std::string_view mailAddr, std::string_view clientAddr, double now)
{
    std::lock_guard lock(mMutex);
    Fail(mAccounts, MailKey(mailAddr), ACCOUNT_POLICY, now);
    if (!clientAddr.empty())
        Fail(mClients, std::string(clientAddr), CLIENT_POLICY, now);
}

void SignInThrottle::RecordSuccess(std::string_view mailAddr)
{
    std::lock_guard lock(mMutex);
    mAccounts.erase(MailKey(mailAddr));
}

} // namespace nv::account
