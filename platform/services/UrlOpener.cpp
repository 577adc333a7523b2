/*
 * Checks an address and hands it to xdg-open in a child process. Open asks IsOpenable first, then
 * either logs the address when the browser is disabled or calls the current spawner, PosixSpawn
 * unless replaced. PosixSpawn records each child, and ReapChildren collects the finished ones on
 * the next spawn or TakeFailures call, moving failed addresses to gFailures. The lists, the flag
 * and the spawner are shared without a lock, so keep the calls on one thread.
 */
#include "platform/services/UrlOpener.h"

#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "platform/crypto/Hex.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

extern char** environ;

namespace nv {
namespace {

constexpr size_t MAX_URL_LENGTH = 8192;

struct Child {
    pid_t pid;
    std::string url;
};
std::vector<Child> gChildren;
std::vector<std::string> gFailures;
bool gBrowserEnabled = true;

// xdg-open returns once the browser is launched, or fails with a status when none can start;
// its exit is collected later so that finished helpers do not linger as zombies, without
// blocking the frame thread.
void ReapChildren()
{
    std::erase_if(gChildren, [](const Child& child) {
        int status = 0;
        const pid_t r = waitpid(child.pid, &status, WNOHANG);
        // WNOHANG gives 0 for a child still running, which stays listed. Death by a signal counts
        // as a failure, like a nonzero exit status.
        if (r == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            DebugLog::Warning("the browser could not be started for " + child.url);
            gFailures.push_back(child.url);
        }
        // ECHILD means there is no such child left to wait for; its status is unknown, so it is
        // dropped without a failure instead of staying listed forever.
        return r == child.pid || (r < 0 && errno == ECHILD);
    });
}

bool PosixSpawn(const std::vector<std::string>& argv)
{
    ReapChildren();
    // Holds pointers into the strings of argv, ended by the null that posix_spawnp requires. No
    // shell is involved, so the address stays one argument whatever characters it has.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value; errno is not used.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        DebugLog::Warning(std::string("cannot start ") + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    gChildren.push_back({ pid, argv.size() > 1 ? argv.back() : std::string() });
    return true;
}

UrlOpener::Spawner& CurrentSpawner()
{
    static UrlOpener::Spawner spawner = PosixSpawn;
    return spawner;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    // Only s is lowered, so the prefix must be given in lower case.
    return s.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The path of a "file://" address; none when an escape is malformed or decodes to a NUL.
std::optional<std::string> DecodeFilePath(std::string_view rest)
{
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Two digits must follow: "%4" at the end has size 2 and is refused, "%41" passes.
        if (i + 2 >= rest.size())
            return std::nullopt;
        std::vector<uint8_t> byte;
        try {
            byte = Hex::Decode(rest.substr(i + 1, 2));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // A NUL would cut the path short in the system calls that take it.
        if (byte.size() != 1 || byte[0] == 0)
            return std::nullopt;
        path += static_cast<char>(byte[0]);
        i += 2;
    }
    return path;
}

// A page inside the asset folder, after every link and ".." is resolved.
bool IsAssetPage(std::string_view rest)
{
    const std::optional<std::string> decoded = DecodeFilePath(rest);
    if (!decoded || decoded->empty() || decoded->front() != '/')
        return false;
    std::error_code ec;
    // Fails for a file that does not exist. A "#part" or "?query" counts as part of the file name.
    const std::filesystem::path file = std::filesystem::canonical(*decoded, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec))
        return false;
    const std::filesystem::path assets = std::filesystem::canonical(AppPaths::AssetDir(), ec);
    if (ec)
        return false;
    // Compares whole path components, so "/data/assets2/a" is not inside "/data/assets". The
    // second condition refuses the folder itself.
    const auto [a, f] = std::mismatch(assets.begin(), assets.end(), file.begin(), file.end());
    return a == assets.end() && f != file.end();
}

bool HasNoControlBytes(std::string_view url)
{
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Unsigned, because bytes from 0x80 up could be negative as char and would be refused as
        // control bytes.
        return u <= 0x20 || u == 0x7F;
    });
}

} // namespace

std::string UrlOpener::FileUrl(const std::filesystem::path& file)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string url = "file://";
    // Escapes byte by byte, so a space becomes "%20" and a UTF-8 character one escape per byte;
    // DecodeFilePath reverses it.
    for (const char c : std::filesystem::absolute(file).string()) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += HEX[u >> 4];
            url += HEX[u & 0xF];
        }
    }
    return url;
}

bool UrlOpener::IsOpenable(std::string_view url)
{
    if (url.empty() || url.size() > MAX_URL_LENGTH)
        return false;
    if (StartsWithNoCase(url, "file://"))
        return HasNoControlBytes(url) && IsAssetPage(url.substr(7));
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // A host must follow, and no byte may be a space or control character (a browser would
    // read them as separate arguments or hidden parts of the address).
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;
    return HasNoControlBytes(url);
}

bool UrlOpener::Open(std::string_view url)
{
    if (!IsOpenable(url)) {
        DebugLog::Warning("refused to open an address that is neither http, https nor a page of the assets");
        return false;
    }
    if (!gBrowserEnabled) {
        DebugLog::Log("no browser in a headless run; the address: " + std::string(url));
        return true;
    }
    // With PosixSpawn, true only means the helper started; a later failure shows up in
    // TakeFailures.
    return CurrentSpawner()({ "xdg-open", std::string(url) });
}

void UrlOpener::SetBrowserEnabled(bool enabled) { gBrowserEnabled = enabled; }

std::vector<std::string> UrlOpener::TakeFailures()
{
    if (!gChildren.empty())
        ReapChildren();
    // Empties the list, so each failure is reported once.
    return std::exchange(gFailures, {});
}

UrlOpener::Spawner UrlOpener::SetSpawner(Spawner spawner)
{
    Spawner previous = std::move(CurrentSpawner());
    // An empty spawner restores PosixSpawn; passing the returned one back undoes the change.
    CurrentSpawner() = spawner ? std::move(spawner) : Spawner(PosixSpawn);
    return previous;
}

} // namespace nv
