#pragma once

#include "band/NorvaneResultCmd.h"

namespace nv {

// Writes the user's body data (cm, kg, years) and daily step goal.
class NorvaneCmdWritePersonInfo : public NorvaneResultCmd {
public:
    NorvaneCmdWritePersonInfo(bool isMan, int height, int weight, int age, int stepAim, ResultCB callback);

    bool Execute(Norvane& driver) override;

private:
    bool mIsMan = false;
    int mHeight = 0;
    int mWeight = 0;
    int mAge = 0;
    int mStepAim = 0;
};

} // namespace nv
