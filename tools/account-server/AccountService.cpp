/*
 * Answers the account requests: it turns a method, path and body into a Reply, and keeps accounts,
 * credentials and uploads in an AccountStore. Handle checks path, method and size, then passes the
 * body to one handler per path. Sign-in, password change and account deletion prove themselves
 * with the password through WithPassword; the other requests on an existing account present a
 * credential, which Authenticate checks against the hashes in the store. Refusals a client can act
 * on are 422 with a list of error codes, while malformed, throttled or failed requests get another
 * status and a plain message. An export leaves as a stream that reads the store after Handle has
 * returned.
 */
#include "tools/account-server/AccountService.h"

#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace nv::account {
namespace {

// The stream member stays empty, which is how AccountServer knows to send the body as it is.
Reply JsonReply(int status, std::string body) { return Reply { status, std::move(body), {}, {} }; }

// For failures of the request itself. Refusals with error codes go through Rejected, whose body
// has the shape of a ResultInfo instead.
Reply Problem(int status, std::string_view message)
{
    nlohmann::ordered_json body = { { "error", message } };
    return JsonReply(status, body.dump());
}

Reply Rejected(std::vector<std::string> errors)
{
    ResultInfo result;
    result.result = false;
    result.errors = std::move(errors);
    return JsonReply(422, Json::Write(result));
}

// The credential is the token in clear, on its way to the client. Handlers that issue none pass an
// empty string.
Reply Accepted(std::string credential)
{
    ResultInfo result;
    result.result = true;
    result.credential = std::move(credential);
    return JsonReply(200, Json::Write(result));
}

// Reads a body as a record; a body that is not JSON, not an object or of the wrong types is
// malformed.
template <class R>
std::optional<R> ReadBody(std::string_view body)
{
    return Json::Read<R>(body);
}

// The paths Handle lets through. A path added here also needs its own branch in Handle, because
// whatever matches no branch there is taken for an upload.
constexpr std::array PATHS = { AccountService::SIGNUP_PATH, AccountService::SIGNIN_PATH,
    AccountService::STATUS_PATH, AccountService::MOST_RECENT_PATH, AccountService::UPLOAD_PATH,
    AccountService::SIGNOUT_PATH, AccountService::CHANGE_PASSWORD_PATH, AccountService::DELETE_ACCOUNT_PATH,
    AccountService::EXPORT_PATH };

// Counts characters, not bytes, with both limits included, so a password of accented letters is
// not refused for its longer encoding.
bool IsPasswordLengthValid(std::string_view password)
{
    const size_t length = AccountService::CharCount(password);
    return length >= AccountService::PASSWORD_MIN_LENGTH && length <= AccountService::PASSWORD_MAX_LENGTH;
}

// Writes the account's profile and then its records page by page, one piece per call, so that
// no more than a page is held however many records the account has.
class ExportWriter {
public:
    // Copies what it needs of the account, because the writer is called after the handler's
    // Account is gone. The store is held by reference and must outlive the whole export.
    ExportWriter(AccountStore& store, const AccountStore::Account& account, size_t pageRecords)
        : mStore(store)
        , mAccountId(account.id)
        , mMailAddr(account.mailAddr)
        , mMacAddr(account.macAddr)
        , mProfile(account.profile)
        , mPageRecords(std::max<size_t>(1, pageRecords))
    {
    }

