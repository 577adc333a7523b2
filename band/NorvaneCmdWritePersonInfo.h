#pragma once

#include "band/NorvaneCmd.h"

#include <functional>

namespace nv {

// Writes the user's body data (cm, kg, years) and daily step goal.
class NorvaneCmdWritePersonInfo : public NorvaneCmd {
public:
    using ResultCB = std::function<void(Norvane::ERROR error)>;

    NorvaneCmdWritePersonInfo(bool isMan, int height, int weight, int age, int stepAim, ResultCB callback);

    bool Execute() override;
    void GetResult(Norvane::ERROR error) override;

private:
    bool mIsMan = false;
    int mHeight = 0;
    int mWeight = 0;
    int mAge = 0;
    int mStepAim = 0;
    ResultCB mCallback;
};

} // namespace nv
