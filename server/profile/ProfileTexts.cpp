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
    return DisplayFormat::Current().Weight(profile.weight, SaveData::GetWeightUnit(), 0);
}

std::string StepAim(const SaveData::Profile& profile)
{
    return DisplayFormat::Current().Integer(profile.stepAim);
}

namespace {
    int Round(double v) { return static_cast<int>(std::lround(v)); }
} // namespace

DialogRange HeightDialog(int cm, HeightUnit unit)
{
    if (unit == HeightUnit::FT_IN) {
        const auto in = [](double c) { return Round(c / DisplayFormat::CM_PER_IN); };
        return { in(ClampHeight(cm)), in(HEIGHT_MAX), in(HEIGHT_MIN), DisplayFormat::Current().UnitName("inch") };
    }
    return { ClampHeight(cm), HEIGHT_MAX, HEIGHT_MIN, DisplayFormat::Current().UnitName("centimeter") };
}

int HeightFromDialog(int value, HeightUnit unit)
{
    return ClampHeight(unit == HeightUnit::FT_IN ? Round(value * DisplayFormat::CM_PER_IN) : value);
}

DialogRange WeightDialog(int kg, WeightUnit unit)
{
    if (unit != WeightUnit::KG) {
        const auto lb = [](double k) { return Round(k / DisplayFormat::KG_PER_LB); };
        return { lb(ClampWeight(kg)), lb(WEIGHT_MAX), lb(WEIGHT_MIN), DisplayFormat::Current().UnitName("pound") };
    }
    return { ClampWeight(kg), WEIGHT_MAX, WEIGHT_MIN, DisplayFormat::Current().UnitName("kilogram") };
}

int WeightFromDialog(int value, WeightUnit unit)
{
    return ClampWeight(unit != WeightUnit::KG ? Round(value * DisplayFormat::KG_PER_LB) : value);
}

std::string Company(const SaveData::Profile& profile)
{
    if (profile.department.empty())
        return profile.company;
    return profile.company + "\n" + profile.department;
}

} // namespace nv::ProfileTexts
