/*
 * Drives the account service in process: a test hands a method, a path, JSON text and sometimes a
 * client address to Handle and judges the status, headers and body of the reply. Many tests then
 * read the store directly, because an answer alone does not show what was written. Requests build
 * on each other: a sign-up or sign-in yields a credential, which later requests carry beside the
 * mail address. The fixture pins the process-wide clock, so delays, windows and expiry pass there
 * only when a test moves it. Hashing cost is measured as the difference of a counter, not as time.
 */
#include "tools/account-server/AccountService.h"
#include "tools/account-server/Secrets.h"
#include "tools/account-server/SqliteAccountStore.h"

#include "tests/support/postgres/PgCluster.h"
#include "tests/support/server/TestDatabase.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include "storage/SqliteDatabase.h"
#include "tests/support/TempDataDir.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace nv::account {
namespace {

// Goes both into the service options and into the request bodies built below; if the two differed,
// requests would end in CLIENT_KEY_INVALID before reaching what a test is about.
constexpr const char* KEY = "test-client-key";

// Keeps the keys in the order they arrived, which the tests comparing a dump() with a literal text
// depend on. Malformed text throws and so fails the calling test.
nlohmann::ordered_json Parse(const std::string& body) { return nlohmann::ordered_json::parse(body); }

// Gives each test its own store and a service over it. Tests that need other options build a
// second service, usually over the same mStore, and leave mService idle.
class AccountServiceTest : public ::testing::Test {
protected:
    // The members are built before the body runs, so the clock is pinned only after the service
    // exists. The fixed second is the base that the expiry tests repeat when they compute ages.
    AccountServiceTest() : mService(*mStore, Options()) { Clock::SetUnix(1700000000); }
    // The clock is shared by the whole process; without this the pinned time would leak into tests
    // that run later without the fixture.
    ~AccountServiceTest() override { Clock::UseSystem(); }

    // Static because the constructor calls it while mService is still being built, and because
    // tests copy the result to vary a single option.
    static ServiceOptions Options()
    {
        ServiceOptions options;
        options.clientKey = KEY;
        // Tests lower the hashing cost explicitly; the server's default stays at 600000.
        options.pbkdf2Iterations = 1000;
        // The two limits lie far apart on purpose: a body of about 2000 bytes breaks the first and
        // fits the second, which lets one size of request show that the endpoints are limited
        // separately.
        options.maxAccountBodyBytes = 1024;
        options.maxUploadBodyBytes = 64 * 1024;
        return options;
    }

    // Passes no client address, so tests that depend on the address call Handle themselves with
    // the fourth argument.
    Reply Put(std::string_view path, const nlohmann::ordered_json& body)
    {
        return mService.Handle("PUT", path, body.dump());
    }

    // The defaults form a request that is accepted, so a test spells out only the fields it wants
    // to be wrong. The empty mac_addr is an accepted value, unlike a malformed one such as
    // "AA:BB".
    static nlohmann::ordered_json SignUpBody(std::string mail = "taro@example.com", std::string password = "password1",
        std::string name = "Taro", std::string mac = "")
    {
        return { { "client_key", KEY }, { "mail_addr", mail }, { "password", password }, { "name", name },
            { "mac_addr", mac } };
    }

    // Signs up and returns the credential.
    std::string SignUp(const std::string& mail = "taro@example.com")
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a refusal the conversion of the absent credential to a string
        // throws, which stops the test.
        const Reply reply = Put(AccountService::SIGNUP_PATH, SignUpBody(mail));
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Parse(reply.body)["credential"];
    }

    // The address and the credential are separate arguments so that a test can pair a valid
    // credential with somebody else's address.
    static nlohmann::ordered_json Identity(const std::string& credential, const std::string& mail = "taro@example.com")
    {
        return { { "client_key", KEY }, { "mail_addr", mail }, { "credential", credential } };
    }

    // Serves sign-in, password change and deletion alike. Without newPassword the key is left out
    // entirely, which is how the missing field is tested as opposed to a bad one.
    static nlohmann::ordered_json PasswordBody(
        const std::string& password, std::optional<std::string> newPassword = {}, std::string mail = "taro@example.com")
    {
        nlohmann::ordered_json body = { { "client_key", KEY }, { "mail_addr", mail }, { "password", password } };
        if (newPassword)
            body["new_password"] = *newPassword;
        return body;
    }

    // The whole body of an answer, streamed or not, and the number of pieces it came in.
    static std::string Drain(const Reply& reply, size_t* pieces = nullptr)
    {
        // For an answer that is not streamed, pieces is left untouched; a caller that starts it at
        // 0 can therefore tell that no stream was used.
        if (!reply.stream)
            return reply.body;
        std::string body;
        auto stream = reply.stream;
        size_t count = 0;
        // Each call adds its piece to body and returns whether more follow. The counter also
        // advances after the last call: returns of true, true, false make three pieces.
        for (bool more = true; more; ++count)
            more = stream(body);
        if (pieces)
            *pieces = count;
        return body;
    }

    // Checks the status before reading the list, so a refusal of another kind is reported with its
    // body. The order of the list counts, since callers compare whole vectors.
    static std::vector<std::string> Errors(const Reply& reply)
    {
        EXPECT_EQ(reply.status, 422) << reply.body;
        return Parse(reply.body)["errors"].get<std::vector<std::string>>();
    }

    // Must stay declared before mService: members are built in this order and destroyed in
    // reverse, and the service is constructed on a reference to this store.
    std::unique_ptr<AccountStore> mStore = test::NewTestStore();
    AccountService mService;
};

