#include "band/NorvaneCmdWritePersonInfo.h"

#include <utility>

namespace nv {

NorvaneCmdWritePersonInfo::NorvaneCmdWritePersonInfo(bool isMan, int height, int weight, int age, int stepAim, ResultCB callback)
    : mIsMan(isMan)
    , mHeight(height)
    , mWeight(weight)
    , mAge(age)
    , mStepAim(stepAim)
    , mCallback(std::move(callback))
{
}

bool NorvaneCmdWritePersonInfo::Execute()
{
    auto driver = Norvane::GetInstance();
    return driver && driver->WritePersonInfo(mIsMan, mHeight, mWeight, mAge, mStepAim);
}

void NorvaneCmdWritePersonInfo::GetResult(Norvane::ERROR error)
{
    // The callback runs once: it is moved out before it is called.
    ResultCB cb = std::move(mCallback);
    mCallback = nullptr;
    if (!cb)
        return;
    cb(error);
}

} // namespace nv
