#pragma once

#include "platform/ThemeChoice.h"

#include <optional>
#include <string>
#include <vector>

namespace nv {

// The command line of the norvane executable.
struct AppOptions {
    int width = 540;
    int height = 960;
    std::string dataDir;
    std::string assetDir;
    std::string lang;
    std::string server;
    std::string caFile;
    bool headless = false;
    std::optional<long> frames; // stop after this many frames
    std::string screenshot;     // written after the last frame
    bool log = false;
    bool logHealth = false; // health figures and mail addresses in the log
    bool frameStats = false; // print the frame-time summary at exit
    bool help = false;
    bool version = false;
    std::string scene;
    std::string script;
    // Offers the stress check on the top screen (true) or not, stored as the preference.
    std::optional<bool> stressCheck;
    std::optional<ThemeChoice> theme;
    // Permissions the desktop withholds (a kind of the permission checker, e.g. RECEIVE_SMS):
    // missing until asked for, then granted (refused false) or refused (refused true).
    struct WithheldPermission {
        std::string kind;
        bool refused = false;
        bool operator==(const WithheldPermission&) const = default;
    };
    std::vector<WithheldPermission> permissions;

    // Frames a headless run without --frames or --script makes.
    static constexpr long DEFAULT_HEADLESS_FRAMES = 60;

    struct Result;
    static Result Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

struct AppOptions::Result {
    AppOptions options;
    std::string error; // empty when the command line was read
};

} // namespace nv
