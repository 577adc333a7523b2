#pragma once

// The screens' part of Util: the Android back key, the flag that tells whether a dialog is open,
// sending the application to the background and putting a scroll view back to its top. Kept out
// of platform/util/Util.h so that the stores and the uploader never see UI code.

namespace nv {
class InputDispatcher;
class ScrollRect;
} // namespace nv

namespace nv::Util {

// Frames after a change of the dialog flag during which a dialog still counts as open, so that
// the key press that closed a dialog (or one right after) does not also reach the page beneath.
inline constexpr int DIALOG_WAIT_FRAMES = 3;

// True in the frame in which the Android back key went down. On the desktop the Escape key is
// the back key, as the running application's input dispatcher reports it.
bool IsPushAndroidBackButton();

// Called by the dialog animator: true when a dialog starts to open, false when its close ended.
void SetDialogOpen(bool tf);
// A dialog is open, or one changed state within the last DIALOG_WAIT_FRAMES frame steps of Main.
bool IsDialogOpen();
// Main calls this once a frame.
void UpdateDialogWaitFrame();

// Sends the application to the background; it keeps running and nothing is closed or saved. On
// the desktop the host minimises the window.
void AndroidAppExit();

// Puts the scroll view's content back to local vertical position 0, keeping its horizontal
// position and depth. A null view is ignored.
void ScrollReset(ScrollRect* scrollView);

// The dispatcher the helpers above use: the one set here, else the running application's.
// Tests that make several dispatchers point the helpers at theirs.
void SetInputDispatcher(InputDispatcher* dispatcher);
InputDispatcher* GetInputDispatcher();

} // namespace nv::Util
