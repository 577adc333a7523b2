/*
 * Ties the process-wide screen helpers to one harness's dispatcher; as there is a single binding,
 * harnesses must not overlap.
 */
#include "tests/support/scene/ScreenHarness.h"

#include "ui/screen/UtilScreen.h"

namespace nv::test {

ScreenBinding::ScreenBinding(InputDispatcher& input)
{
    Util::SetInputDispatcher(&input);
    ClearDialogFlag();
}

ScreenBinding::~ScreenBinding()
{
    ClearDialogFlag();
    Util::SetInputDispatcher(nullptr);
}

void ScreenBinding::ClearDialogFlag()
{
    // Closing the dialog is not enough: the waiting frames that may follow are counted down here
    // at once.
    Util::SetDialogOpen(false);
    for (int i = 0; i < Util::DIALOG_WAIT_FRAMES; ++i)
        Util::UpdateDialogWaitFrame();
}

ScreenHarness::ScreenHarness(DIALOG_TAIL tail)
{
    if (tail == DIALOG_TAIL::COUNT_EACH_FRAME)
        AfterFrame = [] { Util::UpdateDialogWaitFrame(); };
}

ScreenHarness::~ScreenHarness()
{
    // The scene's components may still read the dispatcher while they are destroyed.
    AfterFrame = {};
    // The base destructor unloads too, but by then mBinding has unbound the dispatcher.
    Unload();
}

} // namespace nv::test