// Follows one sign-up from the answer to the stored row: the client gets the credential in clear,
// while the store is asked for it by hash.
TEST_F(AccountServiceTest, SignUpAnswersAFreshCredentialAndStoresOnlyHashes)
{
    const Reply reply = Put(AccountService::SIGNUP_PATH, SignUpBody());
    ASSERT_EQ(reply.status, 200);
    const auto body = Parse(reply.body);
    // Position 1 is directly after the opening brace, so this demands that result is the first key
    // and is written without spaces. A parsed comparison would not notice the order.
    EXPECT_EQ(reply.body.find("\"result\":true"), 1U);
    const std::string credential = body["credential"];
    EXPECT_EQ(credential.size(), 64U);
    EXPECT_TRUE(body["errors"].empty());

    // Looked up in other letter case than it was signed up with, so the lookup itself has to
    // ignore case.
    const auto account = mStore->FindByMail("TARO@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->profile.name, "Taro");
    EXPECT_EQ(account->passwordIterations, 1000);
    EXPECT_EQ(account->passwordHash.size(), 32U);
    // The raw hash bytes are searched as text, to catch a password stored as it came and not
    // merely one of the wrong length.
    EXPECT_EQ(std::string(account->passwordHash.begin(), account->passwordHash.end()).find("password1"),
        std::string::npos);
    EXPECT_TRUE(mStore->HasCredential(account->id, Secrets::HashToken(credential)));
}

// Pins the error words and their order. A row with several faults gets all of them in one answer,
// so validation must not stop at the first.
TEST_F(AccountServiceTest, SignUpValidationVocabulary)
{
    struct Case {
        nlohmann::ordered_json body;
        std::vector<std::string> errors;
    };
    // 64 + 1 + 186 + 4 = 255 characters, one more than accepted; the sign-up further down uses 185
    // and passes with 254.
    const std::string longMail = std::string(64, 'a') + "@" + std::string(186, 'b') + ".com"; // 255
    // Passwords of 7 and 17 characters and a name of 33 lie just outside their ranges. An empty
    // name and an overlong one have different words, as do an address of bad form and one of bad
    // length.
    const Case cases[] = {
        { SignUpBody("no-at-sign"), { "MAIL_ADDRESS_INVALID_FORMAT" } },
        { SignUpBody(""), { "MAIL_ADDRESS_INVALID_FORMAT" } },
        { SignUpBody("a b@example.com"), { "MAIL_ADDRESS_INVALID_FORMAT" } },
        { SignUpBody("a@nodot"), { "MAIL_ADDRESS_INVALID_FORMAT" } },
        { SignUpBody("a@@example.com"), { "MAIL_ADDRESS_INVALID_FORMAT" } },
        { SignUpBody(longMail), { "MAIL_ADDRESS_INVALID_LENGTH" } },
        { SignUpBody("a@example.com", "1234567"), { "PASSWORD_INVALID" } },
        { SignUpBody("a@example.com", "12345678901234567"), { "PASSWORD_INVALID" } },
        { SignUpBody("a@example.com", "password1", ""), { "NAME_INVALID" } },
        { SignUpBody("a@example.com", "password1", std::string(33, 'n')), { "NAME_INVALID_LENGTH" } },
        { SignUpBody("a@example.com", "password1", "Taro", "AA:BB"), { "MAC_ADDR_BE_NOT_FOUND" } },
        { SignUpBody("bad", "short", "", "x"),
            { "MAIL_ADDRESS_INVALID_FORMAT", "PASSWORD_INVALID", "NAME_INVALID", "MAC_ADDR_BE_NOT_FOUND" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Errors(Put(AccountService::SIGNUP_PATH, c.body)), c.errors) << c.body.dump();

    // Limits count characters, not bytes: 32 kana and 16 kana are within them.
    std::string kana32;
    // A kana takes three bytes in UTF-8, so this name has 96 bytes but 32 characters; a limit
    // applied to size() would refuse it.
    for (int i = 0; i < 32; ++i)
        kana32 += "あ";
    EXPECT_EQ(Put(AccountService::SIGNUP_PATH, SignUpBody("k@example.com", "ああああああああ", kana32)).status, 200);
    EXPECT_EQ(Put(AccountService::SIGNUP_PATH,
                  SignUpBody(std::string(64, 'a') + "@" + std::string(185, 'b') + ".com", "password1", "n",
                      "00:00:00:00:00:00"))
                  .status,
        200);
    // The accepted address has an account and a refused one does not, which shows that validation
    // runs before anything is stored.
    EXPECT_TRUE(mStore->FindByMail("k@example.com") && !mStore->FindByMail("bad"));
}

// Sends otherwise valid requests, so the client key is the one thing that can be refused. The list
// has to be extended by hand when an endpoint is added.
TEST_F(AccountServiceTest, WrongClientKeyIsRefusedOnEveryEndpoint)
{
    const std::string credential = SignUp();
    // Takes the body by value, which leaves the loop's own copy intact for the missing-key variant
    // that follows.
    auto wrong = [](nlohmann::ordered_json body) {
        body["client_key"] = "other";
        return body;
    };
    for (const auto& [path, body] : std::vector<std::pair<std::string_view, nlohmann::ordered_json>> {
             { AccountService::SIGNUP_PATH, SignUpBody("new@example.com") },
             { AccountService::SIGNIN_PATH, SignUpBody() },
             { AccountService::STATUS_PATH, Identity(credential) },
             { AccountService::MOST_RECENT_PATH, Identity(credential) },
             { AccountService::UPLOAD_PATH, Identity(credential) },
             { AccountService::SIGNOUT_PATH, Identity(credential) },
             { AccountService::EXPORT_PATH, Identity(credential) },
             { AccountService::CHANGE_PASSWORD_PATH, PasswordBody("password1", "password2") },
             { AccountService::DELETE_ACCOUNT_PATH, PasswordBody("password1") },
         }) {
        // The list must hold this one word and nothing else, so the key is judged before the other
        // fields add errors of their own.
        EXPECT_EQ(Errors(Put(path, wrong(body))), std::vector<std::string> { "CLIENT_KEY_INVALID" }) << path;
        auto missing = body;
        missing.erase("client_key");
        EXPECT_EQ(Errors(Put(path, missing)), std::vector<std::string> { "CLIENT_KEY_INVALID" }) << path;
    }
    EXPECT_FALSE(mStore->FindByMail("new@example.com"));
    // Nothing was changed by the refused requests.
    EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(credential)).status, 200);
}

// Letter case is ignored in the comparison across the whole address, the part before the @
// included.
TEST_F(AccountServiceTest, DuplicateAddressIgnoresLetterCase)
{
    SignUp("taro@example.com");
    EXPECT_EQ(Errors(Put(AccountService::SIGNUP_PATH, SignUpBody("Taro@Example.com"))),
        std::vector<std::string> { "MAIL_ADDRESS_ALREADY_EXIST" });
}

// Unlike the endpoints that take a credential, sign-in does tell an unknown address from a wrong
// password by two different errors.
TEST_F(AccountServiceTest, SignInChecksAddressAndPasswordAndIssuesAnotherCredential)
{
    const std::string first = SignUp();
    // Built by hand without name and mac_addr, because sign-in must work with these three fields
    // alone.
    nlohmann::ordered_json login = { { "client_key", KEY }, { "mail_addr", "taro@example.com" },
        { "password", "password1" } };
    const Reply ok = Put(AccountService::SIGNIN_PATH, login);
    ASSERT_EQ(ok.status, 200);
    const std::string second = Parse(ok.body)["credential"];
    EXPECT_NE(second, first);
    // Both phones stay signed in.
    EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(first)).status, 200);
    // The second sign-in adds a credential instead of replacing the first; both are checked after
    // it was issued.
    EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(second)).status, 200);

    login["password"] = "password2";
    EXPECT_EQ(Errors(Put(AccountService::SIGNIN_PATH, login)), std::vector<std::string> { "PASSWORD_INVALID" });
    login["mail_addr"] = "nobody@example.com";
    EXPECT_EQ(Errors(Put(AccountService::SIGNIN_PATH, login)), std::vector<std::string> { "MAIL_ADDRESS_INVALID" });
}

// Every way an identity can fail gives the same single error: unknown address, unknown credential,
// empty credential, or a credential that belongs to another account.
TEST_F(AccountServiceTest, IdentityIsCheckedInOrder)
{
    const std::string credential = SignUp();
    // The second account has to exist, otherwise the last check would meet an unknown address
    // instead of a known one with a foreign credential.
    SignUp("jiro@example.com");
    // An unknown address is refused as a wrong credential is, so that no answer tells which
    // addresses have accounts.
    for (const std::string_view path : { AccountService::STATUS_PATH, AccountService::MOST_RECENT_PATH,
             AccountService::UPLOAD_PATH, AccountService::SIGNOUT_PATH, AccountService::EXPORT_PATH })
        EXPECT_EQ(Errors(Put(path, Identity(credential, "nobody@example.com"))),
            std::vector<std::string> { "CREDENTIAL_INVALID" })
            << path;
    EXPECT_EQ(Errors(Put(AccountService::STATUS_PATH, Identity(std::string(64, '0')))),
        std::vector<std::string> { "CREDENTIAL_INVALID" });
    EXPECT_EQ(Errors(Put(AccountService::STATUS_PATH, Identity(""))), std::vector<std::string> { "CREDENTIAL_INVALID" });
    // A credential is bound to its own account.
    EXPECT_EQ(Errors(Put(AccountService::MOST_RECENT_PATH, Identity(credential, "jiro@example.com"))),
        std::vector<std::string> { "CREDENTIAL_INVALID" });
}

// Only the time and the step vary, so a test can recognise a row by its step. 1.5 and 0.25 are
// exact in binary, which lets them return unchanged from storage as float or double.
nlohmann::ordered_json Origin(int64_t t, int step)
{
    return { { "date_time", t }, { "rate", 70 }, { "step", step }, { "sport", 1 }, { "high", 120 }, { "low", 80 },
        { "cal", 1.5 }, { "dis", 0.25 } };
}

// A night is identified by date together with sleep_down: two records with date 86400 but starts
// of 90000 and 95000 are two rows. The line text serves to recognise which version of a row was
// kept.
nlohmann::ordered_json Sleep(int64_t date, int64_t down, const std::string& line)
{
    return { { "date", date }, { "sleep_quality", 3 }, { "wake_count", 1 }, { "deep_sleep_time", 100 },
        { "low_sleep_time", 200 }, { "all_sleep_time", 300 }, { "sleep_line", line }, { "sleep_down", down },
        { "sleep_up", down + 18000 } };
}

