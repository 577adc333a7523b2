#pragma once

#include "tools/account-server/AccountRecords.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nv {
class SqliteDatabase;
}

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

// The account server's SQLite file: accounts, credential hashes and uploaded records. Every
// value goes in as a bound parameter. Safe to call from several threads; each call is atomic.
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

    // ":memory:" keeps everything in memory. Throws StoreError when the file cannot be opened.
    explicit AccountStore(const std::string& file);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Addresses compare without regard to ASCII letter case.
    std::optional<Account> FindByMail(std::string_view mailAddr);
    // None when the address is taken.
    std::optional<int64_t> CreateAccount(const Account& account);

    void AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow);
    // Only a credential issued at or after `issuedAfter` (Unix seconds) counts; older ones expired.
    bool HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t issuedAfter = 0);
    // Refuses that credential from now on; the account's others stay valid.
    void RevokeCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash);
    // One transaction: the new password hash replaces the old one, every credential of the
    // account is revoked and `tokenHash` is the only one left.
    void ChangePassword(int64_t accountId, const std::vector<uint8_t>& passwordHash,
        const std::vector<uint8_t>& passwordSalt, int passwordIterations, const std::vector<uint8_t>& tokenHash,
        int64_t unixNow);
    // One transaction: the account, its credentials, its profile and every record it uploaded.
    // The address is free for a new sign-up afterwards.
    void DeleteAccount(int64_t accountId);

    // Newest 5-minute time and sleep day of the account; 0 when none.
    RetRecentDate MostRecent(int64_t accountId);
    // One transaction: the records replace those of the same time (5-minute records) or the
    // same day and sleep start (sleep records), and the profile is updated.
    void StoreUpload(int64_t accountId, const std::vector<OriginData>& origin, const std::vector<SleepData>& sleep,
        const ProfileUpdate& profile);

    std::vector<OriginData> OriginRecords(int64_t accountId);
    std::vector<SleepData> SleepRecords(int64_t accountId);
    // One page of the account's records in key order, strictly after the given key, so that a
    // reader can walk any number of them in bounded memory.
    std::vector<OriginData> OriginRecordsAfter(int64_t accountId, int64_t afterDateTime, size_t limit);
    std::vector<SleepData> SleepRecordsAfter(int64_t accountId, int64_t afterDate, int64_t afterSleepDown, size_t limit);

    // Credentials kept per account; older ones are dropped at sign-in.
    static constexpr int MAX_CREDENTIALS = 20;

private:
    std::mutex mMutex;
    std::unique_ptr<SqliteDatabase> mDb;
};

} // namespace nv::account
