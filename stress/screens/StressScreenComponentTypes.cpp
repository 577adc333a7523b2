/*
 * Registers the component types of the stress-check screens under the names that layouts use,
 * together with the few members a layout may set. It has to run before a layout that names one of
 * these types is read.
 */
#include "stress/screens/StressScreenComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/HistoryDataPanel.h"
#include "stress/screens/HistoryScrollView.h"
#include "stress/screens/PieGraphController.h"
#include "stress/screens/StressBoxController.h"
#include "stress/screens/StressCheckHistory.h"

namespace nv {

void RegisterStressScreenComponentTypes()
{
    ComponentTypes::Register<HeartBeatMeasurementCtrl>("HeartBeatMeasurementCtrl")
        .Field("DEBUG_PIE_GRAPH", &HeartBeatMeasurementCtrl::DEBUG_PIE_GRAPH);
    ComponentTypes::Register<PieGraphController>("PieGraphController")
        .Field("DELAYTIME_FADEIN_TO_STARTVIEW", &PieGraphController::DELAYTIME_FADEIN_TO_STARTVIEW)
        .Field("DELAYTIME_STARTVIEW_TO_INVIEW", &PieGraphController::DELAYTIME_STARTVIEW_TO_INVIEW)
        .Field("PIE_ANIMATION_SPAN", &PieGraphController::PIE_ANIMATION_SPAN);
    // These types are registered without fields. StressBoxController and StressCheckHistory
    // instead find their objects by name in Awake, so renaming such an object in a layout breaks
    // the binding, not the registration.
    ComponentTypes::Register<StressBoxController>("StressBoxController");
    ComponentTypes::Register<StressCheckHistory>("StressCheckHistory");
    ComponentTypes::Register<HistoryScrollView>("HistoryScrollView");
    ComponentTypes::Register<HistoryDataPanel>("HistoryDataPanel");
}

} // namespace nv
