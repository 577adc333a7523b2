// The text forms of the stored records (the top screen's debug dump).
#include "storage/NorvaneDB.h"

#include "platform/Format.h"

namespace nv {

// Turns a record into one line of short tags and values through Format, whose numbered
// placeholders take the arguments in the order given, and grades a half hour's sport sum into five
// levels.
std::string NorvaneDB::OriginData::ToString() const
{
    return Format("DT:{0} R:{1} ST:{2} SP:{3} H:{4} L:{5} C:{6} D:{7}", mDateTime, mRateValue, mStepValue,
        mSportValue, mHighValue, mLowValue, mCalValue, mDisValue);
}

// The record's sport sum is left out of this text.
std::string NorvaneDB::HalfHourRateData::ToString() const { return Format("DT:{0} R:{1}", mDateTime, mRateValue); }

int NorvaneDB::HalfHourRateData::GetSportValueType() const
{
    // The tests run from the lowest bound up, so each needs only its upper limit, which is
    // inclusive: 220 gives 0, 221 gives 1, and 3201 passes every test and gives 4.
    if (mSportValue <= 220)
        return 0;
    if (mSportValue <= 700)
        return 1;
    if (mSportValue <= 1400)
        return 2;
    if (mSportValue <= 3200)
        return 3;
    return 4;
}

std::string NorvaneDB::HalfHourBpData::ToString() const
{
    return Format("DT:{0} H:{1} L:{2}", mDateTime, mHighValue, mLowValue);
}

std::string NorvaneDB::HalfHourSportData::ToString() const
{
    return Format("DT:{0} ST:{1} SP:{2} C:{3} D:{4}", mDateTime, mStepValue, mSportValue, mCalValue, mDisValue);
}

std::string NorvaneDB::SleepData::ToString() const
{
    return Format("D:{0} SQ:{1} WC:{2} DS:{3} LS:{4} AS:{5} SL:{6} SD:{7} SU:{8}", mDate, mSleepQuality, mWakeCount,
        mDeepSleepTime, mLowSleepTime, mAllSleepTime, mSleepLine, mSleepDown, mSleepUp);
}

} // namespace nv
