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
    bool HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash);

    // Newest 5-minute time and sleep day of the account; 0 when none.
    RetRecentDate MostRecent(int64_t accountId);
    // One transaction: the records replace those of the same time (5-minute records) or the
    // same day and sleep start (sleep records), and the profile is updated.
    void StoreUpload(int64_t accountId, const std::vector<OriginData>& origin, const std::vector<SleepData>& sleep,
        const ProfileUpdate& profile);

    std::vector<OriginData> OriginRecords(int64_t accountId);
    std::vector<SleepData> SleepRecords(int64_t accountId);

    // Credentials kept per account; older ones are dropped at sign-in.
    static constexpr int MAX_CREDENTIALS = 20;

private:
    std::mutex mMutex;
    std::unique_ptr<SqliteDatabase> mDb;
};

} // namespace nv::account