// Two uploads overlap in some keys, and the rows read back show which were replaced, added or left
// alone.
TEST_F(AccountServiceTest, UploadStoresInOneTransactionReplacingSameKeysAndUpdatesTheProfile)
{
    const std::string credential = SignUp();
    const auto account = *mStore->FindByMail("taro@example.com");
    // With no records stored, both times are 0 rather than missing or null.
    EXPECT_EQ(Parse(Put(AccountService::MOST_RECENT_PATH, Identity(credential)).body).dump(),
        R"({"origin_date_time":0,"sleep_date_time":0})");

    auto body = Identity(credential);
    body["mac_addr"] = "aa:bb:cc:dd:ee:ff";
    // This profile stays in body for the second upload as well, so the status at the end reflects
    // two uploads of the same values.
    body["profile"] = { { "name", "" }, { "is_man", true }, { "birth_day_year", 1990 }, { "birth_day_month", 4 },
        { "birth_day_day", 1 }, { "height", 172 }, { "weight", 65 }, { "step_aim", 8000 } };
    body["origin_data_set"] = { Origin(1000, 1), Origin(1300, 2) };
    body["sleep_data_set"] = { Sleep(86400, 90000, "0123"), Sleep(86400, 95000, "45") };
    ASSERT_EQ(Put(AccountService::UPLOAD_PATH, body).status, 200);

    // 1300 is stored already and must change its step from 2 to 20, while 1600 is new. With the
    // untouched 1000 that makes the three rows expected below, in order of time.
    body["origin_data_set"] = { Origin(1300, 20), Origin(1600, 3) };
    body["sleep_data_set"] = { Sleep(86400, 90000, "9999") };
    ASSERT_EQ(Put(AccountService::UPLOAD_PATH, body).status, 200);

    const auto origin = mStore->OriginRecords(account.id);
    ASSERT_EQ(origin.size(), 3U);
    EXPECT_EQ(origin[1].date_time, 1300);
    EXPECT_EQ(origin[1].step, 20);
    EXPECT_FLOAT_EQ(origin[1].cal, 1.5F);
    // The night starting at 90000 is replaced by "9999"; the one starting at 95000 was not sent
    // again and keeps "45". An upload therefore adds and replaces but does not remove.
    const auto sleep = mStore->SleepRecords(account.id);
    ASSERT_EQ(sleep.size(), 2U);
    EXPECT_EQ(sleep[0].sleep_line, "9999");
    EXPECT_EQ(sleep[1].sleep_line, "45");

    // The newest time of each kind: 1600 came with the second upload, and both nights share the
    // date 86400.
    EXPECT_EQ(Parse(Put(AccountService::MOST_RECENT_PATH, Identity(credential)).body).dump(),
        R"({"origin_date_time":1600,"sleep_date_time":86400})");
    // The profile as last uploaded; an empty name keeps the one from sign-up.
    EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(credential)).body,
        R"({"name":"Taro","company":"","department":"","is_man":true,"birth_day_year":1990,)"
        R"("birth_day_month":4,"birth_day_day":1,"height":172,"weight":65,"step_aim":8000})");
}

// Calls the store directly, without the service, to control the exact order of records and the
// relation between the upload's keys and those already stored.
TEST_F(AccountServiceTest, AnUploadKeepsTheLastOfEachKeyWhereverItsRecordsLieAmongThoseStored)
{
    SignUp();
    const int64_t id = mStore->FindByMail("taro@example.com")->id;
    // The fields are positional, so a change to the order of OriginData's members would silently
    // shift these values among the numeric ones.
    const auto record = [](int64_t t, int step) { return OriginData { t, 70, step, 3, 120, 80, 1.5F, 0.25F }; };
    std::vector<OriginData> first;
    // Keys 0, 300 up to 11700, with the step equal to the index; any row the second upload must
    // not touch can then be checked by its position.
    for (int i = 0; i < 40; ++i)
        first.push_back(record(i * 300, i));
    mStore->StoreUpload(id, first, {}, {});

    // Out of order, a key twice, a new key beyond the stored ones and stored keys at both ends of
    // a range that holds many more stored rows than the upload has.
    mStore->StoreUpload(id, { record(30000, 6), record(39 * 300, 1039), record(0, 1000), record(30000, 7) }, {}, {});
    auto stored = mStore->OriginRecords(id);
    // Forty rows plus one: of the four records sent, two replace the first and the last stored
    // row, and the other two share the new key 30000.
    ASSERT_EQ(stored.size(), 41U);
    EXPECT_EQ(stored.front().step, 1000);
    // Lies between the smallest and largest key of the upload but was not part of it. A store that
    // cleared the whole range before writing would lose this row.
    EXPECT_EQ(stored[20].step, 20);
    EXPECT_EQ(stored[39].step, 1039);
    EXPECT_EQ(stored.back().date_time, 30000);
    // Step 6 was sent before step 7 for the same key, so the later one in the list wins.
    EXPECT_EQ(stored.back().step, 7);
    EXPECT_FLOAT_EQ(stored.back().dis, 0.25F);

    // An account deleted before its upload is written keeps nothing of it.
    mStore->DeleteAccount(id);
    // Any exception will do here; what counts is that the write is refused and that, as the next
    // lines check, neither the activity record nor the night remains.
    EXPECT_ANY_THROW(mStore->StoreUpload(id, { record(60000, 1) }, { { 86400, 1, 0, 1, 1, 2, "01", 90000, 95000 } }, {}));
    EXPECT_TRUE(mStore->OriginRecords(id).empty());
    EXPECT_TRUE(mStore->SleepRecords(id).empty());
}

// Uploads in flight when their account is deleted either finish before the deletion, which then
// removes them, or find no account: no record outlives it.
TEST_F(AccountServiceTest, UploadsRacingTheirAccountsDeletionLeaveNoRecordBehind)
{
    // The deletion runs on this thread while another keeps uploading, so the moment at which it
    // strikes varies from run to run; the checks at the end must hold for each of them.
    SignUp();
    const int64_t id = mStore->FindByMail("taro@example.com")->id;
    // Written by the uploader and read by the waiting thread, hence atomic.
    std::atomic<int> stored { 0 };
    std::thread uploader([&] {
        for (int week = 0; week < 500; ++week) {
            std::vector<OriginData> records;
            // Each round uses fresh keys: round 0 covers indexes 0 to 49, round 1 starts at 50.
            // The rows pile up instead of replacing each other, which leaves more to be removed.
            for (int i = 0; i < 50; ++i)
                records.push_back({ (week * 50 + i) * 300, 70, i, 3, 120, 80, 1.5F, 0.25F });
            try {
                // Throws once the account is gone. The exception has to be caught inside the
                // thread, since one that escapes a std::thread ends the whole process.
                mStore->StoreUpload(id, records, { { week * 86400, 1, 0, 1, 1, 2, "01", week * 86400 + 1, week * 86400 + 2 } }, {});
            } catch (const std::exception&) {
                return;
            }
            // Reached only when the upload returned normally, so the count stands for completed
            // uploads.
            ++stored;
        }
    });
    // Uses the steady clock because the fixture's Clock stands still. The limit keeps the test
    // from hanging if uploads fail from the start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stored < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    mStore->DeleteAccount(id);
    // Joined before the store is read, so no upload can still be running when the rows are
    // checked; a std::thread destroyed while joinable would also end the process.
    uploader.join();
    // Without completed uploads the empty tables below would prove nothing about the deletion.
    EXPECT_GE(stored.load(), 3);
    EXPECT_TRUE(mStore->OriginRecords(id).empty());
    EXPECT_TRUE(mStore->SleepRecords(id).empty());
}

