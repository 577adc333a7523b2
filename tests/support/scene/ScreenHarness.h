#pragma once

#include "tests/support/scene/SceneHarness.h"

namespace nv {
class InputDispatcher;
}

namespace nv::test {

// Points the screen helpers (the dialog flag, the back key) at a test's dispatcher with the
// dialog flag cleared, and clears and unbinds them at the end.
class ScreenBinding {
public:
    explicit ScreenBinding(InputDispatcher& input);
    ~ScreenBinding();
    ScreenBinding(const ScreenBinding&) = delete;
    ScreenBinding& operator=(const ScreenBinding&) = delete;

    // No dialog open, and none changed state within the flag's waiting frames.
    static void ClearDialogFlag();
};

// A scene harness for pages and dialogs, bound as above. With COUNT_EACH_FRAME each frame counts
// the dialog flag's tail down as Main does.
class ScreenHarness : public SceneHarness {
public:
    enum class DIALOG_TAIL { LEFT_TO_MAIN, COUNT_EACH_FRAME };

    explicit ScreenHarness(DIALOG_TAIL tail = DIALOG_TAIL::LEFT_TO_MAIN);
    ~ScreenHarness() override;

    static void ClearDialogFlag() { ScreenBinding::ClearDialogFlag(); }

private:
    ScreenBinding mBinding { input };
};

} // namespace nv::test
