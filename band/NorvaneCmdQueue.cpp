#include "band/NorvaneCmdQueue.h"

#include "band/NVLog.h"

#include <utility>

namespace nv {

NorvaneCmdQueue::NorvaneCmdQueue(std::shared_ptr<Norvane> nv)
    : mNV(std::move(nv))
{
}

void NorvaneCmdQueue::Enqueue(std::unique_ptr<NorvaneCmd> cmd)
{
    if (cmd)
        mCmdQueue.push_back(std::move(cmd));
}

bool NorvaneCmdQueue::IsIdle() const { return mState == STATE::IDLE && mCmdQueue.empty(); }

void NorvaneCmdQueue::Update()
{
    if (!mNV)
        return;
    switch (mState) {
    case STATE::IDLE:
        // Nothing starts in this frame, so a command runs at the earliest in the next one.
        if (!mCmdQueue.empty())
            mState = STATE::EXECUTE;
        break;
    case STATE::EXECUTE:
        StepExecute();
        break;
    case STATE::WAIT_CMD:
        StepWaitCmd();
        break;
    }
}

void NorvaneCmdQueue::StepExecute()
{
    // A command no longer wanted (the load that asked for it has ended) goes without starting.
    while (!mCmdQueue.empty() && !mCmdQueue.front()->IsWanted())
        mCmdQueue.pop_front();
    if (mNV->GetState() != Norvane::STATE::WAITING_COMMAND)
        return;
    if (mCmdQueue.empty()) {
        mState = STATE::IDLE;
        return;
    }
    mCurrentCmd = std::move(mCmdQueue.front());
    mCmdQueue.pop_front();
    // Read once before the start, as the plug-ins have always been asked; the value is not used.
    (void)mNV->GetError();
    if (mCurrentCmd->Execute(*mNV)) {
        mState = STATE::WAIT_CMD;
    } else {
        // A refused start is dropped without a callback.
        NVLog::W("NorvaneCmdQueue: command refused");
        mCurrentCmd.reset();
        mState = STATE::IDLE;
    }
}

void NorvaneCmdQueue::StepWaitCmd()
{
    if (mNV->GetState() == Norvane::STATE::PROCESSING_COMMAND)
        return;
    // Move the command out first: its callback may queue further commands.
    auto cmd = std::move(mCurrentCmd);
    if (cmd)
        cmd->GetResult(*mNV, mNV->GetError());
    mState = mCmdQueue.empty() ? STATE::IDLE : STATE::EXECUTE;
}

std::string ToString(NorvaneCmdQueue::STATE state)
{
    switch (state) {
    case NorvaneCmdQueue::STATE::IDLE:
        return "IDLE";
    case NorvaneCmdQueue::STATE::EXECUTE:
        return "EXECUTE";
    case NorvaneCmdQueue::STATE::WAIT_CMD:
        return "WAIT_CMD";
    }
    return std::to_string(static_cast<int32_t>(state));
}

} // namespace nv
