#pragma once

#include "tests/support/ProcessState.h"
#include "tests/support/scene/ScreenHarness.h"

#include <gtest/gtest.h>

namespace nv::test {

// The base of fixtures that run pages in a scene: the process state saved and given back, a
// fresh data folder, and a screen harness. The bases are built in this order and go in the
// reverse one, so the scene ends before the folder and the saved state are given back.
class SceneTest : public ::testing::Test, public ProcessState, public ScreenHarness {
protected:
    explicit SceneTest(DIALOG_TAIL tail = DIALOG_TAIL::LEFT_TO_MAIN)
        : ProcessState(DATA::FRESH_FOLDER), ScreenHarness(tail)
    {
    }
};

} // namespace nv::test