// Five-minute records are split by account on PostgreSQL; a database whose table was made
// whole before keeps it and takes uploads as before.
TEST(AccountStoreLayoutTest, FiveMinuteRecordsAreSplitByAccountAndAnUnsplitTableStillWorks)
{
    if (!test::OnPostgres())
        GTEST_SKIP() << "the layout of the PostgreSQL store";
    auto& cluster = test::PgCluster::Shared();
    // Cuts the database name out of the connection string: 7 is the length of "dbname=", and all
    // that follows is taken, so dbname has to be the last setting. In pg_class a relkind of "p" is
    // a partitioned table and "r" an ordinary one.
    const auto kindOf = [&](const std::string& db) {
        return cluster.QueryValue("SELECT relkind FROM pg_class WHERE relname = 'origin_data'", db.substr(db.rfind("dbname=") + 7));
    };
    const std::string fresh = test::TestDatabase({});
    const std::string whole = test::TestDatabase({});
    // Has to happen before the store opens this database, so that the store finds the table and
    // must leave its kind as it is.
    cluster.Execute("CREATE TABLE origin_data (account_id bigint NOT NULL, date_time bigint NOT NULL, "
                    "rate integer NOT NULL, step integer NOT NULL, sport integer NOT NULL, high integer NOT NULL, "
                    "low integer NOT NULL, cal double precision NOT NULL, dis double precision NOT NULL, "
                    "PRIMARY KEY (account_id, date_time))",
        whole.substr(whole.rfind("dbname=") + 7));
    for (const auto& [db, kind] : { std::pair { fresh, "p" }, std::pair { whole, "r" } }) {
        const auto store = AccountStore::Open(db, 2);
        EXPECT_EQ(kindOf(db), kind);
        AccountStore::Account account;
        account.mailAddr = "taro@example.com";
        // No password is checked in this test, so arbitrary bytes serve as hash and salt.
        account.passwordHash = account.passwordSalt = { 1, 2, 3 };
        account.passwordIterations = 1000;
        // The result is dereferenced unchecked, which holds because each database is new and the
        // address cannot be taken yet.
        const int64_t id = *store->CreateAccount(account);
        store->StoreUpload(id, { { 300, 70, 1, 3, 120, 80, 1.5F, 0.25F }, { 600, 71, 2, 3, 120, 80, 1.5F, 0.25F } }, {}, {});
        // Sends key 600 again. Two rows with step 9 in the second mean it was replaced by key in
        // both layouts.
        store->StoreUpload(id, { { 600, 72, 9, 3, 120, 80, 1.5F, 0.25F } }, {}, {});
        const auto stored = store->OriginRecords(id);
        ASSERT_EQ(stored.size(), 2U) << kind;
        EXPECT_EQ(stored[1].step, 9) << kind;
    }
}

// Fixes the difference between a field that is absent or null, which keeps the stored value, and
// one that is present, which overwrites it even when it is 0 or false.
TEST_F(AccountServiceTest, FieldsAnUploadLeavesOutKeepWhatIsStored)
{
    const std::string credential = SignUp();
    // Doubles as the profile uploaded before each case and as the base of the expected results. It
    // omits company and department, which are added just before the comparison.
    const nlohmann::ordered_json stored = { { "name", "Taro" }, { "is_man", true }, { "birth_day_year", 1990 },
        { "birth_day_month", 4 }, { "birth_day_day", 1 }, { "height", 172 }, { "weight", 65 }, { "step_aim", 8000 } };
    struct Case {
        const char* what;
        // Edits a complete upload body in place, so a case states only how it departs from the
        // full request.
        std::function<void(nlohmann::ordered_json&)> change;
        nlohmann::ordered_json profile; // the stored profile afterwards, as the status answers it
        std::string macAddr;
    };
    // Works on a copy of stored, so one case's changes do not reach the next. For example, with
    // height 180 the other seven fields remain as they were.
    auto with = [&](std::initializer_list<std::pair<const char*, nlohmann::ordered_json>> changes) {
        nlohmann::ordered_json profile = stored;
        for (const auto& [key, value] : changes)
            profile[key] = value;
        return profile;
    };
    // An empty mac_addr clears the stored address, whereas null or no key keeps it. An empty
    // profile name behaves differently: it keeps the old name, as the upload test above shows.
    const Case cases[] = {
        { "no profile and no band address", [](auto& body) { body.erase("profile"); body.erase("mac_addr"); }, stored,
            "aa:bb:cc:dd:ee:ff" },
        { "an empty profile", [](auto& body) { body["profile"] = nlohmann::ordered_json::object(); }, stored,
            "aa:bb:cc:dd:ee:ff" },
        { "null values", [](auto& body) {
             body["profile"] = { { "height", nullptr }, { "weight", nullptr } };
             body["mac_addr"] = nullptr;
         },
            stored, "aa:bb:cc:dd:ee:ff" },
        { "only the height", [](auto& body) { body["profile"] = { { "height", 180 } }; }, with({ { "height", 180 } }),
            "aa:bb:cc:dd:ee:ff" },
        { "zeros and false are values", [](auto& body) {
             body["profile"] = { { "is_man", false }, { "weight", 0 } };
         },
            with({ { "is_man", false }, { "weight", 0 } }), "aa:bb:cc:dd:ee:ff" },
        { "an empty band address is a value", [](auto& body) { body["mac_addr"] = ""; }, stored, "" },
    };
    for (const Case& c : cases) {
        // A full upload first puts the account back into the known state; without it a case would
        // start from what the previous one left, such as a weight of 0.
        auto full = Identity(credential);
        full["mac_addr"] = "aa:bb:cc:dd:ee:ff";
        full["profile"] = stored;
        ASSERT_EQ(Put(AccountService::UPLOAD_PATH, full).status, 200);

        auto body = Identity(credential);
        body["mac_addr"] = "aa:bb:cc:dd:ee:ff";
        body["profile"] = stored;
        // Keeps the request a real upload even in the case that strips both the profile and the
        // band address.
        body["origin_data_set"] = { Origin(1000, 1) };
        c.change(body);
        ASSERT_EQ(Put(AccountService::UPLOAD_PATH, body).status, 200) << c.what;
        auto expected = c.profile;
        expected["company"] = "";
        expected["department"] = "";
        const auto status = Parse(Put(AccountService::STATUS_PATH, Identity(credential)).body);
        // Compared field by field so that a failure names the case and the key.
        for (const auto& [key, value] : expected.items())
            EXPECT_EQ(status[key], value) << c.what << ": " << key;
        EXPECT_EQ(mStore->FindByMail("taro@example.com")->macAddr, c.macAddr) << c.what;
    }
}

// Both requests contain one good record, which must not be stored when another part of the same
// body is bad.
TEST_F(AccountServiceTest, RejectedOrMalformedUploadsStoreNothing)
{
    const std::string credential = SignUp();
    const auto account = *mStore->FindByMail("taro@example.com");
    auto body = Identity(credential);
    body["origin_data_set"] = { Origin(1000, 1) };
    // A readable body with a value that is not acceptable is answered 422 with an error word; the
    // malformed body further down gets 400.
    body["mac_addr"] = "12345";
    EXPECT_EQ(Errors(Put(AccountService::UPLOAD_PATH, body)), std::vector<std::string> { "MAC_ADDR_BE_NOT_FOUND" });
    body["mac_addr"] = "";
    // The good record comes first, so a service that wrote records while still reading the body
    // would leave it behind.
    body["origin_data_set"] = { Origin(1000, 1), { { "date_time", "yesterday" } } };
    EXPECT_EQ(Put(AccountService::UPLOAD_PATH, body).status, 400);
    EXPECT_TRUE(mStore->OriginRecords(account.id).empty());
}

// Quotes and SQL fragments go through each kind of input: address, name, record text and
// credential. They must come back unchanged or match nothing.
TEST_F(AccountServiceTest, InputThatLooksLikeSqlIsStoredAsText)
{
    const std::string mail = "x'--@example.com";
    const std::string name = "'); DROP TABLE account;--";
    const Reply reply = Put(AccountService::SIGNUP_PATH, SignUpBody(mail, "password1", name));
    ASSERT_EQ(reply.status, 200) << reply.body;
    const std::string credential = Parse(reply.body)["credential"];
    auto body = Identity(credential, mail);
    body["sleep_data_set"] = { Sleep(86400, 90000, "1' OR '1'='1") };
    ASSERT_EQ(Put(AccountService::UPLOAD_PATH, body).status, 200);

    const auto account = mStore->FindByMail(mail);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->profile.name, name);
    // The stored text is compared whole, so escaping that altered it would also fail.
    EXPECT_EQ(mStore->SleepRecords(account->id).at(0).sleep_line, "1' OR '1'='1");
    // Pasted into a query, this address would make its condition true for every row and find the
    // account; as a plain value it matches none.
    EXPECT_FALSE(mStore->FindByMail("' OR '1'='1"));
    EXPECT_EQ(Errors(Put(AccountService::STATUS_PATH, Identity("' OR '1'='1", mail))),
        std::vector<std::string> { "CREDENTIAL_INVALID" });
}

