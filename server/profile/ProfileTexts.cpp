/*
 * Turns the stored profile into display texts and converts height and weight between stored metric
 * values and the wheels of a value dialog. HeightDialog and WeightDialog clamp the stored value,
 * then split it into wheel positions for the chosen unit. HeightFromDialog and WeightFromDialog
 * rebuild that opening state to detect an untouched dialog, and otherwise convert the wheels back,
 * round and clamp. Both directions must therefore agree on unit and wheel layout.
 */
#include "server/profile/ProfileTexts.h"

#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

#include <cmath>
#include <stdexcept>
#include "ui/localization/StringTable.h"

namespace nv::ProfileTexts {

std::string Sex(const SaveData::Profile& profile)
{
    return StringTable::GetString(profile.isMan ? "man" : "woman");
}

std::string Birthday(const SaveData::Profile& profile)
{
    // A stored birthday may be any numbers; one that is not a date is shown as stored.
    if (const auto day = DateTime::TryMake(profile.birthDayYear, profile.birthDayMonth, profile.birthDayDay))
        return DisplayFormat::Current().Date(*day);
    return Format("{0:0000}-{1:00}-{2:00}", profile.birthDayYear, profile.birthDayMonth, profile.birthDayDay);
}

std::string Height(const SaveData::Profile& profile)
{
    return DisplayFormat::Current().Height(profile.height, SaveData::GetHeightUnit());
}

std::string Weight(const SaveData::Profile& profile)
{
    // Tenths in kilograms; whole pounds are finer than tenths of a kilogram already.
    const WeightUnit unit = SaveData::GetWeightUnit();
    return DisplayFormat::Current().Weight(profile.WeightKgExact(), unit, unit == WeightUnit::KG ? 1 : 0);
}

std::string StepAim(const SaveData::Profile& profile)
{
    return DisplayFormat::Current().Integer(profile.stepAim);
}

namespace {
    // Rounds to nearest, since a bare cast would cut 66.93 inches (170 cm) down to 66.
    int Round(double v) { return static_cast<int>(std::lround(v)); }
    int ClampWeightTenths(int tenths)
    {
        return std::clamp(tenths, SaveData::Profile::WEIGHT_TENTHS_MIN, SaveData::Profile::WEIGHT_TENTHS_MAX);
    }
    int Inches(double cm) { return Round(cm / DisplayFormat::CM_PER_IN); }
    int Pounds(int tenthsKg) { return Round(tenthsKg / 10.0 / DisplayFormat::KG_PER_LB); }
    constexpr int IN_PER_FT = static_cast<int>(DisplayFormat::IN_PER_FT);
    constexpr int LB_PER_ST = static_cast<int>(DisplayFormat::LB_PER_ST);
} // namespace

DialogRange HeightDialog(int cm, HeightUnit unit)
{
    const DisplayFormat& f = DisplayFormat::Current();
    if (unit == HeightUnit::FT_IN) {
        const int in = Inches(ClampHeight(cm));
        // The inch wheel runs 0 to 11 at every foot, so the wheels can form heights outside the
        // range at either end; HeightFromDialog clamps those.
        return { { in / IN_PER_FT, Inches(HEIGHT_MAX) / IN_PER_FT, Inches(HEIGHT_MIN) / IN_PER_FT, f.UnitName("foot"), false, {} },
            Wheel { in % IN_PER_FT, IN_PER_FT - 1, 0, f.UnitName("inch"), true, {} } };
    }
    return { { ClampHeight(cm), HEIGHT_MAX, HEIGHT_MIN, f.UnitName("centimeter"), false, {} }, std::nullopt };
}

namespace {
    // A missing second wheel counts as 0, so a one-wheel dialog matches only when sub is passed as
    // 0.
    bool Unmoved(const DialogRange& opened, int main, int sub)
    {
        return opened.main.value == main && (opened.sub ? opened.sub->value : 0) == sub;
    }
} // namespace

int HeightFromDialog(int main, int sub, HeightUnit unit, int current)
{
    // Converting back can lose a step: 171 cm opens as 5 ft 7 in, which converts to 170 cm. An
    // invalid current skips this shortcut because the dialog opened on its clamped value, not on
    // the stored one.
    if (SaveData::Profile::IsHeightValid(current) && Unmoved(HeightDialog(current, unit), main, sub))
        return current;
    if (unit == HeightUnit::FT_IN)
        return ClampHeight(Round((main * IN_PER_FT + sub) * DisplayFormat::CM_PER_IN));
    return ClampHeight(main);
}

DialogRange WeightDialog(int tenthsKg, WeightUnit unit)
{
    const DisplayFormat& f = DisplayFormat::Current();
    const int tenths = ClampWeightTenths(tenthsKg);
    switch (unit) {
    case WeightUnit::LB:
        // Pounds takes tenths of a kilogram, hence the factor 10 on the whole-kilogram limits.
        return { { Pounds(tenths), Pounds(WEIGHT_MAX * 10), Pounds(WEIGHT_MIN * 10), f.UnitName("pound"), false, {} }, std::nullopt };
    case WeightUnit::ST_LB: {
        const int lb = Pounds(tenths);
        return { { lb / LB_PER_ST, Pounds(WEIGHT_MAX * 10) / LB_PER_ST, Pounds(WEIGHT_MIN * 10) / LB_PER_ST,
                     f.UnitName("stone"), false, {} },
            Wheel { lb % LB_PER_ST, LB_PER_ST - 1, 0, f.UnitName("pound"), true, {} } };
    }
    // 704 tenths open as 70 and 4.
    case WeightUnit::KG:
        break;
    }
    // Whole kilograms, then the tenths behind the language's decimal separator (",3") and the unit.
    return { { tenths / 10, WEIGHT_MAX, WEIGHT_MIN, "", false, {} },
        Wheel { tenths % 10, 9, 0, f.UnitName("kilogram"), true, f.DecimalSeparator() } };
}

int WeightFromDialog(int main, int sub, WeightUnit unit, int currentTenths)
{
    // Without this, 704 tenths shown as 155 lb would come back as 703.
    if (SaveData::Profile::IsWeightTenthsValid(currentTenths) && Unmoved(WeightDialog(currentTenths, unit), main, sub))
        return currentTenths;
    switch (unit) {
    case WeightUnit::LB:
        return ClampWeightTenths(Round(main * DisplayFormat::KG_PER_LB * 10));
    case WeightUnit::ST_LB:
        // 11 st 1 lb is 155 lb, stored as 703 tenths.
        return ClampWeightTenths(Round((main * LB_PER_ST + sub) * DisplayFormat::KG_PER_LB * 10));
    case WeightUnit::KG:
        break;
    }
    // The top kilogram with tenths above 0 exceeds the maximum and is clamped to it.
    return ClampWeightTenths(main * 10 + sub);
}

std::string Company(const SaveData::Profile& profile)
{
    if (profile.department.empty())
        return profile.company;
    return profile.company + "\n" + profile.department;
}

} // namespace nv::ProfileTexts
