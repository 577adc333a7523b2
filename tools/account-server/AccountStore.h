#pragma once

#include "tools/account-server/AccountRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nv::account {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The profile fields an upload carries. An absent field keeps what is stored, and so does an
// empty name (a phone that only signed in has none).
struct ProfileUpdate {
    std::optional<std::string> name;
    std::optional<bool> isMan;
    std::optional<int32_t> birthDayYear;
    std::optional<int32_t> birthDayMonth;
    std::optional<int32_t> birthDayDay;
    std::optional<int32_t> height;
    std::optional<int32_t> weight;
    std::optional<int32_t> stepAim;
    std::optional<std::string> macAddr;
};

// Sign-in and sign-up counts kept by the store, so that every server process sharing it sees
// the same numbers. `key` names the kind and the address ("account:…", "client:…", "signup:…").
struct ThrottleEntry {
    std::string key;
    int count = 0;
    double last = 0;
    double blockedUntil = 0;
};

// The store is out of reach (the database server went away or gave up its primary role); the
// request may be tried again, and nothing of it was kept.
class StoreUnavailable : public StoreError {
public:
    using StoreError::StoreError;
};

// The server's accounts, credential hashes, uploaded records and throttle counts. Every value
// goes in as a bound parameter. Safe to call from several threads; each call is atomic.
class AccountStore {
public:
    struct Account {
        int64_t id = 0;
        std::string mailAddr;
        std::vector<uint8_t> passwordHash;
        std::vector<uint8_t> passwordSalt;
        int passwordIterations = 0;
        std::string macAddr;
        ProfileInfo profile;
    };

    // "sqlite:PATH", a bare path (SQLite) or "postgresql://…" / "postgres://…" (PostgreSQL,
    // libpq's URI; a key-value connection string after "postgresql:" also works). `connections`
    // bounds the connections a PostgreSQL store opens. Throws StoreError.
    static std::unique_ptr<AccountStore> Open(const std::string& database, size_t connections = 32);
    // What Open() makes of the text, for messages: the SQLite file or the PostgreSQL target
    // without its password.
    static std::string Describe(const std::string& database);

    virtual ~AccountStore() = default;

    // Addresses compare without regard to ASCII letter case.
    virtual std::optional<Account> FindByMail(std::string_view mailAddr) = 0;
    // None when the address is taken.
    virtual std::optional<int64_t> CreateAccount(const Account& account) = 0;

    virtual void AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow) = 0;
    // Only a credential issued at or after `issuedAfter` (Unix seconds) counts; older ones expired.
    virtual bool HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t issuedAfter = 0) = 0;
    // Refuses that credential from now on; the account's others stay valid.
    virtual void RevokeCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash) = 0;
    // One transaction: the new password hash replaces the old one, every credential of the
    // account is revoked and `tokenHash` is the only one left.
    virtual void ChangePassword(int64_t accountId, const std::vector<uint8_t>& passwordHash,
        const std::vector<uint8_t>& passwordSalt, int passwordIterations, const std::vector<uint8_t>& tokenHash,
        int64_t unixNow)
        = 0;
    // One transaction: the account, its credentials, its profile and every record it uploaded.
    // The address is free for a new sign-up afterwards.
    virtual void DeleteAccount(int64_t accountId) = 0;

    // Newest 5-minute time and sleep day of the account; 0 when none.
    virtual RetRecentDate MostRecent(int64_t accountId) = 0;
    // One transaction: the records replace those of the same time (5-minute records) or the
    // same day and sleep start (sleep records), and the profile is updated.
    virtual void StoreUpload(int64_t accountId, const std::vector<OriginData>& origin,
        const std::vector<SleepData>& sleep, const ProfileUpdate& profile)
        = 0;

    virtual std::vector<OriginData> OriginRecords(int64_t accountId) = 0;
    virtual std::vector<SleepData> SleepRecords(int64_t accountId) = 0;
    // One page of the account's records in key order, strictly after the given key, so that a
    // reader can walk any number of them in bounded memory.
    virtual std::vector<OriginData> OriginRecordsAfter(int64_t accountId, int64_t afterDateTime, size_t limit) = 0;
    virtual std::vector<SleepData> SleepRecordsAfter(int64_t accountId, int64_t afterDate, int64_t afterSleepDown,
        size_t limit)
        = 0;

    // One transaction that holds the entries of `keys` against every other writer: they are
    // read (a missing one with a zero count), handed to `update`, and what it leaves is written
    // back (an entry with a zero count is removed). Entries last changed before `forgetBefore`
    // are dropped on the way.
    virtual void UpdateThrottle(const std::vector<std::string>& keys,
        const std::function<void(std::vector<ThrottleEntry>&)>& update, double forgetBefore)
        = 0;

    // The schema version the store is at once opened.
    virtual int SchemaVersion() = 0;
    static constexpr int SCHEMA_VERSION = 2;

    // Credentials kept per account; older ones are dropped at sign-in.
    static constexpr int MAX_CREDENTIALS = 20;
};

} // namespace nv::account