// Covers the answers given before a request's fields are validated: unknown path, wrong method,
// unreadable or oversized body.
TEST_F(AccountServiceTest, TransportLevelAnswers)
{
    struct Case {
        std::string method;
        std::string path;
        std::string body;
        int status;
    };
    // The rows also fix which check wins. A GET on a known path has an empty body and still gets
    // 405, not 400. Valid JSON that is not an object, or has a number where text belongs, counts
    // as malformed just like a truncated text.
    const Case cases[] = {
        { "PUT", "/norvane/nothing", "{}", 404 },
        { "GET", "/", "", 404 },
        { "GET", "/norvane/signup", "", 405 },
        { "POST", "/norvane/upload", "{}", 405 },
        { "PUT", "/norvane/signin", "", 400 },
        { "PUT", "/norvane/signin", "{\"mail_addr\":", 400 },
        { "PUT", "/norvane/signin", "[1,2]", 400 },
        { "PUT", "/norvane/signin", "{\"mail_addr\":5}", 400 },
        { "PUT", "/norvane/signin", "{\"client_key\":\"" + std::string(2000, 'k') + "\"}", 413 },
    };
    for (const Case& c : cases) {
        const Reply reply = mService.Handle(c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << ' ' << c.path << ' ' << c.body.substr(0, 20);
        // Error answers must be JSON as well; an empty body would not be accepted here.
        EXPECT_TRUE(nlohmann::json::accept(reply.body));
    }
    const Reply notAllowed = mService.Handle("DELETE", "/norvane/status", "");
    ASSERT_EQ(notAllowed.headers.size(), 1U);
    EXPECT_EQ(notAllowed.headers[0], (std::pair<std::string, std::string>("Allow", "PUT")));
    // Uploads have a larger limit than the account requests.
    EXPECT_EQ(mService.Handle("PUT", "/norvane/upload", "{\"x\":\"" + std::string(2000, 'k') + "\"}").status, 422);
}

// A free function rather than a fixture member, because a test without the fixture uses it too.
nlohmann::ordered_json Login(const std::string& mail, const std::string& password)
{
    return { { "client_key", KEY }, { "mail_addr", mail }, { "password", password } };
}

// Time stands still between the steps, so each delay is tested exactly. Retry-After is read from
// refused tries, which must not lengthen the delay themselves.
TEST_F(AccountServiceTest, FailedSignInsToAnAccountAreThrottledWithAGrowingDelayAndRecover)
{
    SignUp();
    // The client address can vary while the account stays the same, which separates the account's
    // count from the client's.
    const auto signIn = [&](const std::string& password, const char* client = "10.0.0.1") {
        return mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("taro@example.com", password).dump(), client);
    };
    const auto retryAfter = [](const Reply& reply) {
        EXPECT_EQ(reply.status, 429) << reply.body;
        EXPECT_TRUE(nlohmann::json::accept(reply.body));
        // Searches by name, so other headers may be present. A missing header is recorded as a
        // failure and yields 0, a value no caller expects.
        for (const auto& [name, value] : reply.headers)
            if (name == "Retry-After")
                return std::stoi(value);
        ADD_FAILURE() << "no Retry-After";
        return 0;
    };
    // These failures are still answered as ordinary wrong passwords. The last of them starts the
    // first delay, of one second.
    for (int i = 0; i < SignInThrottle::ACCOUNT_POLICY.freeFailures; ++i)
        EXPECT_EQ(Errors(signIn("wrong-pass")), std::vector<std::string> { "PASSWORD_INVALID" }) << i;
    // While the delay runs even the right password is not checked, from any client address, and
    // the address's letter case does not matter.
    EXPECT_EQ(retryAfter(signIn("password1")), 1);
    EXPECT_EQ(retryAfter(signIn("password1", "10.9.9.9")), 1);
    EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("TARO@example.com", "password1").dump())
                  .status,
        429);

    // Each further failure doubles the delay.
    for (int expected : { 2, 4, 8 }) {
        // Moves just past the delay in force: 1.01 s ends the delay of 1, the next failure sets 2,
        // then 2.01 s leads to 4 and 4.01 s to 8. The refused tries in between do not count,
        // otherwise the steps would be larger.
        Clock::Advance(expected / 2.0 + 0.01);
        EXPECT_EQ(signIn("wrong-pass").status, 422);
        EXPECT_EQ(retryAfter(signIn("password1")), expected);
    }
    // Once it has passed, the right password signs in and clears the account's count.
    Clock::Advance(8.01);
    // The wrong password after this success is answered 422 and the right one straight after it
    // 200. Had the old count survived, that single failure would have started another delay.
    EXPECT_EQ(signIn("password1").status, 200);
    EXPECT_EQ(signIn("wrong-pass").status, 422);
    EXPECT_EQ(signIn("password1").status, 200);

    // Unknown addresses are throttled alike, so the answers do not tell which ones exist.
    for (int i = 0; i < SignInThrottle::ACCOUNT_POLICY.freeFailures; ++i)
        EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("nobody@example.com", "x").dump()).status,
            422);
    // The same number of free tries as for an existing account, then the same refusal.
    EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("nobody@example.com", "x").dump()).status, 429);
    // A quiet hour forgets the failures.
    Clock::Advance(SignInThrottle::ACCOUNT_POLICY.forgetAfterSec + 1);
    // The error list shows that the address is really looked up again and not merely that the
    // status changed.
    EXPECT_EQ(Errors(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("nobody@example.com", "x").dump())),
        std::vector<std::string> { "MAIL_ADDRESS_INVALID" });
}

// The counterpart of the account throttle: one client tries many addresses, so no single account
// collects enough failures to be held back.
TEST_F(AccountServiceTest, FailedSignInsFromOneClientAddressAreThrottledAcrossAccounts)
{
    SignUp();
    const auto signIn = [&](const std::string& mail, const char* client) {
        return mService.Handle("PUT", AccountService::SIGNIN_PATH, Login(mail, "wrong-pass").dump(), client).status;
    };
    // A new address each time gives every account count at most one failure, leaving the client's
    // count as the only one that can reach its limit.
    for (int i = 0; i < SignInThrottle::CLIENT_POLICY.freeFailures; ++i)
        EXPECT_EQ(signIn("guess" + std::to_string(i) + "@example.com", "10.0.0.1"), 422) << i;
    // The account has no failures so far; the refusal comes from the client address alone.
    EXPECT_EQ(signIn("taro@example.com", "10.0.0.1"), 429);
    // Other clients still reach the account, and the right password from the throttled client
    // address is also refused until the delay has passed.
    EXPECT_EQ(signIn("taro@example.com", "10.0.0.2"), 422);
    EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("taro@example.com", "password1").dump(),
                  "10.0.0.1")
                  .status,
        429);
    Clock::Advance(1.01);
    EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNIN_PATH, Login("taro@example.com", "password1").dump(),
                  "10.0.0.1")
                  .status,
        200);
}

// Tries in parallel are each counted before any of them is hashed: 16 wrong passwords at once
// from 16 addresses get the account's free failures checked and the rest refused.
TEST_F(AccountServiceTest, ParallelWrongPasswordsAreCheckedOnlyUpToTheFreeFailures)
{
    SignUp();
    constexpr int TRIES = 16;
    // Sized in advance so that each thread writes an element of its own and no lock is needed. The
    // values are judged after the join, on the test's thread.
    std::vector<int> statuses(TRIES);
    // The counter covers the whole process, so only the difference counts. It is read after the
    // sign-up, whose own hash must not be included.
    const uint64_t hashedBefore = Secrets::HashedIterations();
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < TRIES; ++i)
            threads.emplace_back([&, i] {
                // A separate address for each try keeps the client throttle out of it, so the
                // refusals come from the account's count.
                const std::string client = "10.1.0." + std::to_string(i + 1);
                statuses[i] = mService.Handle("PUT", AccountService::SIGNIN_PATH,
                    Login("taro@example.com", "wrong-pass" + std::to_string(i)).dump(), client)
                                  .status;
            });
        for (std::thread& t : threads)
            t.join();
    }
    const int free = SignInThrottle::ACCOUNT_POLICY.freeFailures;
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 422), free);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), TRIES - free);
    // Refused tries must cost no hashing: with 1000 iterations a hash, the counter grows by 1000
    // for each free failure and by nothing more.
    EXPECT_EQ(Secrets::HashedIterations() - hashedBefore, static_cast<uint64_t>(free * Options().pbkdf2Iterations));
}

