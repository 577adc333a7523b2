#pragma once

#include "storage/savedata/SaveData.h"

#include <algorithm>
#include <string>

namespace nv::ProfileTexts {

// Ranges of the value dialogs of the two profile pages. A value read back from a dialog is
// clamped to them again, whatever the wheel reports.
inline constexpr int HEIGHT_MIN = 50;
inline constexpr int HEIGHT_MAX = 250;
inline constexpr int WEIGHT_MIN = 25;
inline constexpr int WEIGHT_MAX = 300;
inline constexpr int STEP_AIM_MIN = 1000;
inline constexpr int STEP_AIM_MAX = 65000;
inline constexpr int STEP_AIM_STEP = 1000;

inline int ClampHeight(int value) { return std::clamp(value, HEIGHT_MIN, HEIGHT_MAX); }
inline int ClampWeight(int value) { return std::clamp(value, WEIGHT_MIN, WEIGHT_MAX); }
inline int ClampStepAim(int value) { return std::clamp(value, STEP_AIM_MIN, STEP_AIM_MAX); }

// The texts both pages show for the stored profile.
std::string Sex(const SaveData::Profile& profile);      // localized "man" / "woman"
std::string Birthday(const SaveData::Profile& profile); // "1950-01-01"
std::string Height(const SaveData::Profile& profile);   // "170cm"
std::string Weight(const SaveData::Profile& profile);   // "70kg"
std::string StepAim(const SaveData::Profile& profile);  // "10000"
// The company, with the department on a second line when there is one.
std::string Company(const SaveData::Profile& profile);

} // namespace nv::ProfileTexts
