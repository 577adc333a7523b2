#pragma once

#include "engine/math/Geometry.h"
#include "stress/analysis/Stress.h"

namespace nv {

// The colour of each stress level, shared by the pie and the stress boxes: taken from the colour
// set the first time a display asks, then kept. A level the analyser never makes is grey.
Color StressColour(Quintrel::StressCheck::Stress::StressLevel level);

} // namespace nv
