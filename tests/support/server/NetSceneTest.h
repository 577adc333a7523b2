#pragma once

#include "tests/support/ProcessState.h"
#include "tests/support/scene/ScreenHarness.h"
#include "tests/support/server/SharedClient.h"

#include <gtest/gtest.h>

namespace nv::test {

// The base of fixtures that run pages against a server: the process state, a fresh data
// folder, the shared HTTP client given back at the end, and a screen harness that waits on the
// sockets before every frame until each running transfer has ended.
class NetSceneTest : public ::testing::Test, public ProcessState, public SharedClient, public ScreenHarness {
protected:
    NetSceneTest() : ProcessState(DATA::FRESH_FOLDER) { BeforeFrame = [] { SharedClient::Drain(); }; }
};

} // namespace nv::test