    // Appends the next piece to `out` and returns whether another call is needed. The pieces form
    // valid JSON only when joined in order up to the call that returns false. Calls after that
    // append nothing and return false again.
    bool operator()(std::string& out)
    {
        switch (mPhase) {
        case PHASE::HEAD:
            // The head opens the object and the first array; the later phases close them.
            out += "{\"mail_addr\":";
            json_detail::AppendString(out, mMailAddr);
            out += ",\"mac_addr\":";
            json_detail::AppendString(out, mMacAddr);
            out += ",\"profile\":";
            json_detail::WriteRecord(out, mProfile);
            out += ",\"origin_data_set\":[";
            mPhase = PHASE::ORIGIN;
            return true;
        case PHASE::ORIGIN: {
            // Each page is asked for by the key of the last record written, not by a count of
            // records to skip, so records added or removed between two calls do not shift the
            // following pages.
            const auto page = mStore.OriginRecordsAfter(mAccountId, mOriginAfter, mPageRecords);
            for (const OriginData& record : page) {
                // The flag lives across calls, so the comma between the last record of one page
                // and the first of the next is written too.
                if (mAnyWritten)
                    out += ',';
                json_detail::WriteRecord(out, record);
                mAnyWritten = true;
            }
            // An empty page has no last record to take the key from.
            if (!page.empty())
                mOriginAfter = page.back().date_time;
            // A page shorter than asked for is the last. With pages of 2, five records come as 2,
            // 2 and 1, and the third call closes the array; four records come as 2, 2 and 0, and
            // the empty page closes it.
            if (page.size() < mPageRecords) {
                out += "],\"sleep_data_set\":[";
                // The second array starts afresh; with the flag still set its first record would
                // follow a comma.
                mAnyWritten = false;
                mPhase = PHASE::SLEEP;
            }
            return true;
        }
        case PHASE::SLEEP: {
            const auto page = mStore.SleepRecordsAfter(mAccountId, mSleepAfterDate, mSleepAfterDown, mPageRecords);
            for (const SleepData& record : page) {
                if (mAnyWritten)
                    out += ',';
                json_detail::WriteRecord(out, record);
                mAnyWritten = true;
            }
            // Sleep records are paged by date and sleep_down together, so several records of one
            // date are not skipped when a page ends between them. Both halves must come from the
            // same record.
            if (!page.empty()) {
                mSleepAfterDate = page.back().date;
                mSleepAfterDown = page.back().sleep_down;
            }
            if (page.size() < mPageRecords) {
                out += "]}";
                mPhase = PHASE::DONE;
                // The closing piece is in `out` although the result is false, so the caller must
                // send it before it ends the body, as AccountServer does.
                return false;
            }
            return true;
        }
        case PHASE::DONE:
            return false;
        }
        return false;
    }

private:
    enum class PHASE { HEAD, ORIGIN, SLEEP, DONE };

    AccountStore& mStore;
    int64_t mAccountId;
    std::string mMailAddr;
    std::string mMacAddr;
    ProfileInfo mProfile;
    // At least 1. With 0 no page could be shorter than asked for, and the export would never leave
    // its first array.
    size_t mPageRecords;
    PHASE mPhase = PHASE::HEAD;
    bool mAnyWritten = false;
    // Keys start below any stored one, so the first page starts at the oldest record.
    int64_t mOriginAfter = INT64_MIN;
    int64_t mSleepAfterDate = INT64_MIN;
    int64_t mSleepAfterDown = INT64_MIN;
};

// The profile fields the upload's body names; JSON null counts as absent, as the reader has it.
ProfileUpdate UploadedProfile(const nlohmann::ordered_json& body, const AllDataSet& request)
{
    // Also false when `object` is not a JSON object, so a profile of another type names no fields.
    const auto has = [](const nlohmann::ordered_json& object, const char* key) {
        if (!object.is_object())
            return false;
        const auto it = object.find(key);
        return it != object.end() && !it->is_null();
    };
    // Fields left unset here are those the body did not name. The record alone cannot tell them
    // apart, since a missing field and one sent with its default value read the same.
    ProfileUpdate update;
    if (has(body, "mac_addr"))
        update.macAddr = request.mac_addr;
    if (!has(body, "profile"))
        return update;
    // The lookup is on a const value, where nlohmann's operator[] requires the key to exist; the
    // check above ensures it.
    const nlohmann::ordered_json& json = body["profile"];
    const UploadProfile& p = request.profile;
    // Presence comes from the JSON and the value from the typed record. For a profile of
    // {"height":170,"name":null} the height is set to 170, and the name and the rest stay unset.
    const auto take = [&](auto& field, const char* key, const auto& value) {
        if (has(json, key))
            field = value;
    };
    take(update.name, "name", p.name);
    take(update.isMan, "is_man", p.is_man);
    take(update.birthDayYear, "birth_day_year", p.birth_day_year);
    take(update.birthDayMonth, "birth_day_month", p.birth_day_month);
    take(update.birthDayDay, "birth_day_day", p.birth_day_day);
    take(update.height, "height", p.height);
    take(update.weight, "weight", p.weight);
    take(update.stepAim, "step_aim", p.step_aim);
    return update;
}

} // namespace

// The store must outlive the service, which is why AccountServer::CloseStore drops the service
// first. The sign-up limits are read from mOptions because the parameter has been moved from.
AccountService::AccountService(AccountStore& store, ServiceOptions options)
    : mStore(store)
    , mOptions(std::move(options))
    , mThrottle(store)
    , mSignUps(store, mOptions.signUpsPerAddress, mOptions.signUpWindowSec)
    , mDummySalt(Secrets::RandomBytes(Secrets::SALT_BYTES))
    , mDummyHash(Secrets::HASH_BYTES, 0)
{
}

