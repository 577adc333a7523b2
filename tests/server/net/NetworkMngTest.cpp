/*
 * Runs the account client against two local HTTPS servers and checks what each request leaves
 * behind: result, response code, error flags, credential and saved profile. A call such as Login
 * or Register starts a request, and WaitNetwork drives it to its end, so results are read after
 * the wait except where a test looks at the running state. UseServer switches the client between
 * the reference server and mScripted, whose answers a test sets per path. The tests on TEST
 * instead of TEST_F need no server and check the copying into the saved profile and the masking of
 * log text on plain values.
 */
#include "tests/server/net/NetTestFixture.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace nv {
namespace {

using RESULT = NetworkMng::RESULT;

class NetworkMngTest : public test::NetFixture { };

// Gives the whole file as one string. A file that cannot be opened gives an empty string and no
// error, so a check that some text is missing needs a second one showing that the file was read.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(NetworkMngTest, SignUpSignInAndStatusAgainstTheReferenceServer)
{
    mNetwork->Register("taro@example.com", "password1", "Taro", "AA:BB:CC:DD:EE:FF");
    // Read before WaitNetwork: the call has set the state, while the result stays NONE until the
    // request ends.
    EXPECT_EQ(mNetwork->GetState(), NetworkMng::STATE::REGISTER);
    EXPECT_EQ(mNetwork->GetResult(), RESULT::NONE);
    WaitNetwork();
    ASSERT_EQ(mNetwork->GetResult(), RESULT::SUCCESS);
    EXPECT_EQ(mNetwork->GetResponseCode(), 200);
    auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->mailAddr, "taro@example.com");
    EXPECT_EQ(profile->name, "Taro");
    const std::string firstCredential = mCredential.Get();
    EXPECT_EQ(firstCredential.size(), 64U);
    // Stored, but only encrypted.
    const std::string stored = ReadFile(mData.Path() / SaveData::PREFERENCES_FILE);
    // The address is kept in clear text. Finding it shows that the file was read, without which
    // the missing credential on the next line would prove nothing.
    EXPECT_NE(stored.find("taro@example.com"), std::string::npos);
    EXPECT_EQ(stored.find(firstCredential), std::string::npos);
    EXPECT_EQ(AccountCredential().Get(), firstCredential) << "read back from its cipher text";

    // A sign-in brings a new credential but no profile data. The changed name marks the local
    // profile, so a sign-in that copied the server's "Taro" over it would be noticed.
    profile->name = "changed locally";
    mNetwork->Login("taro@example.com", "password1");
    WaitNetwork();
    ASSERT_EQ(mNetwork->GetResult(), RESULT::SUCCESS);
    EXPECT_NE(mCredential.Get(), firstCredential);
    EXPECT_EQ(profile->name, "changed locally");

    ASSERT_TRUE(mNetwork->StartLoadProfile());
    WaitNetwork();
    ASSERT_EQ(mNetwork->GetResult(), RESULT::SUCCESS);
    // The loaded answer waits in GetProfileInfo until ToSaveDataProfile copies it into a profile.
    // That copy leaves the mail address alone, as "keep" shows.
    EXPECT_EQ(mNetwork->GetProfileInfo().name, "Taro");
    SaveData::Profile copy;
    copy.mailAddr = "keep";
    mNetwork->GetProfileInfo().ToSaveDataProfile(copy);
    EXPECT_EQ(copy.name, "Taro");
    EXPECT_EQ(copy.mailAddr, "keep");
}

TEST_F(NetworkMngTest, RefusalsOfTheReferenceServerBecomeFlags)
{
    SignUp();
    // Three faults in one request: a short password, an empty name and the address SignUp has
    // taken. The server names them together, and the client joins them into one value with a bit
    // for each.
    mNetwork->Register("taro@example.com", "x", "", "");
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetResult(), RESULT::ERROR_SERVER);
    EXPECT_EQ(mNetwork->GetResponseCode(), 422);
    EXPECT_EQ(mNetwork->GetServerError(),
        NetworkMng::PASSWORD_INVALID | NetworkMng::NAME_INVALID | NetworkMng::MAIL_ADDRESS_ALREADY_EXIST);

    // Taken before the failing sign-in, since a refused one must leave the phone with the
    // credential it had.
    const std::string credential = mCredential.Get();
    mNetwork->Login("taro@example.com", "wrong-password");
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetServerError(), NetworkMng::PASSWORD_INVALID);
    EXPECT_EQ(mCredential.Get(), credential);
}