// The counts live in the store: a second service over the same store (another server process)
// sees them, and a right password gives its client address its try back.
TEST_F(AccountServiceTest, SignInCountsAreSharedThroughTheStore)
{
    SignUp();
    AccountService other(*mStore, Options());
    const auto signIn = [](AccountService& service, const char* password) {
        return service.Handle("PUT", AccountService::SIGNIN_PATH, Login("taro@example.com", password).dump(), "10.0.0.1")
            .status;
    };
    // Even rounds go to mService and odd ones to the other, about half the free failures each.
    // Counts kept in memory would still allow the next try.
    for (int i = 0; i < SignInThrottle::ACCOUNT_POLICY.freeFailures; ++i)
        EXPECT_EQ(signIn(i % 2 ? other : mService, "wrong-pass"), 422) << i;
    EXPECT_EQ(signIn(other, "password1"), 429);
    EXPECT_EQ(signIn(mService, "password1"), 429);
    Clock::Advance(1.01);
    EXPECT_EQ(signIn(other, "password1"), 200);
    // Many right sign-ins from one address never add up to a refusal.
    for (int i = 0; i < SignInThrottle::CLIENT_POLICY.freeFailures + 5; ++i)
        ASSERT_EQ(signIn(i % 2 ? other : mService, "password1"), 200) << i;
}

// Builds its own service over the fixture's store, since the limit has to be small enough to reach
// with a few sign-ups.
TEST_F(AccountServiceTest, SignUpsArePerAddressLimitedInEachWindow)
{
    ServiceOptions options = Options();
    options.signUpsPerAddress = 3;
    AccountService service(*mStore, options);
    // Numbers the addresses so that sign-ups do not collide; a duplicate would be answered 422 and
    // hide the limit.
    int next = 0;
    const auto signUp = [&](const char* client, std::string mail = "") {
        if (mail.empty())
            mail = "user" + std::to_string(next++) + "@example.com";
        return service.Handle("PUT", AccountService::SIGNUP_PATH, SignUpBody(mail).dump(), client);
    };
    // Refused sign-ups cost no hash and are not counted.
    EXPECT_EQ(signUp("10.0.0.1", "not-an-address").status, 422);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signUp("10.0.0.1").status, 200) << i;
    // Equal counter values before and after show that the limit is applied before the password is
    // hashed.
    const uint64_t hashedBefore = Secrets::HashedIterations();
    const Reply refused = signUp("10.0.0.1");
    EXPECT_EQ(refused.status, 429) << refused.body;
    EXPECT_TRUE(nlohmann::json::accept(refused.body));
    EXPECT_EQ(Secrets::HashedIterations(), hashedBefore);
    ASSERT_EQ(refused.headers.size(), 1U);
    // The clock has not moved since the first counted sign-up, so the whole window of 600 seconds
    // is still left.
    EXPECT_EQ(refused.headers[0], (std::pair<std::string, std::string>("Retry-After", "600")));
    // Another address is not held back, and the window's end lets the first one in again.
    EXPECT_EQ(signUp("10.0.0.2").status, 200);
    // Halfway through the window the address is still refused. The next step brings the total to
    // 600.5 seconds, just past the end, and the sign-up is accepted.
    Clock::Advance(300);
    EXPECT_EQ(signUp("10.0.0.1").status, 429);
    Clock::Advance(300.5);
    EXPECT_EQ(signUp("10.0.0.1").status, 200);
    // No limit when set to 0.
    options.signUpsPerAddress = 0;
    // Shares the store with the limited service, and five sign-ups from one address go beyond the
    // limit of 3 used before.
    AccountService unlimited(*mStore, options);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(unlimited.Handle("PUT", AccountService::SIGNUP_PATH,
                      SignUpBody("free" + std::to_string(i) + "@example.com").dump(), "10.0.0.3")
                      .status,
            200);
}

// A store that has lost its database: the request is refused as unavailable, to be tried again.
TEST(AccountServiceUnavailableTest, AStoreOutOfReachAnswers503WithRetryAfter)
{
    // A working in-memory store in which only the lookup by address fails, so the request gets as
    // far as that lookup before anything goes wrong.
    class LostStore final : public SqliteAccountStore {
    public:
        LostStore() : SqliteAccountStore(":memory:") { }
        std::optional<Account> FindByMail(std::string_view) override { throw StoreUnavailable("gone"); }
    } store;
    ServiceOptions options;
    options.clientKey = KEY;
    options.pbkdf2Iterations = 1000;
    AccountService service(store, options);
    // The client key is right, because a wrong one would be refused before the store is asked. The
    // credential's value has no part in it, as the lookup throws first.
    const Reply reply = service.Handle("PUT", AccountService::STATUS_PATH,
        nlohmann::ordered_json({ { "client_key", KEY }, { "mail_addr", "a@example.com" }, { "credential", "c" } }).dump());
    EXPECT_EQ(reply.status, 503);
    EXPECT_TRUE(nlohmann::json::accept(reply.body));
    ASSERT_EQ(reply.headers.size(), 1U);
    EXPECT_EQ(reply.headers[0].first, "Retry-After");
}

// Timing would tell which addresses have accounts: a sign-in to an unknown address must do the
// same password hashing as one to a known address. The hashing is counted, so the test does not
// depend on how busy the machine is.
TEST(AccountServiceTimingTest, SignInToAnUnknownAddressCostsWhatOneToAKnownAddressCosts)
{
    const auto store = test::NewTestStore();
    ServiceOptions options;
    options.clientKey = KEY;
    // Differs from the fixture's 1000, so the exact count checked at the end must come from these
    // options.
    options.pbkdf2Iterations = 2000;
    AccountService service(*store, options);
    nlohmann::ordered_json signUp = { { "client_key", KEY }, { "mail_addr", "taro@example.com" },
        { "password", "password1" }, { "name", "Taro" }, { "mac_addr", "" } };
    ASSERT_EQ(service.Handle("PUT", AccountService::SIGNUP_PATH, signUp.dump()).status, 200);
    // Runs one sign-in and returns the iterations it cost. The error is checked as well, to be
    // sure that the two calls really took the two different paths.
    const auto hashedBy = [&](const std::string& mail, const std::string& expectedError) {
        const uint64_t before = Secrets::HashedIterations();
        const Reply reply = service.Handle("PUT", AccountService::SIGNIN_PATH, Login(mail, "wrong-pass").dump());
        EXPECT_EQ(Parse(reply.body)["errors"], nlohmann::json::array({ expectedError }));
        return Secrets::HashedIterations() - before;
    };
    const uint64_t known = hashedBy("taro@example.com", "PASSWORD_INVALID");
    const uint64_t unknown = hashedBy("nobody@example.com", "MAIL_ADDRESS_INVALID");
    // Exactly one hash for the known address. Without this check two equal counts of 0 would pass
    // the comparison that follows.
    EXPECT_EQ(known, 2000u);
    EXPECT_EQ(unknown, known);
}

// The other tests set their own lower cost, so a reduced default would go unnoticed without this
// check.
TEST(AccountServiceDefaultsTest, PasswordsAreHashedWithAtLeast600000Iterations)
{
    EXPECT_GE(ServiceOptions().pbkdf2Iterations, 600000);
}


// The identity endpoints a credential opens.
const std::string_view IDENTIFIED_PATHS[] = { AccountService::STATUS_PATH, AccountService::MOST_RECENT_PATH,
    AccountService::UPLOAD_PATH, AccountService::EXPORT_PATH };

// Two credentials of one account stand for two devices; revoking one must not touch the other.
TEST_F(AccountServiceTest, SignOutRefusesThatCredentialFromThenOnAndKeepsTheOthers)
{
    const std::string phone = SignUp();
    const std::string tablet
        = Parse(Put(AccountService::SIGNIN_PATH, PasswordBody("password1")).body)["credential"];
    const Reply out = Put(AccountService::SIGNOUT_PATH, Identity(phone));
    ASSERT_EQ(out.status, 200) << out.body;
    EXPECT_EQ(Parse(out.body)["result"], true);
    for (const std::string_view path : IDENTIFIED_PATHS) {
        // An identity without any data is a valid upload, which is why the same bare body can be
        // sent to each of the paths.
        EXPECT_EQ(Errors(Put(path, Identity(phone))), std::vector<std::string> { "CREDENTIAL_INVALID" }) << path;
        EXPECT_EQ(Put(path, Identity(tablet)).status, 200) << path;
    }
    // Signing out twice is an error, since the credential is already unknown the second time.
    EXPECT_EQ(Errors(Put(AccountService::SIGNOUT_PATH, Identity(phone))),
        std::vector<std::string> { "CREDENTIAL_INVALID" });
    EXPECT_EQ(Errors(Put(AccountService::SIGNOUT_PATH, Identity(""))), std::vector<std::string> { "CREDENTIAL_INVALID" });
    EXPECT_EQ(mService.Handle("PUT", AccountService::SIGNOUT_PATH, "{").status, 400);
}

