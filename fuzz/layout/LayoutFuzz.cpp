// Feeds arbitrary bytes to the layout loader with the toolkit's, the widgets' and the charts'
// component types registered, then steps one frame over what was built. The loader's
// documented failure is a std::runtime_error naming the file, and a failed load leaves nothing
// under the parent.
#include "charts/ChartComponentTypes.h"
#include "engine/core/FrameLoop.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/UiComponentTypes.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"
#include "ui/widgets/WidgetComponentTypes.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace {

std::unique_ptr<nv::FrameLoop> gLoop;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    nv::DebugLog::SetSink([](nv::LogLevel, std::string_view) { });
    // Names relative to the asset folder (templates, includes, pictures) resolve to nothing.
    nv::AppPaths::SetAssetDir(std::filesystem::temp_directory_path() / "nv-fuzz-layout-no-assets");
    nv::RegisterUiComponentTypes();
    nv::RegisterWidgetComponentTypes();
    nv::RegisterChartComponentTypes();
    gLoop = std::make_unique<nv::FrameLoop>();
    gLoop->Scenes().Register("Empty", [](nv::GameObject&) { });
    gLoop->Scenes().LoadSceneNow("Empty");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nv::GameObject& root = gLoop->Scenes().ActiveScene().Root();
    try {
        nv::GameObject& built = nv::LayoutLoader::LoadFromString(text, "fuzz.json", root);
        gLoop->Step(1.0f / 60);
        built.Destroy();
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find("fuzz.json") == std::string_view::npos)
            std::abort();
        if (root.ChildCount() != 0)
            std::abort();
    }
    gLoop->Step(1.0f / 60);
    if (root.ChildCount() != 0)
        std::abort();
    return 0;
}