// Signing out forgets the credential on the phone at once, whether or not the server hears of
// it; a client with nowhere to keep a credential keeps no account rather than half of one.
TEST_F(NetworkMngTest, SignOutForgetsTheCredentialAndWithoutAHolderNoAccountIsStored)
{
    SignUp();
    ASSERT_FALSE(mCredential.Get().empty());
    UseServer("https://127.0.0.1:1", sCerts.caFile, 1); // nobody listens
    mNetwork->SignOut();
    // Checked without WaitNetwork, so forgetting cannot depend on how the sign-out request ends.
    EXPECT_EQ(mCredential.Get(), "");
    EXPECT_EQ(AccountCredential().Get(), "") << "forgotten in storage too";

    UseServer(RealUrl(), sCerts.caFile);
    SaveData::GetProfile()->mailAddr = "before@example.com";
    // The server accepts this sign-in, but with no holder its credential cannot be kept. The
    // result is therefore an error, and the mail address is not replaced either.
    mNetwork->CredentialRef = nullptr;
    mNetwork->Login("taro@example.com", "password1");
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetResult(), RESULT::ERROR_UNEXPECTED);
    EXPECT_EQ(SaveData::GetProfile()->mailAddr, "before@example.com");
    EXPECT_EQ(AccountCredential().Get(), "");
}

TEST_F(NetworkMngTest, ScriptedAnswers)
{
    UseServer(mScripted->BaseUrl(), sCerts.caFile);
    struct Case {
        int status;
        std::string body;
        RESULT result;
        int flags;
    };
    // Status 422 gives ERROR_SERVER even with an unreadable body, the other statuses besides 200
    // give ERROR_HTTP, and 200 is a success only with a credential that is a string. In the first
    // row, 160 is 32 + 128, one bit for each of the two names; 512 is the single bit of
    // CREDENTIAL_INVALID.
    const Case cases[] = {
        { 422, R"({"result":false,"errors":["MAIL_ADDRESS_ALREADY_EXIST","NAME_INVALID"]})", RESULT::ERROR_SERVER, 160 },
        { 422, R"({"errors":["CREDENTIAL_INVALID"]})", RESULT::ERROR_SERVER, 512 },
        { 422, R"({"errors":["SOMETHING_NEW"]})", RESULT::ERROR_SERVER, 0 },
        { 422, "not json", RESULT::ERROR_SERVER, 0 },
        { 500, "oops", RESULT::ERROR_HTTP, 0 },
        { 204, "", RESULT::ERROR_HTTP, 0 },
        { 302, "", RESULT::ERROR_HTTP, 0 },
        { 200, "", RESULT::ERROR_UNEXPECTED, 0 },
        { 200, "not json", RESULT::ERROR_UNEXPECTED, 0 },
        { 200, "[]", RESULT::ERROR_UNEXPECTED, 0 },
        { 200, R"({"credential":5})", RESULT::ERROR_UNEXPECTED, 0 },
        { 200, R"({"result":true})", RESULT::ERROR_UNEXPECTED, 0 },
        { 200, R"({"result":true,"credential":"abc","errors":[]})", RESULT::SUCCESS, 0 },
    };
    for (const Case& c : cases) {
        // Address and credential go back to known values for each row, so what is found afterwards
        // comes from this answer and the rows may stand in any order.
        SaveData::GetProfile()->mailAddr = "before@example.com";
        mCredential.Set("before");
        mScripted->Answer("/norvane/signin", c.status, c.body);
        mNetwork->Login("taro@example.com", "password1");
        WaitNetwork();
        EXPECT_EQ(mNetwork->GetResult(), c.result) << c.status << ' ' << c.body;
        EXPECT_EQ(mNetwork->GetResponseCode(), c.status);
        EXPECT_EQ(mNetwork->GetServerError(), c.flags) << c.body;
        const bool stored = c.result == RESULT::SUCCESS;
        EXPECT_EQ(mCredential.Get(), stored ? "abc" : "before") << c.body;
        EXPECT_EQ(SaveData::GetProfile()->mailAddr, stored ? "taro@example.com" : "before@example.com");
    }
    const auto log = Log();
    // A name the client does not know adds no flag, so GetServerError gives 0 for it and the log
    // line is what tells the name.
    EXPECT_NE(std::find(log.begin(), log.end(), "Unknown error : SOMETHING_NEW"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Http error: 500"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Under 400 http error: 204"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "No credential in result!"), log.end());

    // The name is good but the height is a string where a number belongs, and that one wrong type
    // makes the whole answer ERROR_UNEXPECTED.
    mScripted->Answer("/norvane/status", 200, R"({"name":"N","height":"tall"})");
    ASSERT_TRUE(mNetwork->StartLoadProfile());
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetResult(), RESULT::ERROR_UNEXPECTED);
}

