#pragma once

#include "band/Norvane.h"
#include "band/NorvaneCmd.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace nv {

// Runs queued band commands one at a time, in the order queued. Its owner steps it once per frame
// only while the band may take commands; a command starts when the driver is WAITING_COMMAND and
// reports once the driver is no longer PROCESSING_COMMAND. Queued commands survive a lost link
// and run after the next connection.
class NorvaneCmdQueue {
public:
    enum class STATE : int32_t {
        IDLE = 0,
        EXECUTE = 1,
        WAIT_CMD = 2,
    };

    // Runs its commands on `nv`; without a driver it keeps them and runs none.
    explicit NorvaneCmdQueue(std::shared_ptr<Norvane> nv);

    // Appends a command; only Update starts it.
    void Enqueue(std::unique_ptr<NorvaneCmd> cmd);
    bool IsIdle() const;
    void Update();

    STATE GetState() const { return mState; }
    size_t GetCount() const { return mCmdQueue.size(); }

private:
    void StepExecute();
    void StepWaitCmd();

    std::deque<std::unique_ptr<NorvaneCmd>> mCmdQueue;
    std::shared_ptr<Norvane> mNV;
    std::unique_ptr<NorvaneCmd> mCurrentCmd;
    STATE mState = STATE::IDLE;
};

std::string ToString(NorvaneCmdQueue::STATE state);

} // namespace nv
