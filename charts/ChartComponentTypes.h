#pragma once

namespace nv {

// Makes "UICustomRender", "GraphDrawer", "RingGraphDrawer", "RingOverlay" and
// "GridLinesController" known to layout files. Call once at start-up, after the UI toolkit's own registration (their properties
// extend "Graphic" when it is registered). Calling it again is harmless.
void RegisterChartComponentTypes();

} // namespace nv
