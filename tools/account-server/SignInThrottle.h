#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nv::account {

// Slows down password guessing: after a few free failures, each further failed sign-in makes the
// account address (and, with a higher allowance, the client address) wait twice as long as the
// last time before the next try is checked at all. Unknown addresses count like known ones, so
// the answer tells nothing about which addresses have accounts. Thread-safe.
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
    // Keys kept per kind; beyond this the quiet ones are dropped.
    static constexpr size_t MAX_KEYS = 100000;

    // Seconds until a sign-in for `mailAddr` from `clientAddr` may be checked; 0 when it may now.
    // An empty client address is not throttled by address.
    double RetryAfter(std::string_view mailAddr, std::string_view clientAddr, double now);
    void RecordFailure(std::string_view mailAddr, std::string_view clientAddr, double now);
    // Clears the account's count; the client address keeps its own, so that signing in to an
    // account of one's own does not reset guessing at others.
    void RecordSuccess(std::string_view mailAddr);

private:
    struct Entry {
        int failures = 0;
        double lastFailure = 0;
        double blockedUntil = 0;
    };
    using Table = std::unordered_map<std::string, Entry>;

    static std::string MailKey(std::string_view mailAddr);
    static double Wait(Table& table, const std::string& key, const Policy& policy, double now);
    static void Fail(Table& table, const std::string& key, const Policy& policy, double now);

    std::mutex mMutex;
    Table mAccounts;
    Table mClients;
};

} // namespace nv::account
