#pragma once

namespace nv {

class SceneManager;

// The development chart scene: every chart of the graph drawer, the goal ring and the beat
// graph's grid lines on one phone screen, filled with a made-up day, for looking at the charts.
inline constexpr const char* CHART_GALLERY_SCENE = "ChartGallery";

// Registers the "ChartGallery" scene.
void RegisterChartGalleryScene(SceneManager& scenes);

} // namespace nv
