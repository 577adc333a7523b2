#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// Opens a web address in the system browser through xdg-open, started with an argument vector
// (never through a shell). Only http and https addresses are opened, and file: addresses of
// pages inside the application's asset folder (the shipped guides): any other file:, a
// javascript: or custom-scheme address from a setting or a server answer would otherwise start
// arbitrary handlers on the desktop.
class UrlOpener {
public:
    // Starts a program; true when it was started. argv[0] is the program, searched in PATH.
    using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

    static bool IsOpenable(std::string_view url);
    // "file://" and the absolute path, percent-encoded where a URL needs it.
    static std::string FileUrl(const std::filesystem::path& file);
    // False (and a log line) for a refused address or when the browser could not be started.
    // With the browser switched off the address is only logged, and true is returned.
    static bool Open(std::string_view url);
    // Headless runs have no desktop to show a browser on.
    static void SetBrowserEnabled(bool enabled);
    // The addresses whose opener has since exited with a failure (no browser found, or none
    // could start), each once; collects finished openers without waiting.
    static std::vector<std::string> TakeFailures();
    // Replaces how the program is started (tests); returns the previous spawner. An empty one
    // restores posix_spawnp.
    static Spawner SetSpawner(Spawner spawner);
};

} // namespace nv