// Tests both sides of the limit: with 2 days, an age of 172800 seconds is still valid and 172801
// is not.
TEST_F(AccountServiceTest, CredentialsExpireAfterTheConfiguredDays)
{
    struct Case {
        int days;
        int64_t age; // seconds since sign-up
        bool valid;
    };
    for (const Case c : { Case { 365, 365 * 86400, true }, Case { 365, 365 * 86400 + 1, false },
             Case { 2, 2 * 86400, true }, Case { 2, 2 * 86400 + 1, false }, Case { 1, 3600, true } }) {
        ServiceOptions options = Options();
        options.credentialDays = c.days;
        // A new store each round, because the same address signs up every time and would otherwise
        // be refused as taken.
        const auto store = test::NewTestStore();
        AccountService service(*store, options);
        // Sets the clock back to the start; the previous round left it advanced by its age.
        Clock::SetUnix(1700000000);
        const std::string credential
            = Parse(service.Handle("PUT", AccountService::SIGNUP_PATH, SignUpBody().dump()).body)["credential"];
        Clock::SetUnix(static_cast<double>(1700000000 + c.age));
        for (const std::string_view path : IDENTIFIED_PATHS) {
            const Reply reply = service.Handle("PUT", path, Identity(credential).dump());
            if (c.valid)
                EXPECT_EQ(reply.status, 200) << c.days << " days, age " << c.age << ", " << path;
            else
                EXPECT_EQ(Errors(reply), std::vector<std::string> { "CREDENTIAL_INVALID" })
                    << c.days << " days, age " << c.age << ", " << path;
        }
        // A fresh sign-in works again.
        const Reply again = service.Handle("PUT", AccountService::SIGNIN_PATH, PasswordBody("password1").dump());
        // The account outlives its credentials: the password still signs in, and the new
        // credential's age counts from that moment.
        const std::string fresh = Parse(again.body)["credential"];
        EXPECT_EQ(service.Handle("PUT", AccountService::STATUS_PATH, Identity(fresh).dump()).status, 200);
    }
}

// The sign-up and MAX_CREDENTIALS sign-ins make one credential more than an account may hold, so
// just the oldest has to go.
TEST_F(AccountServiceTest, OnlyTheNewestCredentialsOfAnAccountStayValid)
{
    std::vector<std::string> credentials { SignUp() };
    for (int i = 0; i < AccountStore::MAX_CREDENTIALS; ++i) {
        // One second between issues gives each credential its own time, so it is clear which is
        // the oldest.
        Clock::SetUnix(1700000000 + i + 1);
        credentials.push_back(Parse(Put(AccountService::SIGNIN_PATH, PasswordBody("password1")).body)["credential"]);
    }
    EXPECT_EQ(Errors(Put(AccountService::STATUS_PATH, Identity(credentials.front()))),
        std::vector<std::string> { "CREDENTIAL_INVALID" });
    for (size_t i = 1; i < credentials.size(); ++i)
        EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(credentials[i])).status, 200) << i;
}

