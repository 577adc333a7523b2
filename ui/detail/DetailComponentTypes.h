#pragma once

namespace nv {

// Makes the detail pages' components known to layouts: "SportDetailCtrl", "SportSelect",
// "SportDataScrollView", "SportDataPanel", "RateDetailCtrl", "RateDataScrollView",
// "RateDataPanel", "BpDetailCtrl", "BpDataScrollView", "BpDataPanel", "SleepDetailCtrl",
// "SleepStars". Pictures are files or the generated ones of DetailIcons ("@activity_0", …).
void RegisterDetailComponentTypes();

} // namespace nv
