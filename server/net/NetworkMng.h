#pragma once

#include "engine/core/Component.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonRecord.h"
#include "server/wire/WireRecords.h"
#include "storage/savedata/SaveData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

class AccountCredential;

// The account server client: sign-up, sign-in, the stored profile, sign-out, the password change
// and the account's deletion. The screens start a request and poll GetResult() each frame; each
// request is a routine that waits for one HTTP request. Also owns the flags of the server's error
// texts, which the uploader shares.
class NetworkMng : public ComponentT<NetworkMng> {
public:
    static constexpr double REQUEST_TIMEOUT_SEC = HttpSettings::REQUEST_TIMEOUT_SEC;
    static constexpr const char* REGISTER_URL = wire::SIGNUP_PATH;
    static constexpr const char* LOGIN_URL = wire::SIGNIN_PATH;
    static constexpr const char* PROFILE_URL = wire::STATUS_PATH;
    static constexpr const char* SIGNOUT_URL = wire::SIGNOUT_PATH;
    static constexpr const char* CHANGE_PASSWORD_URL = wire::CHANGE_PASSWORD_PATH;
    static constexpr const char* DELETE_ACCOUNT_URL = wire::DELETE_ACCOUNT_PATH;

    enum class RESULT {
        ERROR_NETWORK = -1,
        ERROR_HTTP = -2,
        ERROR_SERVER = -3,
        ERROR_UNEXPECTED = -4,
        NONE = 0,
        SUCCESS = 1,
    };

    enum class STATE { IDLE = 0, REGISTER = 1, LOGIN = 2, GET_PROFILE = 3, CHANGE_PASSWORD = 4, DELETE_ACCOUNT = 5 };

    // Bit flags of the error texts of a 422 answer.
    enum SERVER_ERROR : int {
        NO_ERROR = 0,
        CLIENT_KEY_INVALID = 1,
        PASSWORD_INVALID = 2,
        MAC_ADDR_BE_NOT_FOUND = 4,
        MAIL_ADDRESS_INVALID = 8,
        MAIL_ADDRESS_INVALID_FORMAT = 16,
        MAIL_ADDRESS_ALREADY_EXIST = 32,
        MAIL_ADDRESS_INVALID_LENGTH = 64,
        NAME_INVALID = 128,
        NAME_INVALID_LENGTH = 256,
        CREDENTIAL_INVALID = 512,
        NEW_PASSWORD_INVALID = 1024,
    };

    // By flag position: text i is flag 1 << i.
    static constexpr std::array<const char*, 11> SERVER_ERROR_STRINGS = wire::ERROR_TEXTS;

    using RegisterInfo = wire::RegisterInfo;
    using LoginInfo = wire::LoginInfo;
    using CredentialInfo = wire::CredentialInfo;
    using ResultInfo = wire::ResultInfo;

    struct ProfileInfo : wire::ProfileInfo {
        // Name, company, department, sex, birthday, height, weight and step goal; the e-mail
        // address and credential are left alone, and so is every value the answer lacks or
        // holds outside what the profile pages offer (an empty name, a 0).
        void ToSaveDataProfile(SaveData::Profile& profile) const;
    };

    void Register(const std::string& mailAddr, const std::string& password, const std::string& name,
        const std::string& macAddr);
    void Login(const std::string& mailAddr, const std::string& password);
    // False, doing nothing, while another request runs.
    bool StartLoadProfile();
    // Revokes the stored credential on the server, in the background: no result to poll, and a
    // failure only logged, so that a logout never waits for the server.
    void SignOut();
    // A new password for the stored account; on success the fresh credential replaces the
    // stored one (every other credential of the account is revoked by the server).
    void ChangePassword(const std::string& password, const std::string& newPassword);
    // Deletes the stored account and everything the server holds of it; the phone's own data
    // is the caller's to remove.
    void DeleteAccount(const std::string& password);

    // Called with the address of a successful sign-up or sign-in just before its identity is
    // stored, while the phone still holds the data of whoever used it before.
    std::function<void(const std::string& mailAddr)> BeforeAccountStored;
    // The signed-in account's credential, handed by the composition root: a sign-up or sign-in
    // stores the new one there, requests for the account send it, a sign-out or a deletion
    // forgets it. Without it no account can be kept.
    AccountCredential* CredentialRef = nullptr;

    RESULT GetResult() const { return mResult; }
    int64_t GetResponseCode() const { return mResponseCode; }
    int GetServerError() const { return mServerError; }
    const ProfileInfo& GetProfileInfo() const { return mProfileInfo; }
    STATE GetState() const { return mState; }

    static int ConvertToServerError(const std::vector<std::string>& errors);
    static std::string ConvertToServerErrorString(int error);

    // The configured client key, decrypted at every call. Throws nv::CipherError when the
    // configured cipher text cannot be decrypted.
    static std::string GetClientKey();

    // Helpers shared with the uploader.

    // Starts a PUT of `body` to the base address + `path` on the shared HTTP client.
    static HttpRequest Send(const char* path, std::string body);
    // True once the request has finished; advances the shared client (one call per frame).
    static bool Poll(const HttpRequest& request);
    // Sends as Send() does into `request` and waits until it has finished: in a later frame at
    // the earliest, however fast the server is. Await it at once (`request` must outlive it).
    static Routine Exchange(const char* path, std::string body, HttpRequest& request);
    // An HTTP answer with status 200.
    static bool IsSuccess(const HttpResponse& response);
    // The failure evaluation of any answer other than 200: sets the result and, for 422, the
    // flags of its errors.
    static RESULT EvaluateFailure(const HttpResponse& response, int& serverError);
    // `body` fit for the debug log: the values of "password", "credential" and "client_key" are
    // left out of a JSON body, and each of `secrets` is masked in any other text.
    static std::string ForLog(std::string_view body, std::initializer_list<std::string_view> secrets = {});

private:
    void BeginRequest(STATE state);
    // The client key for a request; none when it cannot be decrypted (logged), and the request
    // then ends at once instead of leaving the state stuck.
    std::optional<std::string> ClientKeyOrEnd();
    void Launch(Routine routine);
    Routine RegisterRoutine(std::string mailAddr, std::string password, std::string name, std::string macAddr);
    Routine LoginRoutine(std::string mailAddr, std::string password);
    Routine ProfileRoutine();
    Routine SignOutRoutine(std::string mailAddr, std::string credential);
    Routine ChangePasswordRoutine(std::string mailAddr, std::string password, std::string newPassword);
    Routine DeleteAccountRoutine(std::string mailAddr, std::string password);
    // Evaluates a sign-up or sign-in answer; `name` is stored only for sign-up.
    void FinishAccountRequest(const HttpResponse& response, const std::string& mailAddr, const std::string* name,
        std::initializer_list<std::string_view> secrets, const char* completed);

    RESULT mResult = RESULT::NONE;
    int64_t mResponseCode = 0;
    STATE mState = STATE::IDLE;
    ProfileInfo mProfileInfo;
    int mServerError = 0;
};

} // namespace nv