TEST_F(NetworkMngTest, NoAnswerOrAnUntrustedServerIsANetworkError)
{
    UseServer(mScripted->BaseUrl(), sCerts.caFile, 0.5);
    mScripted->Hang("/norvane/signup");
    mNetwork->Register("taro@example.com", "password1", "Taro", "");
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetResult(), RESULT::ERROR_NETWORK);
    // No status ever arrived, so the code is 0 and not one left from an earlier request.
    EXPECT_EQ(mNetwork->GetResponseCode(), 0);

    // The client now checks the server's certificate against another authority. The connection
    // fails before the request is sent, which the server's count of no successful sign-up
    // confirms.
    UseServer(RealUrl(), sOtherCerts.caFile);
    mNetwork->Register("taro@example.com", "password1", "Taro", "");
    WaitNetwork();
    EXPECT_EQ(mNetwork->GetResult(), RESULT::ERROR_NETWORK);
    EXPECT_EQ(ServerCount("PUT /norvane/signup 200", 0), 0);
    const auto log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Netowork error"), log.end());
}

TEST_F(NetworkMngTest, StartLoadProfileIsRefusedWhileARequestRuns)
{
    UseServer(mScripted->BaseUrl(), sCerts.caFile, 0.5);
    mScripted->Hang("/norvane/signin");
    mNetwork->Login("taro@example.com", "password1");
    // The refusal must not disturb the request under way: the state is still LOGIN and the result
    // still NONE.
    EXPECT_FALSE(mNetwork->StartLoadProfile());
    EXPECT_EQ(mNetwork->GetState(), NetworkMng::STATE::LOGIN);
    EXPECT_EQ(mNetwork->GetResult(), RESULT::NONE);
    WaitNetwork();
}

