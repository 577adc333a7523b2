#pragma once

namespace nv {

class SceneManager;

// The stress check's displays without a 90 s measurement: the top screen with a launcher that
// shows the result pie for chosen shares, lays stress boxes (and a beat line) for a chosen series
// of levels on the measurement screen, and fills the history with generated checks over several
// months before opening it. The pages are the application's, on a screen stack with the band
// connection controller, so a real measurement on the simulated band runs here too.
inline constexpr const char* STRESS_DEV_SCENE = "stress";

// Registers the "stress" scene and the component types it uses.
void RegisterStressDevScene(SceneManager& scenes);

} // namespace nv
