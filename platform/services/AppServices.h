#pragma once

#include <string>

namespace nv {

// Small application services of the platform: the version, the frame-rate target and the
// status bar. The desktop has no status bar; its visibility is kept so that screens can ask.
class AppServices {
public:
    static constexpr int DEFAULT_FRAME_RATE = 60;

    // The application version from the deployment settings.
    static std::string Version();

    // Frames per second the main loop aims at; 0 or less means the default of 60.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    static void SetStatusBarVisible(bool visible);
    static bool IsStatusBarVisible();
};

} // namespace nv
