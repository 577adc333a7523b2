#pragma once

namespace nv {

class SceneManager;

inline constexpr const char* WEIGHT_DEV_SCENE = "weight";

// "weight": the top screen, the weight page and the scale selection over the simulated scale,
// with a launcher that fills four weeks of sample measurements, shows chosen body-composition
// values on the radar chart and moves the simulated scale on by one step.
void RegisterWeightDevScene(SceneManager& scenes);

} // namespace nv
