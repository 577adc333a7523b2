#pragma once

#include "tools/account-server/AccountStore.h"
#include "tools/account-server/Secrets.h"
#include "tools/account-server/SignInThrottle.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv::account {

struct ServiceOptions {
    // The key every request must carry in "client_key".
    std::string clientKey;
    int pbkdf2Iterations = Secrets::DEFAULT_PBKDF2_ITERATIONS;
    size_t maxAccountBodyBytes = 64 * 1024;
    // Sign-ups one client address may make in each window; 0 for no limit.
    int signUpsPerAddress = 20;
    double signUpWindowSec = 10 * 60.0;
    size_t maxUploadBodyBytes = 4 * 1024 * 1024;
    // A credential older than this is refused.
    int credentialDays = 365;
    // Records read from the store at a time while an export is written.
    size_t exportPageRecords = 2016;
};

struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // For an answer too large to hold at once: each call appends the next piece of the body to
    // its argument and returns false after the last. Set instead of `body`.
    std::function<bool(std::string&)> stream;
};

// The endpoints of the account server, apart from any transport: a request is a method,
// a path and a body, the answer a status and a JSON body. Thread-safe.
class AccountService {
public:
    static constexpr std::string_view SIGNUP_PATH = wire::SIGNUP_PATH;
    static constexpr std::string_view SIGNIN_PATH = wire::SIGNIN_PATH;
    static constexpr std::string_view STATUS_PATH = wire::STATUS_PATH;
    static constexpr std::string_view MOST_RECENT_PATH = wire::MOST_RECENT_PATH;
    static constexpr std::string_view UPLOAD_PATH = wire::UPLOAD_PATH;
    static constexpr std::string_view SIGNOUT_PATH = wire::SIGNOUT_PATH;
    static constexpr std::string_view CHANGE_PASSWORD_PATH = wire::CHANGE_PASSWORD_PATH;
    static constexpr std::string_view DELETE_ACCOUNT_PATH = wire::DELETE_ACCOUNT_PATH;
    static constexpr std::string_view EXPORT_PATH = wire::EXPORT_PATH;

    static constexpr size_t MAIL_ADDR_MAX_LENGTH = 254;
    static constexpr size_t PASSWORD_MIN_LENGTH = 8;
    static constexpr size_t PASSWORD_MAX_LENGTH = 16;
    static constexpr size_t NAME_MAX_LENGTH = 32;
    static constexpr size_t MAC_ADDR_LENGTH = 17;

    AccountService(AccountStore& store, ServiceOptions options);

    // `clientAddr` is the peer's address, for throttling sign-ins; empty when unknown.
    Reply Handle(std::string_view method, std::string_view path, std::string_view body,
        std::string_view clientAddr = {});

    // Largest body any endpoint takes (for the transport's own limit).
    size_t MaxBodyBytes() const { return MaxBodyBytes(mOptions); }
    static size_t MaxBodyBytes(const ServiceOptions& options);

    // Characters (Unicode code points) of a UTF-8 text.
    static size_t CharCount(std::string_view utf8);
    static bool IsMailFormatValid(std::string_view mailAddr);

private:
    Reply SignUp(std::string_view body, std::string_view clientAddr);
    Reply SignIn(std::string_view body, std::string_view clientAddr);
    Reply Status(std::string_view body);
    Reply MostRecent(std::string_view body);
    Reply Upload(std::string_view body);
    Reply SignOut(std::string_view body);
    Reply ChangePassword(std::string_view body, std::string_view clientAddr);
    Reply DeleteAccount(std::string_view body, std::string_view clientAddr);
    Reply Export(std::string_view body);

    // Checks the client key, the throttle and the password of `login`, then answers what
    // `then` makes of the account.
    Reply WithPassword(const LoginInfo& login, std::string_view clientAddr,
        const std::function<Reply(const AccountStore::Account&)>& then);
    // Unix seconds of the oldest credential still valid.
    int64_t CredentialsIssuedAfter() const;
    std::string IssueCredential(int64_t accountId);

    // The answer to a body that is only an account identity: 400 when it is malformed, the
    // refusal when the identity is not valid, else what `answer` makes of the account.
    Reply AnswerIdentified(std::string_view body,
        const std::function<Reply(const AccountStore::Account&, const CredentialInfo&)>& answer);
    // The account named by an identity, or the errors that refuse it.
    std::optional<AccountStore::Account> Authenticate(const CredentialInfo& identity, std::vector<std::string>& errors);
    bool IsClientKeyValid(std::string_view clientKey) const;

    AccountStore& mStore;
    ServiceOptions mOptions;
    SignInThrottle mThrottle;
    SignUpThrottle mSignUps;
    // A sign-in to an unknown address verifies against these, so that it costs what one to a
    // known address costs.
    std::vector<uint8_t> mDummySalt;
    std::vector<uint8_t> mDummyHash;
};

} // namespace nv::account
