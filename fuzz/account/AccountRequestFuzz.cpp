// Feeds arbitrary requests to the reference account server's whole request path, validation and
// storage, against a store in memory. The first byte picks the path (low three bits), a method
// other than PUT (bit 3) and whether the request is sent twice (bit 4, so that uploads replace
// what they stored); the rest is the body, in which "$K" stands for the client key, "$M" for the
// address of an existing account and "$C" for its credential, so that inputs get past the
// identity checks. Every answer must be JSON; a 500 (an exception escaping validation) or a
// crash is a finding. Each input starts from a fresh store, so that a finding replays alone.
#include "tools/account-server/AccountService.h"
#include "tools/account-server/SqliteAccountStore.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* KEY = "fuzz-client-key";
constexpr const char* MAIL = "fuzz@example.com";

void Replace(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void Check(const nv::account::Reply& reply)
{
    std::string body = reply.body;
    if (reply.stream) {
        auto stream = reply.stream;
        while (stream(body)) { }
    }
    if (reply.status == 500 || reply.status < 200 || !nlohmann::json::accept(body))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nv::account;
    if (size == 0)
        return 0;
    static constexpr std::array<std::string_view, 16> PATHS = { AccountService::SIGNUP_PATH,
        AccountService::SIGNIN_PATH, AccountService::STATUS_PATH, AccountService::MOST_RECENT_PATH,
        AccountService::UPLOAD_PATH, AccountService::UPLOAD_PATH, "/norvane/other", "/", AccountService::SIGNOUT_PATH,
        AccountService::CHANGE_PASSWORD_PATH, AccountService::DELETE_ACCOUNT_PATH, AccountService::EXPORT_PATH,
        AccountService::EXPORT_PATH, AccountService::UPLOAD_PATH, AccountService::SIGNIN_PATH, "/norvane/" };
    const uint8_t selector = data[0];

    SqliteAccountStore store(":memory:");
    ServiceOptions options;
    options.clientKey = KEY;
    // The cost of a hash is not what is fuzzed here.
    options.pbkdf2Iterations = 1;
    AccountService service(store, options);
    const nlohmann::ordered_json signUp = { { "client_key", KEY }, { "mail_addr", MAIL }, { "password", "password1" },
        { "name", "Fuzz" }, { "mac_addr", "" } };
    const Reply account = service.Handle("PUT", AccountService::SIGNUP_PATH, signUp.dump());
    if (account.status != 200)
        std::abort();
    const std::string credential = nlohmann::json::parse(account.body)["credential"];

    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    Replace(body, "$K", KEY);
    Replace(body, "$M", MAIL);
    Replace(body, "$C", credential);
    const std::string_view path = PATHS[selector & 15];
    const char* method = (selector & 16) ? "POST" : "PUT";
    const int times = (selector & 32) ? 2 : 1;
    for (int i = 0; i < times; ++i)
        Check(service.Handle(method, path, body, "192.0.2.1"));
    // What was stored must read back through the answers.
    const nlohmann::ordered_json identity = { { "client_key", KEY }, { "mail_addr", MAIL }, { "credential", credential } };
    for (std::string_view after : { AccountService::STATUS_PATH, AccountService::MOST_RECENT_PATH }) {
        const Reply reply = service.Handle("PUT", after, identity.dump());
        // Signing out, a new password or the deletion may have ended the credential.
        const bool mayEndRights = path == AccountService::SIGNOUT_PATH || path == AccountService::CHANGE_PASSWORD_PATH
            || path == AccountService::DELETE_ACCOUNT_PATH;
        if (reply.status != 200 && !(mayEndRights && reply.status == 422))
            std::abort();
        Check(reply);
    }
    return 0;
}
