/*
 * Talks to the account server: registration, sign-in, profile, password change, sign-out and
 * account deletion. A public call resets the shared outcome with BeginRequest and launches a
 * routine, which builds a JSON body, waits in Exchange without blocking the frame and sets mResult
 * before it puts mState back to IDLE, so a caller waits for IDLE and then reads the result.
 * Sign-out runs outside this state. The static helpers touch no member, which lets DataUploader
 * send its own requests with them, partly from another thread. Text built from request and
 * response bodies goes through ForLog before it is logged.
 */
#include "server/net/NetworkMng.h"

#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "platform/Format.h"
#include "platform/crypto/Cipher.h"
#include "platform/util/Util.h"
#include "storage/savedata/AccountCredential.h"

#include <string_view>

namespace nv {
namespace {

// Matched by exact key name: a new secret field in a request or answer has to be added here to be
// left out of the log by name.
constexpr std::string_view SECRET_KEYS[] = { "password", "new_password", "credential", "client_key" };
// The mail address and the body figures: logged only with the health values.
constexpr std::string_view HEALTH_KEYS[] = { "mail_addr", "birth_day_year", "birth_day_month", "birth_day_day",
    "height", "weight" };
constexpr const char* MASK = DebugLog::MASK;

// Walks nested objects and arrays, so a key is found at any depth. Secrets are removed together
// with their key, while health fields keep the key and show the mask, so the log still tells that
// they were sent.
void LeaveOutSecrets(nlohmann::ordered_json& json)
{
    if (json.is_object()) {
        for (std::string_view key : SECRET_KEYS)
            json.erase(std::string(key));
        if (!DebugLog::HealthValues())
            for (std::string_view key : HEALTH_KEYS)
                if (const auto it = json.find(std::string(key)); it != json.end())
                    *it = MASK;
        for (auto& [key, value] : json.items())
            LeaveOutSecrets(value);
    } else if (json.is_array()) {
        for (auto& value : json)
            LeaveOutSecrets(value);
    }
}

void Mask(std::string& text, std::string_view secret)
{
    // An empty text is found at every position, so the loop would insert masks instead of
    // replacing anything.
    if (secret.empty())
        return;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), MASK);
}

} // namespace

// Each field is checked on its own, so one unusable value does not hold back the others. For the
// weight, a phone value of 652 tenths counts as 65 kg: a server value of 65 leaves the 652, while
// 70 sets 700. The profile is changed in memory only; saving it is up to the caller.
void NetworkMng::ProfileInfo::ToSaveDataProfile(SaveData::Profile& profile) const
{
    // An account that never uploaded a profile answers zeros (and "woman"): those are no values
    // and keep what the phone has, a new user's defaults at the least.
    using P = SaveData::Profile;
    if (!name.empty())
        profile.name = name;
    profile.company = company;
    profile.department = department;
    if (P::IsBirthdayValid(birth_day_year, birth_day_month, birth_day_day)) {
        // The sex is told apart from the unset default only by a profile that was uploaded.
        profile.isMan = is_man;
        profile.birthDayYear = birth_day_year;
        profile.birthDayMonth = birth_day_month;
        profile.birthDayDay = birth_day_day;
    }
    if (P::IsHeightValid(height))
        profile.height = height;
    // The server holds whole kilograms: the phone's tenths stay when they round to its value.
    if (P::IsWeightValid(weight) && profile.WeightKg() != weight)
        profile.weightTenths = weight * 10;
    if (P::IsStepAimValid(step_aim))
        profile.stepAim = step_aim;
}

// Decrypts anew on each call and can throw CipherError, so a caller inside a routine has to catch
// it, as ClientKeyOrEnd and SignOutRoutine do.
std::string NetworkMng::GetClientKey() { return Util::Decrypt(DeploymentSettings::Get().clientKeyCipher); }

// The position in SERVER_ERROR_STRINGS is the bit number, so the order of that table and the flag
// constants must stay in step. Texts at positions 0 and 2 give 1 | 4 = 5; a repeated text changes
// nothing. Unknown texts are logged and add no bit, so the result can be 0 although the server did
// report errors.
int NetworkMng::ConvertToServerError(const std::vector<std::string>& errors)
{
    int flags = 0;
    for (const std::string& text : errors) {
        bool known = false;
        for (size_t i = 0; i < SERVER_ERROR_STRINGS.size(); ++i) {
            if (text == SERVER_ERROR_STRINGS[i]) {
                flags |= 1 << i;
                known = true;
                break;
            }
        }
        if (!known)
            DebugLog::Log(Format("Unknown error : {0}", text));
    }
    return flags;
}

