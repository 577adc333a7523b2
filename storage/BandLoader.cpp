#include "storage/BandLoader.h"

#include "storage/NorvaneDB.h"

#include "band/NVLog.h"
#include "platform/Clock.h"

#include <algorithm>

namespace nv {

float BandLoader::GetProgress() const
{
    if (mState != STATE::LOAD_FROM_BAND)
        return 0.0f;
    // Five steps a day; a second round after a replaced file starts again from 0.
    const float steps = static_cast<float>(mLoadDayOffset) * 5.0f + static_cast<float>(mStep);
    return std::clamp(steps / (5.0f * NorvaneDB::LOAD_DAY_NUM), 0.0f, 1.0f);
}
namespace {

// The day's last slot starts at 23:55; a newest record there means nothing is left to ask for.
constexpr int LAST_SLOT_MINUTE = 1435;

} // namespace

void BandLoader::Start()
{
    mUpdateDateList.clear();
    mLoadDayOffset = 0;
    mStep = STEP::ASK_ORIGIN;
    mIsCancelLoad = false;
    mIsLoadFull = false;
    mIsLoadFailed = false;
    mIsFileReplacedInLoad = false;
    // Reading the band for a file that takes nothing would only throw the records away.
    if (!mStore.PrepareForLoad()) {
        mState = STATE::IDLE;
        mIsLoadFailed = true;
        return;
    }
    try {
        mStore.RefreshOriginLatest();
    } catch (...) {
        mState = STATE::IDLE;
        mIsLoadFailed = true;
        throw;
    }
    mState = STATE::LOAD_FROM_BAND;
    mNowDate = Clock::Today();
    NVLog::D("Latest origin : {0}", mStore.GetOriginLatest());
}

bool BandLoader::Cancel()
{
    if (mState == STATE::IDLE)
        return false;
    mIsCancelLoad = true;
    return true;
}

std::vector<DateTime> BandLoader::TakeUpdateDates()
{
    std::vector<DateTime> dates;
    dates.swap(mUpdateDateList);
    return dates;
}

bool BandLoader::CheckStateWaitingCommand()
{
    if (mDriver && mDriver->GetState() == Norvane::STATE::WAITING_COMMAND)
        return true;
    NVLog::D("Norvane invalid State! Fail to Load");
    mState = STATE::IDLE;
    return false;
}

void BandLoader::Stop()
{
    // Ended here rather than cancelled: a cancelled load still stores the answer it waits for.
    mIsCancelLoad = true;
    mIsLoadFull = false;
    mState = STATE::IDLE;
    mUpdateDateList.clear();
}

void BandLoader::Update()
{
    if (mState != STATE::LOAD_FROM_BAND)
        return;
    try {
        switch (mStep) {
        case STEP::ASK_ORIGIN:
            StepAskOrigin();
            break;
        case STEP::STORE_ORIGIN:
            StepStoreOrigin();
            break;
        case STEP::ASK_SLEEP:
            StepAskSleep();
            break;
        case STEP::STORE_SLEEP:
            StepStoreSleep();
            break;
        case STEP::NEXT_DAY:
            StepNextDay();
            break;
        }
    } catch (const SqliteException& e) {
        // Retrying the same statement every frame would only repeat the failure; the host
        // schedules the next load. What was stored before stays stored.
        mState = STATE::IDLE;
        mIsLoadFailed = true;
        if (!StoreFaultMonitor::Classify(e))
            throw;
        NVLog::W("NorvaneDB: the load stopped: {0}", e.Describe());
    } catch (...) {
        mState = STATE::IDLE;
        mIsLoadFailed = true;
        throw;
    }
}

void BandLoader::StepAskOrigin()
{
    if (!CheckStateWaitingCommand())
        return;
    mLoadDate = mNowDate.AddDays(-mLoadDayOffset);
    const DateTime latest = mStore.GetLatestOriginDataDateTimeAtDay(mLoadDate);
    NVLog::D("Day({0}) 's latestDataTime : {1}", mLoadDate, latest);
    const double minutes = (latest - mLoadDate).TotalMinutes();
    int position = 1; // nothing stored for the day: from its first slot
    if (minutes >= 0) {
        const int whole = static_cast<int>(minutes);
        if (whole >= LAST_SLOT_MINUTE) {
            mStep = STEP::ASK_SLEEP;
            return;
        }
        position = whole / 5 + 2; // the slot after the newest stored one, counted from 1
    }
    NVLog::D("Origin load step from : {0}", position);
    mDriver->ReadOriginDataSingleDay(mLoadDayOffset, position);
    mStep = STEP::STORE_ORIGIN;
}

void BandLoader::StepStoreOrigin()
{
    if (mDriver && mDriver->GetState() == Norvane::STATE::PROCESSING_COMMAND)
        return;
    if (!CheckStateWaitingCommand())
        return;
    mStore.StoreToDB(mDriver->GetOriginDataList());
    mStore.RefreshOriginLatest();
    if (mIsCancelLoad) {
        mState = STATE::IDLE;
        return;
    }
    mStep = STEP::ASK_SLEEP;
}

void BandLoader::StepAskSleep()
{
    if (!CheckStateWaitingCommand())
        return;
    mLoadDate = mNowDate.AddDays(-mLoadDayOffset);
    mDriver->ReadSleepDataSingleDay(mLoadDayOffset);
    mStep = STEP::STORE_SLEEP;
}

void BandLoader::StepStoreSleep()
{
    if (mDriver && mDriver->GetState() == Norvane::STATE::PROCESSING_COMMAND)
        return;
    if (!CheckStateWaitingCommand())
        return;
    mStore.StoreToDB(mDriver->GetSleepDataList());
    mStep = STEP::NEXT_DAY;
}

void BandLoader::StepNextDay()
{
    mUpdateDateList.push_back(mLoadDate);
    mLoadDayOffset += 1;
    if (mLoadDayOffset >= NorvaneDB::LOAD_DAY_NUM && !mIsCancelLoad && mIsFileReplacedInLoad) {
        // The days loaded before the damaged file was replaced went aside with it: once more
        // through all five, which asks the band only for what the fresh file lacks.
        NVLog::W("NorvaneDB: the database was replaced during the load; loading the five days again");
        mIsFileReplacedInLoad = false;
        mLoadDayOffset = 0;
        mStep = STEP::ASK_ORIGIN;
        return;
    }
    if (mLoadDayOffset >= NorvaneDB::LOAD_DAY_NUM || mIsCancelLoad) {
        // A load cut short by a cancel left older days unread; an upload after it would move
        // the server's newest record past them.
        if (mLoadDayOffset >= NorvaneDB::LOAD_DAY_NUM && mDriver && mDriver->GetError() == Norvane::ERROR::NONE)
            mIsLoadFull = true;
        mState = STATE::IDLE;
        return;
    }
    mStep = STEP::ASK_ORIGIN;
}

} // namespace nv
