#pragma once

#include "band/Norvane.h"
#include "band/NorvaneCmdQueue.h"
#include "platform/DateTime.h"

#include <memory>
#include <vector>

namespace nv {

class NorvaneDB;

// Copies today and the four days before from the band into the band store, one step a frame:
// for each day the five-minute records after the newest stored one, then the day's sleep
// records, collecting the dates it touched. The store it writes into outlives it.
// It reads the band through a command queue, like every other user of the band: the host's
// queue, which the host steps (and which must outlive the loader), or without one a queue of
// its own over the driver, stepped with the load.
class BandLoader {
public:
    enum class STATE { IDLE = 0, LOAD_FROM_BAND = 1 };
    // The steps of a load, in this order for each day.
    enum class STEP { ASK_ORIGIN, STORE_ORIGIN, ASK_SLEEP, STORE_SLEEP, NEXT_DAY };

    explicit BandLoader(NorvaneDB& store)
        : mStore(store)
    {
    }

    // Reads through a queue of the loader's own over `driver`.
    void SetDriver(std::shared_ptr<Norvane> driver);
    // Reads through the host's queue over `driver`.
    void SetDriver(std::shared_ptr<Norvane> driver, NorvaneCmdQueue& queue);

    // Starts (or restarts) a load.
    void Start();
    bool Cancel();
    // Ends a running load at once, with nothing more stored and no date reported.
    void Stop();
    bool IsEnd() const { return mState == STATE::IDLE; }
    bool IsFull() const { return mIsLoadFull; }
    bool IsFailed() const { return mIsLoadFailed; }
    // The dates loaded since the last call, today first; the call empties the list.
    std::vector<DateTime> TakeUpdateDates();
    bool CheckStateWaitingCommand();
    // One step of a running load. An SQL failure ends the load as failed; one that is not the
    // file's fault (see StoreFaultMonitor) is rethrown.
    void Update();
    STATE GetState() const { return mState; }
    // How far a running load is, 0 to 1 (0 when none runs).
    float GetProgress() const;
    // The store's file was replaced by a fresh one: the days loaded so far went aside with it.
    void FileReplaced()
    {
        if (mState == STATE::LOAD_FROM_BAND)
            mIsFileReplacedInLoad = true;
    }

private:
    // What the band answered to the read in flight.
    struct Answer {
        bool arrived = false;
        Norvane::ERROR error = Norvane::ERROR::NONE;
        std::vector<Norvane::OriginData> origin;
        std::vector<Norvane::SleepData> sleep;
    };

    void StepLoad();
    void End();
    void EndForDriverState();
    bool CanAsk();
    void Ask(std::unique_ptr<NorvaneCmd> cmd, std::shared_ptr<Answer> answer, std::shared_ptr<const int> alive);
    bool AnswerArrived();
    void StepAskOrigin();
    void StepStoreOrigin();
    void StepAskSleep();
    void StepStoreSleep();
    void StepNextDay();

    NorvaneDB& mStore;
    std::shared_ptr<Norvane> mDriver;
    std::unique_ptr<NorvaneCmdQueue> mOwnQueue;
    NorvaneCmdQueue* mQueue = nullptr;
    // The read in flight: its answer (also what keeps the command wanted) and whether the
    // command still exists (a start the band refused drops it unanswered).
    std::shared_ptr<Answer> mAnswer;
    std::weak_ptr<const int> mReadAlive;
    Norvane::ERROR mLastReadError = Norvane::ERROR::NONE;
    bool mIsReadRefused = false;
    STATE mState = STATE::IDLE;
    STEP mStep = STEP::ASK_ORIGIN;
    int mLoadDayOffset = 0;
    DateTime mNowDate;
    DateTime mLoadDate;
    std::vector<DateTime> mUpdateDateList;
    bool mIsCancelLoad = false;
    bool mIsLoadFull = false;
    bool mIsLoadFailed = false;
    bool mIsFileReplacedInLoad = false;
};

} // namespace nv
