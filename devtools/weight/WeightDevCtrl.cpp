/*
 * Feeds the weight page with sample data, either through the database or straight to its display,
 * and steps the simulated scale. Awake ties three buttons to these actions, and Update rewrites
 * the status line every frame from the scale state and the chosen preset. Presets are only
 * displayed, while the four weeks of records are stored.
 */
#include "devtools/weight/WeightDevCtrl.h"

#include "devtools/scale/SimulatedScalePlugin.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/plugin/PluginHost.h"
#include "scale/bridge/BodyFatScalePlugins.h"
#include "scale/screens/WeightDetailCtrl.h"
#include "ui/frame/Main.h"
#include "ui/top/TopCtrl.h"

#include <cmath>

namespace nv {

namespace {

    struct Preset {
        const char* label;
        SimulatedScalePlugin::User user;
        float weight;
    };
    // The label is plain text, so it has to be changed together with the numbers beside it.
    // PRESET_NUM must match the entries: a missing one would be filled with zeros and a null
    // label.
    constexpr Preset PRESETS[WeightDevCtrl::PRESET_NUM] = {
        { "man 35, 172 cm, 68 kg", { 1, 35, 172 }, 68.0f },
        { "woman 28, 158 cm, 52 kg", { 2, 28, 158 }, 52.0f },
        { "man 60, 168 cm, 92 kg", { 1, 60, 168 }, 92.0f },
    };

    // Gives null when the current plugin host is not the simulated one, so callers must test the
    // result.
    SimulatedScalePlugin* Simulated()
    {
        auto* host = dynamic_cast<SimulatedScaleHost*>(PluginHost::GetCurrent().get());
        return host ? host->GetLastScale() : nullptr;
    }

} // namespace

void WeightDevCtrl::Awake()
{
    mPage = BindInScene<WeightDetailCtrl>("WeightDetailCtrl");
    mStatusText = Bind<Text>("WeightDevStatusText");
    Bind<Button>("FillWeeksButton")->OnClick = [this] { FillFourWeeks(); };
    Bind<Button>("NextPresetButton")->OnClick = [this] { ShowNextPreset(); };
    Bind<Button>("ScaleStepButton")->OnClick = [this] { StepScale(); };
}

void WeightDevCtrl::Update(float dt)
{
    (void)dt;
    std::string status = Format("scale state {0}", BodyFatScalePlugins::GetInstance().GetNativePluginsState());
    if (mPreset >= 0)
        status += Format(" / {0}", PRESETS[mPreset].label);
    mStatusText->SetText(status);
}

void WeightDevCtrl::FillFourWeeks()
{
    // One measurement a day for 28 days, drifting down by about 3 kg with a daily wobble.
    std::vector<BodyFatScaleDB::WeightDataSetResult> records;
    const DateTime now = Clock::Now();
    // Counts down so that the oldest record comes first. The weight starts near 71 kg at i = 27
    // and ends at exactly 68 kg at i = 0, an hour before now.
    for (int i = 27; i >= 0; --i) {
        const float weight = 68.0f + 0.11f * static_cast<float>(i) + 0.6f * std::sin(static_cast<float>(i) * 1.7f);
        BodyFatScaleDB::WeightDataSetResult r = SimulatedScalePlugin::Compose({ 1, 35, 172 }, weight, 0);
        r.strDateTime = Format("{0:yyyy-MM-dd HH:mm:ss}", now.AddDays(-i).AddHours(-1));
        records.push_back(r);
    }
    BindInScene<Main>("Main")->GetBodyFatScaleDB()->StoreToDB(records);
    // The displays are refreshed only after the records have been stored.
    mPage->UpdateInfo();
    if (auto* top = BindInScene<TopCtrl>("TopCtrl"))
        top->UpdateTop(top->GetSelectedDate(), false);
}

void WeightDevCtrl::ShowNextPreset()
{
    // Starting from -1, presses give 0, 1, 2 and then 0 again.
    mPreset = (mPreset + 1) % PRESET_NUM;
    const Preset& p = PRESETS[mPreset];
    mPage->SetWeightDataForUI(SimulatedScalePlugin::Compose(p.user, p.weight, 0));
}

void WeightDevCtrl::StepScale()
{
    if (SimulatedScalePlugin* scale = Simulated())
        scale->SkipToNextEvent();
}

} // namespace nv
