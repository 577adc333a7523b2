/*
 * Turns stored profile values into the strings the profile pages show; only Sex goes through the
 * string table.
 */
#include "server/profile/ProfileTexts.h"

#include "platform/Format.h"
#include "ui/localization/StringTable.h"

namespace nv::ProfileTexts {

std::string Sex(const SaveData::Profile& profile)
{
    return StringTable::GetString(profile.isMan ? "man" : "woman");
}

std::string Birthday(const SaveData::Profile& profile)
{
    // Zero padding keeps the width fixed: 1987, 3, 9 gives "1987-03-09".
    return Format("{0:0000}-{1:00}-{2:00}", profile.birthDayYear, profile.birthDayMonth, profile.birthDayDay);
}

std::string Height(const SaveData::Profile& profile)
{
    return Format("{0}cm", profile.height);
}

std::string Weight(const SaveData::Profile& profile)
{
    return Format("{0}kg", profile.weight);
}

std::string StepAim(const SaveData::Profile& profile)
{
    return Format("{0}", profile.stepAim);
}

std::string Company(const SaveData::Profile& profile)
{
    // Without this case, an empty department would leave a line break and a blank second line
    // after the company.
    if (profile.department.empty())
        return profile.company;
    return profile.company + "\n" + profile.department;
}

} // namespace nv::ProfileTexts