// First the refused changes, which must leave the credentials valid, then a successful one, which
// must end them for this account and not for the other.
TEST_F(AccountServiceTest, ChangePasswordRevokesEveryCredentialAndAnswersAFreshOne)
{
    const std::string phone = SignUp();
    const std::string tablet
        = Parse(Put(AccountService::SIGNIN_PATH, PasswordBody("password1")).body)["credential"];
    const std::string other = SignUp("jiro@example.com");

    // A request that must be refused, with the exact errors expected for it.
    struct Refusal {
        nlohmann::ordered_json body;
        std::vector<std::string> errors;
    };
    // A wrong current password and an unacceptable new one have different words. New passwords of
    // 5 and 17 characters are refused, and so is a body without new_password.
    const Refusal refusals[] = {
        { PasswordBody("password2", "password3"), { "PASSWORD_INVALID" } },
        { PasswordBody("password1", "password3", "nobody@example.com"), { "MAIL_ADDRESS_INVALID" } },
        { PasswordBody("password1", "short"), { "NEW_PASSWORD_INVALID" } },
        { PasswordBody("password1", std::string(17, 'x')), { "NEW_PASSWORD_INVALID" } },
        { PasswordBody("password1"), { "NEW_PASSWORD_INVALID" } },
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(Errors(Put(AccountService::CHANGE_PASSWORD_PATH, r.body)), r.errors) << r.body.dump();
    EXPECT_EQ(mService.Handle("PUT", AccountService::CHANGE_PASSWORD_PATH, "[]").status, 400);
    // Nothing changed by the refusals.
    EXPECT_EQ(Put(AccountService::STATUS_PATH, Identity(phone)).status, 200);

    const Reply changed = Put(AccountService::CHANGE_PASSWORD_PATH, PasswordBody("password1", "password3"));
    ASSERT_EQ(changed.status, 200) << changed.body;
    const std::string fresh = Parse(changed.body)["credential"];
    EXPECT_EQ(fresh.size(), 64U);
    // Checks old, new and foreign credentials on every path, so a revocation that also hit the
    // other account would show.
    for (const std::string_view path : IDENTIFIED_PATHS) {
        EXPECT_EQ(Errors(Put(path, Identity(phone))), std::vector<std::string> { "CREDENTIAL_INVALID" }) << path;
        EXPECT_EQ(Errors(Put(path, Identity(tablet))), std::vector<std::string> { "CREDENTIAL_INVALID" }) << path;
        EXPECT_EQ(Put(path, Identity(fresh)).status, 200) << path;
        EXPECT_EQ(Put(path, Identity(other, "jiro@example.com")).status, 200) << path;
    }
    EXPECT_EQ(Errors(Put(AccountService::SIGNIN_PATH, PasswordBody("password1"))),
        std::vector<std::string> { "PASSWORD_INVALID" });
    EXPECT_EQ(Put(AccountService::SIGNIN_PATH, PasswordBody("password3")).status, 200);
}

// Alternates between deletion and password change, so the refusal has to come even when the
// failures are spread over both endpoints.
TEST_F(AccountServiceTest, WrongPasswordsForChangeOrDeletionAreThrottledLikeSignIns)
{
    SignUp();
    int refused = 0;
    // Stops at the first 429; the bound of 20 ends the loop if none ever comes, and the check
    // after it then fails.
    for (int i = 0; i < 20 && refused == 0; ++i) {
        const auto path = i % 2 ? AccountService::CHANGE_PASSWORD_PATH : AccountService::DELETE_ACCOUNT_PATH;
        if (Put(path, PasswordBody("wrong-pass", "password3")).status == 429)
            ++refused;
    }
    EXPECT_EQ(refused, 1);
    // The right password waits too, and the account is still there.
    EXPECT_EQ(Put(AccountService::DELETE_ACCOUNT_PATH, PasswordBody("password1")).status, 429);
    EXPECT_TRUE(mStore->FindByMail("taro@example.com"));
}

// Rows of the account in every table of the file that refers to accounts, found by the file's
// own list of tables (the throttle counts are kept by address, not by account).
std::map<std::string, int> RowsOfAccount(const std::filesystem::path& file, int64_t accountId)
{
    auto db = SqliteDatabase::OpenFile(file);
    std::map<std::string, int> rows;
    const auto tables = db->ExecuteQuery(
        "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND (m.name = 'account' "
        "OR EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE name = 'account_id'))");
    for (const DataRow& row : tables->Rows) {
        // A table name cannot be bound as a parameter, so it is put into the text in quotes; it
        // comes from the database's own schema. The account id is bound.
        const std::string table = std::get<std::string>(row.At(0));
        const std::string column = table == "account" ? "id" : "account_id";
        const auto count
            = db->ExecuteQuery("SELECT COUNT(*) FROM \"" + table + "\" WHERE " + column + " = ?1", { accountId });
        rows[table] = std::get<int32_t>(count->Rows.at(0).At(0));
    }
    return rows;
}

// Two accounts get the same data and one is deleted; the other serves as the measure of what must
// remain.
TEST_F(AccountServiceTest, DeletingAnAccountLeavesNoRowOfItInAnyTable)
{
    test::TempDataDir dir;
    // A real file, because RowsOfAccount opens the database a second time beside the store.
    const auto file = dir / "accounts.db";
    SqliteAccountStore store(file.string());
    AccountService service(store, Options());
    const auto put = [&](std::string_view path, const nlohmann::ordered_json& body) {
        return service.Handle("PUT", path, body.dump());
    };
    // Leaves rows of the account behind in each table that is counted, so that a table forgotten
    // by the deletion shows up as a count above 0.
    const auto uploadFor = [&](const std::string& mail) {
        const std::string credential = Parse(put(AccountService::SIGNUP_PATH, SignUpBody(mail)).body)["credential"];
        auto body = Identity(credential, mail);
        body["profile"] = { { "height", 180 } };
        body["origin_data_set"] = { Origin(1000, 1), Origin(1300, 2) };
        body["sleep_data_set"] = { Sleep(86400, 90000, "01") };
        EXPECT_EQ(put(AccountService::UPLOAD_PATH, body).status, 200);
        return credential;
    };
    const std::string taro = uploadFor("taro@example.com");
    const std::string jiro = uploadFor("jiro@example.com");
    const int64_t taroId = store.FindByMail("taro@example.com")->id;
    const int64_t jiroId = store.FindByMail("jiro@example.com")->id;
    const auto jiroBefore = RowsOfAccount(file, jiroId);
    // The account table and three that refer to it. The fixed number makes this test fail when the
    // schema grows, so that the deletion is looked at as well.
    EXPECT_EQ(jiroBefore.size(), 4U) << "a new table must be added to the deletion";

    EXPECT_EQ(Errors(put(AccountService::DELETE_ACCOUNT_PATH, PasswordBody("password2"))),
        std::vector<std::string> { "PASSWORD_INVALID" });
    EXPECT_EQ(Errors(put(AccountService::DELETE_ACCOUNT_PATH, PasswordBody("password1", {}, "nobody@example.com"))),
        std::vector<std::string> { "MAIL_ADDRESS_INVALID" });
    // Both accounts uploaded the same amounts, so equal counts mean that the two refused deletions
    // removed nothing.
    EXPECT_EQ(RowsOfAccount(file, taroId), jiroBefore);

    // The address is given in other letter case, which must find the same account.
    const Reply deleted = put(AccountService::DELETE_ACCOUNT_PATH, PasswordBody("password1", {}, "TARO@example.com"));
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    for (const auto& [table, rows] : RowsOfAccount(file, taroId))
        EXPECT_EQ(rows, 0) << table;
    EXPECT_EQ(RowsOfAccount(file, jiroId), jiroBefore);
    EXPECT_EQ(Errors(put(AccountService::STATUS_PATH, Identity(taro))), std::vector<std::string> { "CREDENTIAL_INVALID" });
    EXPECT_EQ(Errors(put(AccountService::SIGNIN_PATH, PasswordBody("password1"))),
        std::vector<std::string> { "MAIL_ADDRESS_INVALID" });

    // The address signs up again as a new account without any of the old data.
    const std::string again = Parse(put(AccountService::SIGNUP_PATH, SignUpBody()).body)["credential"];
    EXPECT_EQ(Parse(put(AccountService::MOST_RECENT_PATH, Identity(again)).body).dump(),
        R"({"origin_date_time":0,"sleep_date_time":0})");
    // The old account had height 180; 0 shows that the new one starts with an empty profile.
    EXPECT_EQ(Parse(put(AccountService::STATUS_PATH, Identity(again)).body)["height"], 0);
    EXPECT_EQ(put(AccountService::STATUS_PATH, Identity(jiro, "jiro@example.com")).status, 200);
}

// Compares the export with the very JSON that was uploaded, so a lost, altered or reordered record
// would show.
TEST_F(AccountServiceTest, ExportIsTheProfileAndEveryRecordAsUploadedReadPageByPage)
{
    ServiceOptions options = Options();
    // Small enough that the few records below have to be read in several pages, including a last
    // page that is not full.
    options.exportPageRecords = 2;
    AccountService service(*mStore, options);
    const std::string credential
        = Parse(service.Handle("PUT", AccountService::SIGNUP_PATH, SignUpBody().dump()).body)["credential"];
    const std::string other
        = Parse(service.Handle("PUT", AccountService::SIGNUP_PATH, SignUpBody("jiro@example.com").dump()).body)["credential"];

    // Empty account: the document's shape with empty sets.
    const auto empty = Parse(Drain(service.Handle("PUT", AccountService::EXPORT_PATH, Identity(credential).dump())));
    EXPECT_EQ(empty["origin_data_set"], nlohmann::ordered_json::array());
    EXPECT_EQ(empty["sleep_data_set"], nlohmann::ordered_json::array());

    auto body = Identity(credential);
    body["mac_addr"] = "aa:bb:cc:dd:ee:ff";
    body["profile"] = { { "name", "Taro" }, { "is_man", true }, { "birth_day_year", 1990 }, { "birth_day_month", 4 },
        { "birth_day_day", 1 }, { "height", 172 }, { "weight", 65 }, { "step_aim", 8000 } };
    // Five records over three pages; two nights of one day, told apart by their start.
    body["origin_data_set"] = { Origin(-300, 9), Origin(1000, 1), Origin(1300, 2), Origin(1600, 3), Origin(1900, 4) };
    body["sleep_data_set"] = { Sleep(86400, 90000, "0123"), Sleep(86400, 95000, "45"), Sleep(172800, 180000, "6") };
    ASSERT_EQ(service.Handle("PUT", AccountService::UPLOAD_PATH, body.dump()).status, 200);
    auto otherBody = Identity(other, "jiro@example.com");
    // A record of another account at a time the first account also uses; it would show up if a
    // page were read without regard to the account.
    otherBody["origin_data_set"] = { Origin(1000, 77) };
    ASSERT_EQ(service.Handle("PUT", AccountService::UPLOAD_PATH, otherBody.dump()).status, 200);

    size_t pieces = 0;
    const std::string text
        = Drain(service.Handle("PUT", AccountService::EXPORT_PATH, Identity(credential).dump()), &pieces);
    // Five activity records make pages of 2, 2 and 1, and three nights make 2 and 1: five pages,
    // hence at least five pieces.
    EXPECT_GE(pieces, 5U) << "read a page at a time";
    const auto exported = Parse(text);
    EXPECT_EQ(exported["origin_data_set"], body["origin_data_set"]);
    EXPECT_EQ(exported["sleep_data_set"], body["sleep_data_set"]);
    // Goes through the uploaded keys only, so the exported profile may hold further ones.
    for (const auto& [key, value] : body["profile"].items())
        EXPECT_EQ(exported["profile"][key], value) << key;
    EXPECT_EQ(exported["mail_addr"], "taro@example.com");
    EXPECT_EQ(exported["mac_addr"], "aa:bb:cc:dd:ee:ff");
    // Searches the whole text for these words, so they may not occur even as key names at any
    // depth.
    for (const char* secret : { "password", "credential", "client_key", "password_hash" })
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(text.find(credential), std::string::npos);
}

// The folder can be entered by others, so the protection has to come from the modes of the files
// themselves.
TEST(AccountStoreFileTest, TheDatabaseAndItsLogAreForTheOwnerAloneInAnOpenFolder)
{
    test::TempDataDir dir;
    const auto folder = dir / "open";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // Keeps just the permission bits. If stat fails, the zeroed structure yields 0, which also
    // fails the comparison with 0600.
    const auto mode = [](const std::filesystem::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    const auto file = folder / "accounts.db";
    {
        // The scope matters: the side files are checked while the store is open, as SQLite removes
        // them when the last connection closes, and the store must be closed before the file is
        // reopened.
        SqliteAccountStore store(file.string());
        AccountStore::Account account;
        account.mailAddr = "taro@example.com";
        account.passwordHash = account.passwordSalt = { 1, 2, 3 };
        // Writes something first, so that the write-ahead log and its index exist when their modes
        // are read.
        ASSERT_TRUE(store.CreateAccount(account));
        for (const char* suffix : { "", "-wal", "-shm" })
            EXPECT_EQ(mode(file.string() + suffix), 0600U) << suffix;
    }
    // A file that others could read, left by an older server, is closed to them when opened.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    SqliteAccountStore reopened(file.string());
    EXPECT_EQ(mode(file), 0600U);
    // The contents must survive the change of mode: the file is narrowed, not made anew.
    EXPECT_TRUE(reopened.FindByMail("taro@example.com"));
}

} // namespace
} // namespace nv::account
