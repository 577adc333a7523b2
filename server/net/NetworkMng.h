#pragma once

#include "engine/core/Component.h"
#include "platform/http/HttpClient.h"
#include "platform/json/JsonRecord.h"
#include "storage/savedata/SaveData.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace nv {

// The account server client: sign-up, sign-in and the stored profile. The screens start a
// request and poll GetResult() each frame; each request is a routine that waits for one HTTP
// request. Also owns the server's error vocabulary, which the uploader shares.
class NetworkMng : public ComponentT<NetworkMng> {
public:
    static constexpr double REQUEST_TIMEOUT_SEC = HttpSettings::REQUEST_TIMEOUT_SEC;
    static constexpr const char* REGISTER_URL = "/norvane/signup";
    static constexpr const char* LOGIN_URL = "/norvane/signin";
    static constexpr const char* PROFILE_URL = "/norvane/status";

    enum class RESULT {
        ERROR_NETWORK = -1,
        ERROR_HTTP = -2,
        ERROR_SERVER = -3,
        ERROR_UNEXPECTED = -4,
        NONE = 0,
        SUCCESS = 1,
    };

    enum class STATE { IDLE = 0, REGISTER = 1, LOGIN = 2, GET_PROFILE = 3 };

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
    };

    // By flag position: text i is flag 1 << i.
    static constexpr std::array<const char*, 10> SERVER_ERROR_STRINGS = { "CLIENT_KEY_INVALID", "PASSWORD_INVALID",
        "MAC_ADDR_BE_NOT_FOUND", "MAIL_ADDRESS_INVALID", "MAIL_ADDRESS_INVALID_FORMAT", "MAIL_ADDRESS_ALREADY_EXIST",
        "MAIL_ADDRESS_INVALID_LENGTH", "NAME_INVALID", "NAME_INVALID_LENGTH", "CREDENTIAL_INVALID" };

    struct RegisterInfo {
        std::string client_key;
        std::string mail_addr;
        std::string password;
        std::string name;
        std::string mac_addr;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("client_key", &RegisterInfo::client_key),
                JsonField("mail_addr", &RegisterInfo::mail_addr), JsonField("password", &RegisterInfo::password),
                JsonField("name", &RegisterInfo::name), JsonField("mac_addr", &RegisterInfo::mac_addr) };
        }
    };

    struct LoginInfo {
        std::string client_key;
        std::string mail_addr;
        std::string password;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("client_key", &LoginInfo::client_key),
                JsonField("mail_addr", &LoginInfo::mail_addr), JsonField("password", &LoginInfo::password) };
        }
    };

    struct CredentialInfo {
        std::string client_key;
        std::string mail_addr;
        std::string credential;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("client_key", &CredentialInfo::client_key),
                JsonField("mail_addr", &CredentialInfo::mail_addr),
                JsonField("credential", &CredentialInfo::credential) };
        }
    };

    struct ResultInfo {
        bool result = false;
        std::string credential;
        std::vector<std::string> errors;
        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("result", &ResultInfo::result),
                JsonField("credential", &ResultInfo::credential), JsonField("errors", &ResultInfo::errors) };
        }
    };

    struct ProfileInfo {
        std::string name;
        std::string company;
        std::string department;
        bool is_man = false;
        int birth_day_year = 0;
        int birth_day_month = 0;
        int birth_day_day = 0;
        int height = 0;
        int weight = 0;
        int step_aim = 0;

        // Name, company, department, sex, birthday, height, weight and step goal; the e-mail
        // address and credential are left alone.
        void ToSaveDataProfile(SaveData::Profile& profile) const;

        static constexpr auto JsonFields()
        {
            return std::tuple { JsonField("name", &ProfileInfo::name), JsonField("company", &ProfileInfo::company),
                JsonField("department", &ProfileInfo::department), JsonField("is_man", &ProfileInfo::is_man),
                JsonField("birth_day_year", &ProfileInfo::birth_day_year),
                JsonField("birth_day_month", &ProfileInfo::birth_day_month),
                JsonField("birth_day_day", &ProfileInfo::birth_day_day), JsonField("height", &ProfileInfo::height),
                JsonField("weight", &ProfileInfo::weight), JsonField("step_aim", &ProfileInfo::step_aim) };
        }
    };

    void Register(const std::string& mailAddr, const std::string& password, const std::string& name,
        const std::string& macAddr);
    void Login(const std::string& mailAddr, const std::string& password);
    // False, doing nothing, while another request runs.
    bool StartLoadProfile();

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
    // The failure evaluation of any answer other than 200: sets the result and, for 422, the
    // flags of its errors.
    static RESULT EvaluateFailure(const HttpResponse& response, int& serverError);
    // `body` fit for the debug log: the values of "password", "credential" and "client_key" are
    // left out of a JSON body, and each of `secrets` is masked in any other text.
    static std::string ForLog(std::string_view body, std::initializer_list<std::string_view> secrets = {});

private:
    void BeginRequest(STATE state);
    void Launch(Routine routine);
    Routine RegisterRoutine(std::string mailAddr, std::string password, std::string name, std::string macAddr);
    Routine LoginRoutine(std::string mailAddr, std::string password);
    Routine ProfileRoutine();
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
