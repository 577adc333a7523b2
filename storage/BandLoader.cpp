#include "storage/BandLoader.h"

#include "storage/NorvaneDB.h"

#include "band/NVLog.h"
#include "band/NorvaneCmdReadOriginData.h"
#include "band/NorvaneCmdReadSleepData.h"
#include "platform/Clock.h"

#include <algorithm>
#include <utility>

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

void BandLoader::SetDriver(std::shared_ptr<Norvane> driver)
{
    End();
    mDriver = std::move(driver);
    mOwnQueue = mDriver ? std::make_unique<NorvaneCmdQueue>(mDriver) : nullptr;
    mQueue = mOwnQueue.get();
}

void BandLoader::SetDriver(std::shared_ptr<Norvane> driver, NorvaneCmdQueue& queue)
{
    End();
    mDriver = std::move(driver);
    mOwnQueue.reset();
    mQueue = &queue;
}

void BandLoader::End()
{
    mState = STATE::IDLE;
    // A read still queued is no longer wanted; one the band runs ends unheard.
    mAnswer.reset();
}

void BandLoader::Start()
{
    // A read of the load this one replaces is dropped.
    mAnswer.reset();
    mLastReadError = Norvane::ERROR::NONE;
    mIsReadRefused = false;
    mUpdateDateList.clear();
    mLoadDayOffset = 0;
    mStep = STEP::ASK_ORIGIN;
    mIsCancelLoad = false;
    mIsLoadFull = false;
    mIsLoadFailed = false;
    mIsFileReplacedInLoad = false;
    // Reading the band for a file that takes nothing would only throw the records away.
    if (!mStore.PrepareForLoad()) {
        End();
        mIsLoadFailed = true;
        return;
    }
    try {
        mStore.RefreshOriginLatest();
    } catch (...) {
        End();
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
    EndForDriverState();
    return false;
}

void BandLoader::EndForDriverState()
{
    NVLog::D("Norvane invalid State! Fail to Load");
    End();
}

void BandLoader::Stop()
{
    // Ended here rather than cancelled: a cancelled load still stores the answer it waits for.
    mIsCancelLoad = true;
    mIsLoadFull = false;
    End();
    mUpdateDateList.clear();
}

void BandLoader::Update()
{
    StepLoad();
    // After the load's step, as a host steps its queue after the store: an answer is stored in
    // the frame after it came.
    if (mOwnQueue)
        mOwnQueue->Update();
}

bool BandLoader::CanAsk()
{
    if (mDriver && mQueue) {
        const Norvane::STATE state = mDriver->GetState();
        // Busy with a command of the queue, the read waits its turn; busy with anything else
        // (heart detection drives the band itself), the band is not the load's to ask.
        if (state == Norvane::STATE::WAITING_COMMAND
            || (state == Norvane::STATE::PROCESSING_COMMAND && mQueue->GetState() == NorvaneCmdQueue::STATE::WAIT_CMD))
            return true;
    }
    EndForDriverState();
    return false;
}

void BandLoader::Ask(std::unique_ptr<NorvaneCmd> cmd, std::shared_ptr<Answer> answer, std::shared_ptr<const int> alive)
{
    cmd->WantedWhile(answer);
    mReadAlive = alive;
    mAnswer = std::move(answer);
    mQueue->Enqueue(std::move(cmd));
}

bool BandLoader::AnswerArrived()
{
    if (!mAnswer->arrived) {
        if (mReadAlive.expired()) {
            // Dropped by the queue unanswered: the band refused to start it. Nothing to store,
            // and a load with a day missing is not full.
            NVLog::W("BandLoader: the band refused a read; nothing is stored for it");
            mIsReadRefused = true;
            mAnswer->arrived = true;
            mAnswer->error = Norvane::ERROR::READ_DATA_FAIL;
        } else if (mDriver && Norvane::IsConnectedState(mDriver->GetState())) {
            return false; // waits its turn or runs
        } else {
            EndForDriverState(); // the link dropped before the answer came
            return false;
        }
    }
    // Busy again is a later command's doing; out of the connected states the answer is stale.
    if (!mDriver || !Norvane::IsConnectedState(mDriver->GetState())) {
        EndForDriverState();
        return false;
    }
    mLastReadError = mAnswer->error;
    return true;
}

void BandLoader::StepLoad()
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
        End();
        mIsLoadFailed = true;
        if (!StoreFaultMonitor::Classify(e))
            throw;
        NVLog::W("NorvaneDB: the load stopped: {0}", e.Describe());
    } catch (...) {
        End();
        mIsLoadFailed = true;
        throw;
    }
}

void BandLoader::StepAskOrigin()
{
    if (!CanAsk())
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
    auto answer = std::make_shared<Answer>();
    auto alive = std::make_shared<const int>(0);
    auto cmd = std::make_unique<NorvaneCmdReadOriginData>(mLoadDayOffset, position,
        [into = std::weak_ptr<Answer>(answer), alive](std::vector<Norvane::OriginData> records, Norvane::ERROR error) {
            if (const auto a = into.lock()) {
                a->origin = std::move(records);
                a->error = error;
                a->arrived = true;
            }
        });
    Ask(std::move(cmd), std::move(answer), std::move(alive));
    mStep = STEP::STORE_ORIGIN;
}

void BandLoader::StepStoreOrigin()
{
    if (!AnswerArrived())
        return;
    const auto answer = std::exchange(mAnswer, nullptr);
    mStore.StoreToDB(answer->origin);
    mStore.RefreshOriginLatest();
    if (mIsCancelLoad) {
        End();
        return;
    }
    mStep = STEP::ASK_SLEEP;
}

void BandLoader::StepAskSleep()
{
    if (!CanAsk())
        return;
    mLoadDate = mNowDate.AddDays(-mLoadDayOffset);
    auto answer = std::make_shared<Answer>();
    auto alive = std::make_shared<const int>(0);
    auto cmd = std::make_unique<NorvaneCmdReadSleepData>(mLoadDayOffset,
        [into = std::weak_ptr<Answer>(answer), alive](std::vector<Norvane::SleepData> records, Norvane::ERROR error) {
            if (const auto a = into.lock()) {
                a->sleep = std::move(records);
                a->error = error;
                a->arrived = true;
            }
        });
    Ask(std::move(cmd), std::move(answer), std::move(alive));
    mStep = STEP::STORE_SLEEP;
}

void BandLoader::StepStoreSleep()
{
    if (!AnswerArrived())
        return;
    const auto answer = std::exchange(mAnswer, nullptr);
    mStore.StoreToDB(answer->sleep);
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
        // the server's newest record past them. The error is the last read's own: other
        // commands share the band now, and a failed write of theirs says nothing of the load.
        if (mLoadDayOffset >= NorvaneDB::LOAD_DAY_NUM && !mIsReadRefused && mLastReadError == Norvane::ERROR::NONE)
            mIsLoadFull = true;
        End();
        return;
    }
    mStep = STEP::ASK_ORIGIN;
}

} // namespace nv