// The reverse of ConvertToServerError, in table order and not in the order the server used: 5
// gives the texts at positions 0 and 2 joined by a comma, 0 gives an empty string.
std::string NetworkMng::ConvertToServerErrorString(int error)
{
    std::string text;
    for (size_t i = 0; i < SERVER_ERROR_STRINGS.size(); ++i) {
        if ((error & (1 << i)) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += SERVER_ERROR_STRINGS[i];
    }
    return text;
}

// Works in two passes: fields are dropped or masked by key name, then the given secrets are masked
// by value wherever they stand in the text. The second pass also covers bodies that are not JSON,
// where there are no keys to go by.
std::string NetworkMng::ForLog(std::string_view body, std::initializer_list<std::string_view> secrets)
{
    nlohmann::ordered_json json = Json::Parse(body);
    std::string text;
    if (!json.is_discarded() && (json.is_object() || json.is_array())) {
        LeaveOutSecrets(json);
        // The replace handler puts a substitute character in place of invalid UTF-8; with the
        // default handler dump() would throw, and a log line would break the request.
        text = json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else {
        text = std::string(body);
    }
    for (std::string_view secret : secrets)
        Mask(text, secret);
    return text;
}

// Called from the frame thread and from the upload thread, so it must not come to depend on
// members.
HttpRequest NetworkMng::Send(const char* path, std::string body)
{
    std::string url = DeploymentSettings::Get().serverBaseUrl;
    // Trailing slashes are dropped so that the joined address is the same whether or not the
    // configured base ends in one.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return HttpClient::Shared().Put(url + path, std::move(body), { { "Content-Type", "application/json" } });
}

// Drives the shared client only while the answer is outstanding, and asks again afterwards so that
// an answer brought in by this very update is seen in the same frame.
bool NetworkMng::Poll(const HttpRequest& request)
{
    if (!request.IsDone())
        HttpClient::Shared().Update();
    return request.IsDone();
}

// The body is taken by value because it must outlive the caller's expression, while request is a
// reference the caller has to keep alive until the wait is over; the callers hold it as a local of
// their own routine.
Routine NetworkMng::Exchange(const char* path, std::string body, HttpRequest& request)
{
    request = Send(path, std::move(body));
    co_await NextFrame {};
    co_await WaitUntil { [&request] { return Poll(request); } };
}

// Only 200 counts. A 204, for instance, goes on to EvaluateFailure and ends as ERROR_HTTP.
bool NetworkMng::IsSuccess(const HttpResponse& response)
{
    return response.kind == HttpResponse::KIND::HTTP && response.status == 200;
}

// Writes serverError only for a 422 answer with a readable body, so callers set it to 0
// beforehand. A 422 gives ERROR_SERVER, a 404 or 500 gives ERROR_HTTP, and a request that failed
// in transport gives ERROR_NETWORK before any status is looked at.
NetworkMng::RESULT NetworkMng::EvaluateFailure(const HttpResponse& response, int& serverError)
{
    if (response.IsTransportError()) {
        DebugLog::Log("Netowork error");
        return RESULT::ERROR_NETWORK;
    }
    if (response.status >= 400) {
        DebugLog::Log(Format("Response body: {0}", ForLog(response.body)));
        if (response.status == 422) {
            if (const auto info = Json::Read<ResultInfo>(response.body))
                serverError = ConvertToServerError(info->errors);
            return RESULT::ERROR_SERVER;
        }
        DebugLog::Log(Format("Http error: {0}", response.status));
        return RESULT::ERROR_HTTP;
    }
    DebugLog::Log(Format("Under 400 http error: {0}", response.status));
    return RESULT::ERROR_HTTP;
}

void NetworkMng::BeginRequest(STATE state)
{
    mResult = RESULT::NONE;
    mResponseCode = 0;
    mServerError = 0;
    mState = state;
}

// On an empty return the request has already been ended with its result and IDLE, so the routines
// just leave.
std::optional<std::string> NetworkMng::ClientKeyOrEnd()
{
    try {
        return GetClientKey();
    } catch (const CipherError&) {
        DebugLog::Error("The configured client key cannot be decrypted");
        mResult = RESULT::ERROR_UNEXPECTED;
        mState = STATE::IDLE;
        return std::nullopt;
    }
}

// A routine may also have ended within its first step, as it does when the client key fails. The
// checks on mState and mResult keep that outcome from being overwritten.
void NetworkMng::Launch(Routine routine)
{
    // An inactive object runs no routine; end the request rather than leave it running forever.
    if (StartRoutine(std::move(routine)) == 0 && mState != STATE::IDLE && mResult == RESULT::NONE) {
        mResult = RESULT::ERROR_UNEXPECTED;
        mState = STATE::IDLE;
    }
}

void NetworkMng::Register(const std::string& mailAddr, const std::string& password, const std::string& name,
    const std::string& macAddr)
{
    // Has to come before Launch: the routine can end during the launch, and a later reset would
    // wipe its result and leave the state busy.
    BeginRequest(STATE::REGISTER);
    Launch(RegisterRoutine(mailAddr, password, name, macAddr));
}

void NetworkMng::Login(const std::string& mailAddr, const std::string& password)
{
    BeginRequest(STATE::LOGIN);
    Launch(LoginRoutine(mailAddr, password));
}

// Declines while another request is under way and leaves that request's state and result
// untouched; true means only that the request was begun, not that it succeeded.
bool NetworkMng::StartLoadProfile()
{
    if (mState != STATE::IDLE)
        return false;
    BeginRequest(STATE::GET_PROFILE);
    Launch(ProfileRoutine());
    return true;
}

// The parameters are values because the routine outlives the call to Register; references would
// dangle after the first wait.
Routine NetworkMng::RegisterRoutine(std::string mailAddr, std::string password, std::string name, std::string macAddr)
{
    const auto clientKey = ClientKeyOrEnd();
    if (!clientKey)
        co_return;
    const std::string body = Json::Write(RegisterInfo { *clientKey, mailAddr, password, name, macAddr });
    DebugLog::Log(ForLog(body, { password, *clientKey }));
    HttpRequest request;
    co_await Exchange(REGISTER_URL, body, request);
    FinishAccountRequest(request.Response(), mailAddr, &name, { password, *clientKey }, "Register Completed!");
    // Set last: FinishAccountRequest still reads mState, and whoever waits for IDLE expects
    // mResult to be final.
    mState = STATE::IDLE;
}

Routine NetworkMng::LoginRoutine(std::string mailAddr, std::string password)
{
    const auto clientKey = ClientKeyOrEnd();
    if (!clientKey)
        co_return;
    const std::string body = Json::Write(LoginInfo { *clientKey, mailAddr, password });
    DebugLog::Log(ForLog(body, { password, *clientKey }));
    HttpRequest request;
    co_await Exchange(LOGIN_URL, body, request);
    // No name is passed, so the name stored on the phone stays.
    FinishAccountRequest(request.Response(), mailAddr, nullptr, { password, *clientKey }, "Login Completed!");
    mState = STATE::IDLE;
}

// The common end of registration, sign-in and password change: SUCCESS is set only after
// credential and mail address are stored. A null name leaves the stored one alone, and mState is
// left to the calling routine.
void NetworkMng::FinishAccountRequest(const HttpResponse& response, const std::string& mailAddr,
    const std::string* name, std::initializer_list<std::string_view> secrets, const char* completed)
{
    mResponseCode = response.status;
    if (!IsSuccess(response)) {
        mResult = EvaluateFailure(response, mServerError);
        return;
    }
    DebugLog::Log(ForLog(response.body, secrets));
    const auto info = Json::Read<ResultInfo>(response.body);
    // A 200 answer without a credential would leave an account that can never be used.
    if (!info || info->credential.empty()) {
        DebugLog::Error("No credential in result!");
        mResult = RESULT::ERROR_UNEXPECTED;
        return;
    }
    if (!CredentialRef) {
        DebugLog::Error("NetworkMng: nowhere to keep the credential; the account is not stored");
        mResult = RESULT::ERROR_UNEXPECTED;
        return;
    }
    const std::shared_ptr<SaveData::Profile> profile = SaveData::GetProfile();
    // A new credential of the account already stored is no change of account.
    if (BeforeAccountStored && mState != STATE::CHANGE_PASSWORD)
        BeforeAccountStored(mailAddr);
    // The credential first: if the cipher fails, the profile names no account it lacks.
    CredentialRef->Set(info->credential);
    profile->mailAddr = mailAddr;
    if (name)
        profile->name = *name;
    SaveData::SaveProfile();
    DebugLog::Log(completed);
    mResult = RESULT::SUCCESS;
}

Routine NetworkMng::ProfileRoutine()
{
    const auto clientKey = ClientKeyOrEnd();
    if (!clientKey)
        co_return;
    const std::shared_ptr<SaveData::Profile> profile = SaveData::GetProfile();
    // A copy, because it is needed again after the wait to mask the answer in the log, and SignOut
    // may clear the stored credential in between.
    const std::string credential = CredentialRef ? CredentialRef->Get() : std::string();
    const std::string body = Json::Write(CredentialInfo { *clientKey, profile->mailAddr, credential });
    DebugLog::Log(ForLog(body, { credential, *clientKey }));
    HttpRequest request;
    co_await Exchange(PROFILE_URL, body, request);

    const HttpResponse& response = request.Response();
    mResponseCode = response.status;
    if (IsSuccess(response)) {
        DebugLog::Log(ForLog(response.body, { credential, *clientKey }));
        if (const auto info = Json::Read<ProfileInfo>(response.body)) {
            // Replaced only by a readable answer, so a failed load leaves the values of an earlier
            // one. The stored profile is not changed here.
            mProfileInfo = *info;
            DebugLog::Log("Get Profile Completed!");
            mResult = RESULT::SUCCESS;
        } else {
            mResult = RESULT::ERROR_UNEXPECTED;
        }
    } else {
        mResult = EvaluateFailure(response, mServerError);
    }
    mState = STATE::IDLE;
}

void NetworkMng::SignOut()
{
    const auto profile = SaveData::GetProfile();
    if (!CredentialRef || profile->mailAddr.empty() || CredentialRef->Get().empty())
        return;
    // Not a request of mState: it runs beside whatever else is under way. The phone forgets the
    // credential now, whether or not the server hears of it.
    StartRoutine(SignOutRoutine(profile->mailAddr, CredentialRef->Get()));
    // Must follow the start of the routine, which takes its own copy of the credential; cleared
    // first, the request would carry an empty one. The mail address stays in the profile.
    CredentialRef->Clear();
}

// The account is the one in the stored profile. The answer must carry a new credential, since
// FinishAccountRequest treats a 200 without one as an error.
void NetworkMng::ChangePassword(const std::string& password, const std::string& newPassword)
{
    BeginRequest(STATE::CHANGE_PASSWORD);
    Launch(ChangePasswordRoutine(SaveData::GetProfile()->mailAddr, password, newPassword));
}

void NetworkMng::DeleteAccount(const std::string& password)
{
    BeginRequest(STATE::DELETE_ACCOUNT);
    Launch(DeleteAccountRoutine(SaveData::GetProfile()->mailAddr, password));
}

// Catches the key error itself instead of calling ClientKeyOrEnd, which would end whatever request
// mState stands for at that moment. For the same reason the failure flags go into a local.
Routine NetworkMng::SignOutRoutine(std::string mailAddr, std::string credential)
{
    std::optional<std::string> clientKey;
    try {
        clientKey = GetClientKey();
    } catch (const CipherError&) {
        DebugLog::Error("The configured client key cannot be decrypted");
        co_return;
    }
    const std::string body = Json::Write(CredentialInfo { *clientKey, mailAddr, credential });
    HttpRequest request;
    co_await Exchange(SIGNOUT_URL, body, request);
    const HttpResponse& response = request.Response();
    if (IsSuccess(response)) {
        DebugLog::Log("Sign out Completed!");
    } else {
        int ignored = 0;
        EvaluateFailure(response, ignored);
        DebugLog::Warning("Sign out not confirmed by the server; the credential is forgotten on the phone");
    }
}

Routine NetworkMng::ChangePasswordRoutine(std::string mailAddr, std::string password, std::string newPassword)
{
    const auto clientKey = ClientKeyOrEnd();
    if (!clientKey)
        co_return;
    const std::string body = Json::Write(wire::ChangePasswordInfo { *clientKey, mailAddr, password, newPassword });
    HttpRequest request;
    co_await Exchange(CHANGE_PASSWORD_URL, body, request);
    FinishAccountRequest(
        request.Response(), mailAddr, nullptr, { password, newPassword, *clientKey }, "Change Password Completed!");
    // mState has to read CHANGE_PASSWORD until the line above is done, or BeforeAccountStored
    // would be called for an account that did not change.
    mState = STATE::IDLE;
}

// Sends the same body as a sign-in, so the password is asked for again. A 200 is enough, as the
// answer's body is not read; on a failure the stored credential stays and the account remains
// usable.
Routine NetworkMng::DeleteAccountRoutine(std::string mailAddr, std::string password)
{
    const auto clientKey = ClientKeyOrEnd();
    if (!clientKey)
        co_return;
    const std::string body = Json::Write(LoginInfo { *clientKey, mailAddr, password });
    HttpRequest request;
    co_await Exchange(DELETE_ACCOUNT_URL, body, request);
    const HttpResponse& response = request.Response();
    mResponseCode = response.status;
    if (IsSuccess(response)) {
        DebugLog::Log("Delete Account Completed!");
        // The account is gone, and its credential with it.
        if (CredentialRef)
            CredentialRef->Clear();
        mResult = RESULT::SUCCESS;
    } else {
        mResult = EvaluateFailure(response, mServerError);
    }
    mState = STATE::IDLE;
}

} // namespace nv
