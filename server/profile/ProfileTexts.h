#pragma once

#include "storage/savedata/SaveData.h"

#include <algorithm>
#include <optional>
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

// The value dialogs offer height and weight in the user's unit: whole centimetres, feet and
// inches on two wheels, kilograms with a wheel of tenths, whole pounds, stones and pounds on two
// wheels. The profile keeps whole centimetres and tenths of a kilogram; a value read back is
// rounded to them and clamped. Either step is finer than the other unit's, so a value picked in
// one unit shows again as picked in the other and back.
struct Wheel {
    int value;
    int max;
    int min;
    std::string unit;
    bool loop = false;
    std::string prefix; // before each row's number
};
struct DialogRange {
    Wheel main;
    std::optional<Wheel> sub;
};
// A dialog left where it opened on `current` gives `current` back: no drift from a mere OK.
DialogRange HeightDialog(int cm, HeightUnit unit);
int HeightFromDialog(int main, int sub, HeightUnit unit, int current);
DialogRange WeightDialog(int tenthsKg, WeightUnit unit);
// Tenths of a kilogram.
int WeightFromDialog(int main, int sub, WeightUnit unit, int currentTenths);

// The texts both pages show for the stored profile.
std::string Sex(const SaveData::Profile& profile);      // localized "man" / "woman"
// In the language and the user's units.
std::string Birthday(const SaveData::Profile& profile); // "1990/1/1"
std::string Height(const SaveData::Profile& profile);   // "170 cm", "5 ft 7 in"
std::string Weight(const SaveData::Profile& profile);   // "70.4 kg", "155 lb"
std::string StepAim(const SaveData::Profile& profile);  // "10,000"
// The company, with the department on a second line when there is one.
std::string Company(const SaveData::Profile& profile);

} // namespace nv::ProfileTexts