// Tries each limit from both sides: height 50 to 250, weight 25 to 300 kg, step goal 1000 to
// 65000, and birth dates from 1900 on that exist in the calendar. A value outside leaves the
// profile's own in place.
TEST(ServerProfileTest, ValuesOutsideWhatThePagesOfferKeepThePhonesOwn)
{
    // Each answer holds one value; the others are what an account without a profile answers.
    const auto height = [](int v) { return [v](NetworkMng::ProfileInfo& p) { p.height = v; }; };
    const auto weight = [](int v) { return [v](NetworkMng::ProfileInfo& p) { p.weight = v; }; };
    const auto steps = [](int v) { return [v](NetworkMng::ProfileInfo& p) { p.step_aim = v; }; };
    // Sends the sex along with the date, because the two are taken or refused together: with a
    // date of zeros the answer's woman is not copied and the profile stays a man.
    const auto born = [](int y, int m, int d) {
        return [y, m, d](NetworkMng::ProfileInfo& p) {
            p.birth_day_year = y;
            p.birth_day_month = m;
            p.birth_day_day = d;
            p.is_man = false;
        };
    };
    const auto isHeight = [](int v) { return [v](const SaveData::Profile& p) { return p.height == v; }; };
    // The server sends whole kilograms and the profile holds tenths, so an answer of 25 must
    // arrive as 250.
    const auto isWeight = [](int v) { return [v](const SaveData::Profile& p) { return p.weightTenths == v * 10; }; };
    const auto isSteps = [](int v) { return [v](const SaveData::Profile& p) { return p.stepAim == v; }; };
    const auto isBorn = [](int y) { return [y](const SaveData::Profile& p) { return p.birthDayYear == y && !p.isMan; }; };
    const struct {
        const char* what;
        std::function<void(NetworkMng::ProfileInfo&)> answer;
        std::function<bool(const SaveData::Profile&)> copied;
        bool expected;
    } cases[] = {
        { "height 49", height(49), isHeight(49), false }, { "height 50", height(50), isHeight(50), true },
        { "height 250", height(250), isHeight(250), true }, { "height 251", height(251), isHeight(251), false },
        { "height 0", height(0), isHeight(0), false }, { "weight 24", weight(24), isWeight(24), false },
        { "weight 25", weight(25), isWeight(25), true }, { "weight 300", weight(300), isWeight(300), true },
        { "weight 301", weight(301), isWeight(301), false }, { "steps 999", steps(999), isSteps(999), false },
        { "steps 1000", steps(1000), isSteps(1000), true }, { "steps 65000", steps(65000), isSteps(65000), true },
        { "steps 65001", steps(65001), isSteps(65001), false }, { "steps 0", steps(0), isSteps(0), false },
        { "born 0000-00-00", born(0, 0, 0), isBorn(0), false }, { "born 1899-12-31", born(1899, 12, 31), isBorn(1899), false },
        { "born 1900-01-01", born(1900, 1, 1), isBorn(1900), true }, { "born 2023-02-29", born(2023, 2, 29), isBorn(2023), false },
        { "born 2024-02-29", born(2024, 2, 29), isBorn(2024), true }, { "born 1985-13-01", born(1985, 13, 1), isBorn(1985), false },
    };
    for (const auto& c : cases) {
        NetworkMng::ProfileInfo info;
        c.answer(info);
        SaveData::Profile profile;
        profile.name = "Taro";
        // Starting values that are inside the ranges and differ from the answer tried in each row,
        // so a kept value cannot be mistaken for a copied one.
        profile.height = 171;
        profile.weightTenths = 653;
        profile.stepAim = 9000;
        profile.birthDayYear = 1980;
        info.ToSaveDataProfile(profile);
        EXPECT_EQ(c.copied(profile), c.expected) << c.what;
        EXPECT_EQ(profile.name, "Taro") << c.what << ": an empty name is none";
        // A refused value must leave the other fields alone too, so all of them are compared, with
        // isMan at its default of true.
        if (!c.expected) {
            EXPECT_EQ(profile.height == 171 && profile.weightTenths == 653 && profile.stepAim == 9000
                    && profile.birthDayYear == 1980 && profile.isMan,
                true)
                << c.what;
        }
    }
}

TEST(ServerProfileTest, TheServersWholeKilogramsKeepThePhonesTenthsThatRoundToThem)
{
    // The server holds whole kilograms; a sign-in must not wear 65.3 kg down to 65.
    const struct {
        int phoneTenths;
        int serverKg;
        // The phone's tenths stay when they round, half up, to the server's figure: 645 and 653
        // both give 65 and are kept. 644 gives 64, so the server's 65 replaces it as 650.
        int expected;
    } cases[] = { { 653, 65, 653 }, { 645, 65, 645 }, { 644, 65, 650 }, { 653, 66, 660 }, { 700, 70, 700 } };
    for (const auto& c : cases) {
        NetworkMng::ProfileInfo info;
        info.weight = c.serverKg;
        SaveData::Profile profile;
        profile.weightTenths = c.phoneTenths;
        info.ToSaveDataProfile(profile);
        EXPECT_EQ(profile.weightTenths, c.expected) << c.phoneTenths << " on the phone, " << c.serverKg << " on the server";
    }
}

