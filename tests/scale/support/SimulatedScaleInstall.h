#pragma once

#include "devtools/scale/SimulatedScalePlugin.h"
#include "platform/plugin/PluginHost.h"
#include "scale/bridge/BodyFatScalePlugins.h"

#include <functional>
#include <memory>

namespace nv::test {

// The simulated scale as the desktop application installs it, on a clock the test gives (the
// harness's frame time), for as long as this object lives; the scale bridge made over it is
// forgotten at the end so that the next test starts with a new one.
class SimulatedScaleInstall {
public:
    explicit SimulatedScaleInstall(std::function<double()> now, uint32_t seed = 17)
        : mHost(std::make_shared<SimulatedScaleHost>(std::move(now), seed))
    {
        BodyFatScalePlugins::ReleaseInstance();
        PluginHost::SetCurrent(mHost);
    }
    ~SimulatedScaleInstall()
    {
        BodyFatScalePlugins::ReleaseInstance();
        PluginHost::SetCurrent(nullptr);
    }
    SimulatedScaleInstall(const SimulatedScaleInstall&) = delete;
    SimulatedScaleInstall& operator=(const SimulatedScaleInstall&) = delete;

    SimulatedScaleHost& Host() { return *mHost; }
    // The scale the bridge made; null before the bridge exists.
    SimulatedScalePlugin* Scale() { return mHost->GetLastScale(); }

private:
    std::shared_ptr<SimulatedScaleHost> mHost;
};

} // namespace nv::test
