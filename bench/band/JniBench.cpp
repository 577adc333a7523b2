// One GetOriginDataList of a whole day (288 records) through JNI from the Java band plug-in,
// beside reading the same JSON text in C++ alone: the ratio of the two is the cost of the
// bridge (the Java call, the string's trip through UTF-16, the local frame).

#include "band/NorvaneDummyDataCreator.h"
#include "band/android/NorvaneAndroid.h"
#include "band/android/NorvaneAndroidRecords.h"
#include "platform/DateTime.h"
#include "tests/plugins/TestJvm.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int SLOTS = 288;

struct Day {
    std::shared_ptr<nv::JniPluginHost> host;
    std::unique_ptr<nv::PluginObject> script;
    std::shared_ptr<nv::NorvaneAndroid> band;
    std::string json;
};

// The band connected, a whole day read into the plug-in, and the same day's JSON text.
Day& TheDay()
{
    static Day day = [] {
        Day d;
        d.host = nv::test::MakeTestHost();
        d.script = d.host->CreateObject("com.norvane.plugin.band.BandScript");
        d.script->CallVoid("reset");
        d.script->CallVoid("addKnownAddress", { std::string("00:01:02:03:04:05") });
        nv::NorvaneDummyDataCreator creator(7);
        const auto records = creator.GenOriginDataSingleDay(nv::DateTime(2024, 5, 19), 0);
        d.json = "[";
        for (int slot = 0; slot < SLOTS; ++slot) {
            const std::string record = nv::Json::Write(records[static_cast<size_t>(slot)]);
            d.script->CallVoid("addOriginRecord", { int32_t { 1 }, int32_t { slot }, record });
            if (slot > 0)
                d.json += ',';
            d.json += record;
        }
        d.json += "]";
        d.band = std::make_shared<nv::NorvaneAndroid>(d.host);
        d.band->Init();
        d.band->Update(0);
        d.band->Connect("00:01:02:03:04:05");
        d.band->Update(0);
        d.band->Update(0);
        if (!d.band->ReadOriginDataSingleDay(1, 1))
            throw std::runtime_error("the band plug-in refused the read");
        d.band->Update(0);
        return d;
    }();
    return day;
}

void BM_JniGetOriginDataList(benchmark::State& state)
{
    Day& day = TheDay();
    for (auto _ : state) {
        auto records = day.band->GetOriginDataList();
        if (records.size() != SLOTS)
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(records);
        // The plug-in records its calls; keep the list short.
        if (state.iterations() % 1024 == 0)
            day.script->CallVoid("clearCalls");
    }
    state.SetItemsProcessed(state.iterations() * SLOTS);
}
BENCHMARK(BM_JniGetOriginDataList)->Unit(benchmark::kMicrosecond);

void BM_ParseOriginDataList(benchmark::State& state)
{
    const std::string json = TheDay().json;
    for (auto _ : state) {
        auto records = nv::band::ReadOriginDataList(json);
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * SLOTS);
}
BENCHMARK(BM_ParseOriginDataList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