// The HTTP server takes one limit for all paths, so it gets the larger of the two; Handle then
// applies the limit of the path.
size_t AccountService::MaxBodyBytes(const ServiceOptions& options)
{
    return std::max(options.maxAccountBodyBytes, options.maxUploadBodyBytes);
}

// Counts the bytes that do not continue a UTF-8 character, that is, those not of the form
// 10xxxxxx. "é" is C3 A9: C3 counts and A9 does not, which gives 1. The encoding is not validated.
size_t AccountService::CharCount(std::string_view utf8)
{
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(),
        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A check of form alone, stricter than the mail standards: quoted local parts and domains without
// a dot are refused. The caller checks the total length.
bool AccountService::IsMailFormatValid(std::string_view mail)
{
    // Exactly one @ is accepted. The limit of 64 on the local part is in bytes, unlike the limits
    // that go through CharCount.
    const size_t at = mail.find('@');
    if (at == std::string_view::npos || mail.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view local = mail.substr(0, at);
    const std::string_view domain = mail.substr(at + 1);
    if (local.empty() || local.size() > 64 || domain.empty())
        return false;
    for (char ch : mail) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // fail the comparison with 0x20. As it is, non-ASCII characters pass.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || std::string_view("()<>[]:;,\\\"").find(ch) != std::string_view::npos)
            return false;
    }
    // front() and back() need a non-empty part, which the checks above have made sure of.
    const auto dotsOk = [](std::string_view part) {
        return part.front() != '.' && part.back() != '.' && part.find("..") == std::string_view::npos;
    };
    if (!dotsOk(local) || !dotsOk(domain))
        return false;
    // A domain needs a dot and no label may start or end with a hyphen.
    if (domain.find('.') == std::string_view::npos)
        return false;
    // Walks the labels between the dots. For "mail.example", 12 bytes long, it takes 0 to 4, then
    // 5 to 12; start becomes 13 and the loop ends.
    size_t start = 0;
    while (start <= domain.size()) {
        size_t end = domain.find('.', start);
        if (end == std::string_view::npos)
            end = domain.size();
        const std::string_view label = domain.substr(start, end - start);
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        start = end + 1;
    }
    return true;
}

// A service with no client key configured refuses every request instead of accepting an empty key.
// The constant-time comparison keeps the duration from telling how much of a guess was right.
bool AccountService::IsClientKeyValid(std::string_view clientKey) const
{
    return !mOptions.clientKey.empty() && Secrets::ConstantTimeEquals(clientKey, mOptions.clientKey);
}

Reply AccountService::Handle(std::string_view method, std::string_view path, std::string_view body,
    std::string_view clientAddr)
{
    // The path is judged before the method, so an unknown path gets 404 whatever the method.
    if (std::find(PATHS.begin(), PATHS.end(), path) == PATHS.end())
        return Problem(404, "unknown path");
    if (method != "PUT") {
        Reply reply = Problem(405, "method not allowed");
        reply.headers.emplace_back("Allow", "PUT");
        return reply;
    }
    // Bodies that carry no records are held to their own limit here, since the server's limit is
    // the larger of the two.
    const size_t limit = path == UPLOAD_PATH ? mOptions.maxUploadBodyBytes : mOptions.maxAccountBodyBytes;
    if (body.size() > limit)
        return Problem(413, "body too large");
    // Covers the work done before the reply is returned. Later pages of an export are read outside
    // it, and AccountServer ends the connection if one of them fails.
    try {
        if (path == SIGNUP_PATH)
            return SignUp(body, clientAddr);
        if (path == SIGNIN_PATH)
            return SignIn(body, clientAddr);
        if (path == STATUS_PATH)
            return Status(body);
        if (path == MOST_RECENT_PATH)
            return MostRecent(body);
        if (path == SIGNOUT_PATH)
            return SignOut(body);
        if (path == CHANGE_PASSWORD_PATH)
            return ChangePassword(body, clientAddr);
        if (path == DELETE_ACCOUNT_PATH)
            return DeleteAccount(body, clientAddr);
        if (path == EXPORT_PATH)
            return Export(body);
        // The upload path is the one left: PATHS has nine entries and the branches above take
        // eight.
        return Upload(body);
    } catch (const StoreUnavailable&) {
        // Nothing of the request was kept; the client's next try may reach the database again.
        Reply reply = Problem(503, "the database is unavailable, try again later");
        reply.headers.emplace_back("Retry-After", "1");
        return reply;
    } catch (const std::exception&) {
        // No detail to the client: it could reveal the schema.
        return Problem(500, "internal error");
    }
}

Reply AccountService::SignUp(std::string_view body, std::string_view clientAddr)
{
    const auto request = ReadBody<RegisterInfo>(body);
    if (!request)
        return Problem(400, "malformed JSON");
    // A wrong client key is answered alone, before any field is looked at or the store is asked.
    if (!IsClientKeyValid(request->client_key))
        return Rejected({ wire::error::CLIENT_KEY_INVALID });

    // The field checks collect their errors instead of stopping at the first, so one answer names
    // everything to correct. The store is asked about the address only when its length and format
    // are valid.
    std::vector<std::string> errors;
    bool mailOk = false;
    if (CharCount(request->mail_addr) > MAIL_ADDR_MAX_LENGTH)
        errors.emplace_back(wire::error::MAIL_ADDRESS_INVALID_LENGTH);
    else if (!IsMailFormatValid(request->mail_addr))
        errors.emplace_back(wire::error::MAIL_ADDRESS_INVALID_FORMAT);
    else
        mailOk = true;
    if (!IsPasswordLengthValid(request->password))
        errors.emplace_back(wire::error::PASSWORD_INVALID);
    if (request->name.empty())
        errors.emplace_back(wire::error::NAME_INVALID);
    else if (CharCount(request->name) > NAME_MAX_LENGTH)
        errors.emplace_back(wire::error::NAME_INVALID_LENGTH);
    // The address is optional at sign-up; when given, it must have the exact length.
    if (!request->mac_addr.empty() && CharCount(request->mac_addr) != MAC_ADDR_LENGTH)
        errors.emplace_back(wire::error::MAC_ADDR_BE_NOT_FOUND);
    if (mailOk && mStore.FindByMail(request->mail_addr))
        errors.emplace_back(wire::error::MAIL_ADDRESS_ALREADY_EXIST);
    if (!errors.empty())
        return Rejected(std::move(errors));
    // Counted before the hash, so that a flood from one address costs it little.
    if (const double wait = mSignUps.TryTake(clientAddr, Clock::UnixNow()); wait > 0) {
        // The wait is in seconds and is rounded up: 0.2 becomes 1 and 89.3 becomes 90, so the
        // header never says 0 and a client that obeys it does not come back too early. Sign-ups
        // refused for their fields have returned before this and do not count.
        Reply reply = Problem(429, "too many sign-ups from this address, try again later");
        reply.headers.emplace_back("Retry-After", std::to_string(static_cast<int64_t>(std::ceil(wait))));
        return reply;
    }

    AccountStore::Account account;
    account.mailAddr = request->mail_addr;
    account.passwordSalt = Secrets::RandomBytes(Secrets::SALT_BYTES);
    // The cost is stored with the account, so raising the option later does not lock out passwords
    // hashed with the old one.
    account.passwordIterations = mOptions.pbkdf2Iterations;
    account.passwordHash = Secrets::HashPassword(request->password, account.passwordSalt, account.passwordIterations);
    account.macAddr = request->mac_addr;
    account.profile.name = request->name;
    // Another sign-up of the same address may have won the race while the hash was computed.
    const auto id = mStore.CreateAccount(account);
    // No id means the address was taken in the meantime; the answer is the same as that of the
    // earlier lookup.
    if (!id)
        return Rejected({ wire::error::MAIL_ADDRESS_ALREADY_EXIST });
    return Accepted(IssueCredential(*id));
}

// The store receives only the hash of the token and the issue time in whole seconds. The returned
// string is the one place the token exists in clear, so it must reach the client in this reply.
std::string AccountService::IssueCredential(int64_t accountId)
{
    const std::string token = Secrets::NewToken();
    mStore.AddCredential(accountId, Secrets::HashToken(token), static_cast<int64_t>(std::floor(Clock::UnixNow())));
    return token;
}

// Credentials are stored with their time of issue, not an expiry, so a changed lifetime applies to
// those already issued. A setting below one day counts as one.
int64_t AccountService::CredentialsIssuedAfter() const
{
    // Widened before multiplying: 36500 days are 3,153,600,000 seconds, more than a 32-bit int
    // holds. The 365 days of the default give 31,536,000.
    const int64_t lifetime = static_cast<int64_t>(std::max(1, mOptions.credentialDays)) * 86400;
    return static_cast<int64_t>(std::floor(Clock::UnixNow())) - lifetime;
}

Reply AccountService::SignIn(std::string_view body, std::string_view clientAddr)
{
    const auto request = ReadBody<LoginInfo>(body);
    if (!request)
        return Problem(400, "malformed JSON");
    return WithPassword(*request, clientAddr,
        [this](const AccountStore::Account& account) { return Accepted(IssueCredential(account.id)); });
}

// The common path of the requests that prove themselves with a password; `then` runs only after
// the password has matched. They share one throttle, so changing a password or deleting an account
// gives no extra guesses beyond those of sign-in.
Reply AccountService::WithPassword(const LoginInfo& login, std::string_view clientAddr,
    const std::function<Reply(const AccountStore::Account&)>& then)
{
    if (!IsClientKeyValid(login.client_key))
        return Rejected({ wire::error::CLIENT_KEY_INVALID });
    const double now = Clock::UnixNow();
    // Refused before any hashing, whether or not the address has an account. The client shows
    // a status other than 200 and 422 as an HTTP error with its number and keeps its sign-in.
    if (const double wait = mThrottle.TryTake(login.mail_addr, clientAddr, now); wait > 0) {
        Reply reply = Problem(429, "too many failed sign-ins, try again later");
        reply.headers.emplace_back("Retry-After", std::to_string(static_cast<int64_t>(std::ceil(wait))));
        return reply;
    }
    const auto account = mStore.FindByMail(login.mail_addr);
    if (!account) {
        // The result is not used. The call makes an unknown address cost a password hash too, at
        // the iterations set for new accounts.
        Secrets::VerifyPassword(login.password, mDummySalt, mOptions.pbkdf2Iterations, mDummyHash);
        return Rejected({ wire::error::MAIL_ADDRESS_INVALID });
    }
    if (!Secrets::VerifyPassword(login.password, account->passwordSalt, account->passwordIterations,
            account->passwordHash))
        return Rejected({ wire::error::PASSWORD_INVALID });
    // Reported only after a match, with the same time as the TryTake above; refused attempts
    // return earlier and stay counted.
    mThrottle.Succeeded(login.mail_addr, clientAddr, now);
    return then(*account);
}

// Returns the account, or nothing after adding exactly one error, so callers can pass `errors`
// straight to Rejected. On success `errors` is left as it was.
std::optional<AccountStore::Account> AccountService::Authenticate(const CredentialInfo& identity,
    std::vector<std::string>& errors)
{
    if (!IsClientKeyValid(identity.client_key)) {
        errors.emplace_back(wire::error::CLIENT_KEY_INVALID);
        return std::nullopt;
    }
    // An unknown address gets the refusal of a wrong credential: the answer must not tell which
    // addresses have accounts.
    auto account = mStore.FindByMail(identity.mail_addr);
    // The order matters: account->id may be read only once the account is known to exist. An empty
    // credential is refused without asking the store.
    if (!account || identity.credential.empty()
        || !mStore.HasCredential(account->id, Secrets::HashToken(identity.credential), CredentialsIssuedAfter())) {
        errors.emplace_back(wire::error::CREDENTIAL_INVALID);
        return std::nullopt;
    }
    return account;
}

// For requests whose body is just the identity. It turns bad JSON into 400 and a failed identity
// into 422, so `answer` sees only an authenticated account. Upload cannot use it, as its body
// carries more than the identity.
Reply AccountService::AnswerIdentified(std::string_view body,
    const std::function<Reply(const AccountStore::Account&, const CredentialInfo&)>& answer)
{
    const auto request = ReadBody<CredentialInfo>(body);
    if (!request)
        return Problem(400, "malformed JSON");
    std::vector<std::string> errors;
    const auto account = Authenticate(*request, errors);
    if (!account)
        return Rejected(std::move(errors));
    return answer(*account, *request);
}

Reply AccountService::Status(std::string_view body)
{
    // The profile came with the account when it was authenticated, so no second read is needed.
    return AnswerIdentified(body, [](const AccountStore::Account& account, const CredentialInfo&) {
        return JsonReply(200, Json::Write(account.profile));
    });
}

Reply AccountService::MostRecent(std::string_view body)
{
    return AnswerIdentified(body, [this](const AccountStore::Account& account, const CredentialInfo&) {
        return JsonReply(200, Json::Write(mStore.MostRecent(account.id)));
    });
}

Reply AccountService::Upload(std::string_view body)
{
    // Parsed once and used twice: for the typed record, and for UploadedProfile, which needs to
    // see which fields were sent. A syntax error gives a discarded value here, not an exception.
    const nlohmann::ordered_json json = Json::Parse(body);
    const auto request = json.is_discarded() ? std::nullopt : Json::FromValue<AllDataSet>(json);
    if (!request)
        return Problem(400, "malformed JSON");
    std::vector<std::string> errors;
    // The members are filled by position: client key, mail address, credential. All are strings,
    // so a swapped pair would still compile.
    const auto account
        = Authenticate(CredentialInfo { request->client_key, request->mail_addr, request->credential }, errors);
    if (!account)
        return Rejected(std::move(errors));
    if (!request->mac_addr.empty() && CharCount(request->mac_addr) != MAC_ADDR_LENGTH)
        errors.emplace_back(wire::error::MAC_ADDR_BE_NOT_FOUND);
    if (CharCount(request->profile.name) > NAME_MAX_LENGTH)
        errors.emplace_back(wire::error::NAME_INVALID_LENGTH);
    // Everything is checked before the store is touched, so a refused upload leaves no records
    // behind.
    if (!errors.empty())
        return Rejected(std::move(errors));
    mStore.StoreUpload(account->id, request->origin_data_set, request->sleep_data_set, UploadedProfile(json, *request));
    // An empty credential, because none is issued: the client goes on with the one it sent.
    return Accepted("");
}

Reply AccountService::SignOut(std::string_view body)
{
    return AnswerIdentified(body, [this](const AccountStore::Account& account, const CredentialInfo& identity) {
        // Revokes the credential that identified this request, found by its hash, since the store
        // does not hold the token.
        mStore.RevokeCredential(account.id, Secrets::HashToken(identity.credential));
        return Accepted("");
    });
}

Reply AccountService::ChangePassword(std::string_view body, std::string_view clientAddr)
{
    const auto request = ReadBody<wire::ChangePasswordInfo>(body);
    if (!request)
        return Problem(400, "malformed JSON");
    if (!IsClientKeyValid(request->client_key))
        return Rejected({ wire::error::CLIENT_KEY_INVALID });
    // Refused before the password is hashed: a bad new password says nothing about the account.
    if (!IsPasswordLengthValid(request->new_password))
        return Rejected({ wire::error::NEW_PASSWORD_INVALID });
    // The current password is checked here, under the sign-in throttle. The lambda may capture by
    // reference because WithPassword calls it before returning.
    return WithPassword(LoginInfo { request->client_key, request->mail_addr, request->password }, clientAddr,
        [&](const AccountStore::Account& account) {
            // A fresh salt and the iterations configured now, so an account hashed at an older
            // cost moves to the current one with its new password.
            const auto salt = Secrets::RandomBytes(Secrets::SALT_BYTES);
            const auto hash = Secrets::HashPassword(request->new_password, salt, mOptions.pbkdf2Iterations);
            const std::string token = Secrets::NewToken();
            // The new password and the hash of the new credential go to the store in one call; the
            // client receives the token itself and stays signed in with it.
            mStore.ChangePassword(account.id, hash, salt, mOptions.pbkdf2Iterations, Secrets::HashToken(token),
                static_cast<int64_t>(std::floor(Clock::UnixNow())));
            return Accepted(token);
        });
}

Reply AccountService::DeleteAccount(std::string_view body, std::string_view clientAddr)
{
    const auto request = ReadBody<LoginInfo>(body);
    if (!request)
        return Problem(400, "malformed JSON");
    // Asks for the password, not a credential, so holding a signed-in device's token is not enough
    // to delete the account.
    return WithPassword(*request, clientAddr, [this](const AccountStore::Account& account) {
        mStore.DeleteAccount(account.id);
        return Accepted("");
    });
}

Reply AccountService::Export(std::string_view body)
{
    return AnswerIdentified(body, [this](const AccountStore::Account& account, const CredentialInfo&) {
        Reply reply;
        // Nothing is read here beyond the account itself. The records are fetched as AccountServer
        // calls the writer, one page per call, so memory stays bounded by the page size.
        reply.stream = ExportWriter(mStore, account, mOptions.exportPageRecords);
        return reply;
    });
}

} // namespace nv::account
