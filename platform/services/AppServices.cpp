/*
 * Keeps the frame-rate target and the status bar flag as process-wide values, while the version is
 * read from the deployment settings at each call. Changing the flag draws nothing here; it is only
 * remembered.
 */
#include "platform/services/AppServices.h"

#include "platform/DeploymentSettings.h"

namespace nv {
namespace {

int gTargetFrameRate = AppServices::DEFAULT_FRAME_RATE;
bool gStatusBarVisible = true;

} // namespace

std::string AppServices::Version() { return DeploymentSettings::Get().version; }

void AppServices::SetTargetFrameRate(int framesPerSecond)
{
    gTargetFrameRate = framesPerSecond > 0 ? framesPerSecond : DEFAULT_FRAME_RATE;
}

int AppServices::TargetFrameRate() { return gTargetFrameRate; }

void AppServices::SetStatusBarVisible(bool visible) { gStatusBarVisible = visible; }

bool AppServices::IsStatusBarVisible() { return gStatusBarVisible; }

} // namespace nv