TEST(NetworkMngLogTest, BodiesInTheLogShowNoHealthFigureOrMailAddressUnlessAskedFor)
{
    const std::string body = R"({"client_key":"k","mail_addr":"hanako@example.com","credential":"c",)"
                             R"("profile":{"name":"Hanako","birth_day_year":1985,"birth_day_month":4,)"
                             R"("birth_day_day":12,"height":158,"weight":52,"step_aim":8000}})";
    const std::string masked = NetworkMng::ForLog(body);
    for (const char* value : { "hanako@example.com", "1985", "158", "52" })
        EXPECT_EQ(masked.find(value), std::string::npos) << value << " in " << masked;
    // The shape stays: every key is there.
    for (const char* key : { "mail_addr", "birth_day_year", "birth_day_month", "birth_day_day", "height", "weight" })
        EXPECT_NE(masked.find(std::string("\"") + key + "\":\"***\""), std::string::npos) << key << " in " << masked;
    // Searched with its quotes, since the bare letter k could also turn up inside a key or another
    // word.
    EXPECT_EQ(masked.find("\"k\""), std::string::npos);

    // The switch is static, so it goes back off straight after the call. Left on, it would also
    // change what later tests in this process log.
    DebugLog::SetHealthValues(true);
    const std::string shown = NetworkMng::ForLog(body);
    DebugLog::SetHealthValues(false);
    for (const char* value : { "hanako@example.com", "1985", "158", "52" })
        EXPECT_NE(shown.find(value), std::string::npos) << value << " in " << shown;
    // Even with the switch on, the credential is dropped together with its key, while the health
    // figures and the address come back in full.
    EXPECT_EQ(shown.find("\"credential\""), std::string::npos) << "secrets never";
}

TEST_F(NetworkMngTest, ErrorTexts)
{
    EXPECT_EQ(NetworkMng::ConvertToServerErrorString(160), "MAIL_ADDRESS_ALREADY_EXIST, NAME_INVALID");
    EXPECT_EQ(NetworkMng::ConvertToServerErrorString(512), "CREDENTIAL_INVALID");
    EXPECT_EQ(NetworkMng::ConvertToServerErrorString(0), "");
    EXPECT_EQ(NetworkMng::ConvertToServerError({}), 0);
    // Names are matched with their case, so the lower-case one adds nothing and the result is the
    // 1 of CLIENT_KEY_INVALID alone.
    EXPECT_EQ(NetworkMng::ConvertToServerError({ "credential_invalid", "CLIENT_KEY_INVALID" }), 1);
    // A flag is 1 shifted by the name's place in SERVER_ERROR_STRINGS, so moving or inserting a
    // name there changes the value of each flag behind it.
    for (size_t i = 0; i < NetworkMng::SERVER_ERROR_STRINGS.size(); ++i)
        EXPECT_EQ(NetworkMng::ConvertToServerError({ NetworkMng::SERVER_ERROR_STRINGS[i] }), 1 << i);
}

TEST_F(NetworkMngTest, NoLogLineCarriesAPasswordCredentialOrClientKey)
{
    const std::string password = "Pa55-w0rd!";
    SignUp("hanako@example.com", password);
    const std::string first = mCredential.Get();
    mNetwork->Login("hanako@example.com", password);
    WaitNetwork();
    ASSERT_TRUE(mNetwork->StartLoadProfile());
    WaitNetwork();
    const std::string second = mCredential.Get();
    const std::string key = NetworkMng::GetClientKey();
    const auto log = Log();
    // An empty log would pass the search below without testing anything.
    EXPECT_GT(log.size(), 5U);
    for (const std::string& line : log) {
        for (const std::string& secret : { password, first, second, key, std::string("hanako@example.com") })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    // Client key and password vanish with their keys, while the address keeps its key and shows a
    // mask. Text that is not JSON has no keys to go by, so the caller hands over the values to
    // blank out.
    EXPECT_EQ(NetworkMng::ForLog(R"({"client_key":"k","mail_addr":"m","password":"p"})"), R"({"mail_addr":"***"})");
    EXPECT_EQ(NetworkMng::ForLog("oops secret-value here", { "secret-value" }), "oops *** here");
}

} // namespace
} // namespace nv
