#pragma once

#include "tools/account-server/AccountStore.h"

#include <condition_variable>
#include <mutex>

namespace nv::account {

// The store in a PostgreSQL database, shared by any number of server processes. Each call
// borrows one of a bounded set of connections; a connection the server dropped is opened again
// at the next call, through the same connection string, so a multi-host string with
// target_session_attrs=read-write finds the new primary after a failover. A call that fails for
// want of the database throws StoreUnavailable, and its transaction is not kept.
class PostgresAccountStore final : public AccountStore {
public:
    // `connection` is what libpq takes (a URI or key-value pairs). Creates or migrates the
    // schema; throws StoreError.
    PostgresAccountStore(std::string connection, size_t connections);
    ~PostgresAccountStore() override;
    PostgresAccountStore(const PostgresAccountStore&) = delete;
    PostgresAccountStore& operator=(const PostgresAccountStore&) = delete;

    std::optional<Account> FindByMail(std::string_view mailAddr) override;
    std::optional<int64_t> CreateAccount(const Account& account) override;
    void AddCredential(int64_t accountId, const std::vector<uint8_t>& tokenHash, int64_t unixNow) override;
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

    class Session;

private:
    // Runs `work` on a borrowed connection.
    template <class Work>
    auto With(Work&& work);
    std::unique_ptr<Session> Borrow();
    void GiveBack(std::unique_ptr<Session> session);
    void CreateSchema();
    // Of the upload's five-minute times (sorted), those stored already.
    std::vector<int64_t> StoredTimes(Session& s, int64_t accountId, const std::vector<OriginData>& sorted);

    std::string mConnection;
    size_t mLimit;
    std::mutex mMutex;
    std::condition_variable mFreed;
    std::vector<std::unique_ptr<Session>> mIdle;
    size_t mOpen = 0;
    uint64_t mThrottleWrites = 0;
};

} // namespace nv::account
