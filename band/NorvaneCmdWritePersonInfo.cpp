#include "band/NorvaneCmdWritePersonInfo.h"

#include <utility>

namespace nv {

NorvaneCmdWritePersonInfo::NorvaneCmdWritePersonInfo(bool isMan, int height, int weight, int age, int stepAim, ResultCB callback)
    : NorvaneResultCmd(std::move(callback))
    , mIsMan(isMan)
    , mHeight(height)
    , mWeight(weight)
    , mAge(age)
    , mStepAim(stepAim)
{
}

bool NorvaneCmdWritePersonInfo::Execute(Norvane& driver)
{
    return driver.WritePersonInfo(mIsMan, mHeight, mWeight, mAge, mStepAim);
}

} // namespace nv
