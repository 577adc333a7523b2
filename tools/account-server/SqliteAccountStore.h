/*
 * Declares the SQLite-backed implementation of the AccountStore interface, covering accounts,
 * credentials, uploaded records and throttle state. An object owns a single database handle and a
 * mutex beside it, so its calls share one connection. Callers work through the overridden virtual
 * methods, while the database class stays an incomplete type here.
 */
#pragma once

#include "tools/account-server/AccountStore.h"

#include <mutex>

namespace nv {
class SqliteDatabase;
}

namespace nv::account {

// The embedded store: one SQLite file behind one connection.
class SqliteAccountStore : public AccountStore {
public:
    // ":memory:" keeps everything in memory. Throws StoreError when the file cannot be opened.
    explicit SqliteAccountStore(const std::string& file);
    // Must be defined where SqliteDatabase is complete, because destroying mDb deletes an object
    // that this header only forward-declares.
    ~SqliteAccountStore() override;
    SqliteAccountStore(const SqliteAccountStore&) = delete;
    SqliteAccountStore& operator=(const SqliteAccountStore&) = delete;

    std::optional<Account> FindByMail(std::string_view mailAddr) override;
    std::optional<int64_t> CreateAccount(const Account& account) override;
    void AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow) override;
    // Default arguments follow the static type, so a call through AccountStore takes the default
    // declared there, not this one.
    bool HasCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t issuedAfter = 0) override;
    void RevokeCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash) override;
    void ChangePassword(int64_t accountId, const std::vector<uint8_t>& passwordHash,
        const std::vector<uint8_t>& passwordSalt, int passwordIterations, const std::vector<uint8_t>& tokenHash,
        int64_t unixNow) override;
    void DeleteAccount(int64_t accountId) override;
    RetRecentDate MostRecent(int64_t accountId) override;
    void StoreUpload(int64_t accountId, const std::vector<OriginData>& origin, const std::vector<SleepData>& sleep,
        const ProfileUpdate& profile) override;
    std::vector<OriginData> OriginRecords(int64_t accountId) override;
    std::vector<SleepData> SleepRecords(int64_t accountId) override;
    std::vector<OriginData> OriginRecordsAfter(int64_t accountId, int64_t afterDateTime, size_t limit) override;
    std::vector<SleepData> SleepRecordsAfter(int64_t accountId, int64_t afterDate, int64_t afterSleepDown,
        size_t limit) override;
    void UpdateThrottle(const std::vector<std::string>& keys,
        const std::function<void(std::vector<ThrottleEntry>&)>& update, double forgetBefore) override;
    int SchemaVersion() override;

private:
    // Not recursive: a method that holds it must not call another that locks it.
    std::mutex mMutex;
    // Declared after the mutex, so it is destroyed first.
    std::unique_ptr<SqliteDatabase> mDb;
};

} // namespace nv::account
