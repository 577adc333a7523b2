// The PostgreSQL store through a failover: a primary with a synchronous streaming standby,
// uploads running from two servers; the primary stops, the standby is promoted, and the servers
// find it through their multi-host connection string without being restarted.
#include "tools/account-server/AccountService.h"
#include "tools/account-server/AccountStore.h"

#include "platform/Clock.h"
#include "tests/support/postgres/PgCluster.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace nv::account {
namespace {

// Goes into both the services' options and the request bodies, so the two sides agree on it.
constexpr const char* KEY = "failover-client-key";
constexpr int CLIENTS = 4;
constexpr int BATCH = 20;
constexpr int64_t START = 1700000000;

using SteadyClock = std::chrono::steady_clock;

// Waits until `done` holds, checking every 20 ms, for at most `seconds`.
bool WaitFor(const std::function<bool()>& done, int seconds)
{
    // A steady clock keeps the limit right even if the wall clock is set while waiting.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        // Looked at only after a failed check, so `done` runs at least once even for 0 seconds,
        // and a slow `done` can overrun the limit.
        if (SteadyClock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One answered upload as its client saw it. Client threads append these under the mutex, and the
// main thread reads them after joining.
struct Attempt {
    int client = 0;
    int batch = 0;
    int status = 0;
    bool retryAfter = false;
    bool afterPromotion = false;
};

// Batches follow each other without gap or overlap: batch 0 holds START to START + 5700 in steps
// of 300, and batch 1 starts at START + 6000. The cast widens before the multiplication.
int64_t BatchStart(int batch) { return START + static_cast<int64_t>(batch) * BATCH * 300; }

// The same batch number gives the same body, so a retry sends the same records again and the final
// row counts can be exact.
std::string UploadBody(const std::string& mail, const std::string& credential, int batch)
{
    nlohmann::ordered_json body = { { "client_key", KEY }, { "mail_addr", mail }, { "credential", credential },
        { "mac_addr", "" }, { "sleep_data_set", nlohmann::ordered_json::array() } };
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (int i = 0; i < BATCH; ++i)
        records.push_back({ { "date_time", BatchStart(batch) + i * 300 }, { "rate", 60 + i }, { "step", i },
            { "sport", 1 }, { "high", 0 }, { "low", 0 }, { "cal", 0.5 }, { "dis", 0.25 } });
    body["origin_data_set"] = records;
    return body.dump();
}

TEST(FailoverTest, AStandbyTakesOverAndNoUploadAnswered200IsLost)
{
    test::PgCluster::Options primaryOptions;
    primaryOptions.name = "failover-primary";
    // A commit is answered only once the standby has it.
    primaryOptions.settings = { "synchronous_standby_names = 'standby'", "synchronous_commit = on" };
    test::PgCluster primary(primaryOptions);
    const auto standby = test::PgCluster::StandbyOf(primary, "standby");
    // Has to come before the first write: with a synchronous standby named, a commit on the
    // primary waits until that standby is connected.
    ASSERT_TRUE(WaitFor(
        [&] {
            return primary.QueryValue("SELECT sync_state FROM pg_stat_replication WHERE application_name = 'standby'")
                == "sync";
        },
        60))
        << "the standby does not stream synchronously";
    primary.Execute("CREATE DATABASE accounts");

    // Hosts and ports pair up by position. With target_session_attrs=read-write the client library
    // passes over a server that is still a read-only standby, so a new connection lands on
    // whichever server takes writes.
    const std::string connection = "postgresql:host=" + primary.SocketFolder() + "," + standby->SocketFolder()
        + " port=" + std::to_string(primary.Port()) + "," + std::to_string(standby->Port())
        + " user=nv dbname=accounts target_session_attrs=read-write connect_timeout=5";
    ServiceOptions options;
    options.clientKey = KEY;
    options.pbkdf2Iterations = 1000;
    // Two servers, each with its own store and connections.
    std::unique_ptr<AccountStore> stores[2] = { AccountStore::Open(connection, 4), AccountStore::Open(connection, 4) };
    std::unique_ptr<AccountService> servers[2] = { std::make_unique<AccountService>(*stores[0], options),
        std::make_unique<AccountService>(*stores[1], options) };

    std::vector<std::string> mails;
    std::vector<std::string> credentials;
    // Clients 0 and 2 sign up at the first server, 1 and 3 at the second. Their uploads later go
    // to both, so a credential has to hold at a server that did not issue it.
    for (int c = 0; c < CLIENTS; ++c) {
        mails.push_back("client" + std::to_string(c) + "@example.com");
        const Reply reply = servers[c % 2]->Handle("PUT", AccountService::SIGNUP_PATH,
            nlohmann::ordered_json({ { "client_key", KEY }, { "mail_addr", mails.back() },
                                       { "password", "password1" }, { "name", "C" }, { "mac_addr", "" } })
                .dump());
        ASSERT_EQ(reply.status, 200) << reply.body;
        credentials.push_back(nlohmann::json::parse(reply.body)["credential"]);
    }

    std::mutex mutex;
    std::vector<Attempt> attempts;
    std::atomic<bool> promoted { false };
    std::atomic<bool> stop { false };
    // Doubles as the number of the next batch: with acked[c] at 5, batches 0 to 4 were answered
    // 200.
    std::atomic<int> acked[CLIENTS] = {};
    std::atomic<int> ackedAfterPromotion[CLIENTS] = {};
    std::vector<std::thread> clients;
    // `c` is captured by value because the loop changes it. The rest is captured by reference and
    // stays alive because the threads are joined before the test can return.
    for (int c = 0; c < CLIENTS; ++c)
        clients.emplace_back([&, c] {
            // A client sends its next week only once the last one was answered 200, and tries a
            // refused one again after a pause, as the application does.
            int batch = 0;
            // Longer than the main thread's two 60-second waits together, so it ends a client only
            // when something hangs.
            const auto giveUp = SteadyClock::now() + std::chrono::seconds(180);
            for (int sent = 0; !stop && SteadyClock::now() < giveUp; ++sent) {
                // Read before sending, so an upload already under way at the promotion does not
                // count as one made after it.
                const bool after = promoted;
                // The server changes with each try, not each batch: client 1 goes to server 1,
                // then 0, then 1. Both servers therefore have to find the new primary.
                const Reply reply = servers[(c + sent) % 2]->Handle(
                    "PUT", AccountService::UPLOAD_PATH, UploadBody(mails[c], credentials[c], batch), "");
                Attempt attempt { c, batch, reply.status, false, after };
                for (const auto& [name, value] : reply.headers)
                    attempt.retryAfter |= name == "Retry-After" && !value.empty();
                {
                    std::lock_guard lock(mutex);
                    attempts.push_back(attempt);
                }
                if (reply.status == 200) {
                    ++batch;
                    ++acked[c];
                    if (after)
                        ++ackedAfterPromotion[c];
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        });
    const auto everyClient = [&](std::atomic<int>* counts, int atLeast) {
        return [counts, atLeast] {
            for (int c = 0; c < CLIENTS; ++c)
                if (counts[c] < atLeast)
                    return false;
            return true;
        };
    };
    // Kept for later instead of asserted here: a failed ASSERT would return while the threads are
    // still joinable, and destroying such a std::thread ends the process.
    const bool uploading = WaitFor(everyClient(acked, 3), 60);
    primary.Stop();
    // Uploads meanwhile find no server that takes writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    standby->Promote();
    // Set after Promote returns, so the uploads counted for `resumed` began with the standby
    // already promoted.
    promoted = true;
    const bool resumed = WaitFor(everyClient(ackedAfterPromotion, 3), 60);
    stop = true;
    for (std::thread& t : clients)
        t.join();
    ASSERT_TRUE(uploading) << "uploads did not start";
    EXPECT_TRUE(resumed) << "uploads did not resume on the promoted standby";

    int refused = 0;
    for (const Attempt& a : attempts) {
        // Anything but a stored upload or a refusal to be tried again would be a fault.
        ASSERT_TRUE(a.status == 200 || a.status == 503) << "client " << a.client << " got " << a.status;
        if (a.status == 503) {
            ++refused;
            EXPECT_TRUE(a.retryAfter) << "a 503 without Retry-After";
        }
    }
    // Without a single refusal the uploads would have missed the gap and the test would prove
    // nothing about it.
    EXPECT_GT(refused, 0) << "no upload met the failover";

    // On the new primary: every week answered 200 is there whole, and no week is there in part.
    for (int c = 0; c < CLIENTS; ++c) {
        const std::string id = standby->QueryValue(
            "SELECT id FROM account WHERE mail_addr = '" + mails[c] + "'", "accounts");
        ASSERT_FALSE(id.empty());
        // Runs one past the acknowledged batches. That last one may have been stored although its
        // answer was a refusal, so 0 or 20 rows are both right, but nothing between.
        for (int batch = 0; batch <= acked[c]; ++batch) {
            const std::string count = standby->QueryValue("SELECT count(*) FROM origin_data WHERE account_id = " + id
                    + " AND date_time >= " + std::to_string(BatchStart(batch))
                    + " AND date_time < " + std::to_string(BatchStart(batch + 1)),
                "accounts");
            if (batch < acked[c])
                EXPECT_EQ(count, std::to_string(BATCH)) << "client " << c << " week " << batch << " answered 200";
            else
                EXPECT_TRUE(count == "0" || count == std::to_string(BATCH)) << "client " << c << " week " << batch;
        }
    }
}

} // namespace
} // namespace nv::account
