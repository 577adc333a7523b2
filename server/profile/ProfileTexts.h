#pragma once

#include "storage/savedata/SaveData.h"

#include <algorithm>
#include <string>

namespace nv::ProfileTexts {

// Ranges of the value dialogs of the two profile pages. A value read back from a dialog is
// clamped to them again, whatever the wheel reports.
inline constexpr int HEIGHT_MIN = SaveData::Profile::HEIGHT_MIN;
inline constexpr int HEIGHT_MAX = SaveData::Profile::HEIGHT_MAX;
inline constexpr int WEIGHT_MIN = SaveData::Profile::WEIGHT_MIN;
inline constexpr int WEIGHT_MAX = SaveData::Profile::WEIGHT_MAX;
inline constexpr int STEP_AIM_MIN = SaveData::Profile::STEP_AIM_MIN;
inline constexpr int STEP_AIM_MAX = SaveData::Profile::STEP_AIM_MAX;
inline constexpr int STEP_AIM_STEP = 1000;

inline int ClampHeight(int value) { return std::clamp(value, HEIGHT_MIN, HEIGHT_MAX); }
inline int ClampWeight(int value) { return std::clamp(value, WEIGHT_MIN, WEIGHT_MAX); }
inline int ClampStepAim(int value) { return std::clamp(value, STEP_AIM_MIN, STEP_AIM_MAX); }

// The value dialogs offer height and weight in the user's unit: whole centimetres or inches,
// whole kilograms or pounds (stones and pounds are picked as pounds). The profile keeps
// centimetres and kilograms; a value read back is rounded to them and clamped.
struct DialogRange {
    int value;
    int max;
    int min;
    std::string unit;
};
DialogRange HeightDialog(int cm, HeightUnit unit);
int HeightFromDialog(int value, HeightUnit unit);
DialogRange WeightDialog(int kg, WeightUnit unit);
int WeightFromDialog(int value, WeightUnit unit);

// The texts both pages show for the stored profile.
std::string Sex(const SaveData::Profile& profile);      // localized "man" / "woman"
// In the language and the user's units.
std::string Birthday(const SaveData::Profile& profile); // "1990/1/1"
std::string Height(const SaveData::Profile& profile);   // "170 cm", "5 ft 7 in"
std::string Weight(const SaveData::Profile& profile);   // "70 kg", "154 lb"
std::string StepAim(const SaveData::Profile& profile);  // "10,000"
// The company, with the department on a second line when there is one.
std::string Company(const SaveData::Profile& profile);

} // namespace nv::ProfileTexts
