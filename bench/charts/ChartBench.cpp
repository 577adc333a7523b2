// Mesh build of the charts: a 48-slot heart-rate chart (line segments and dots on two renderers)
// from its records to the two vertex and index lists, beside a raw baseline that writes the same
// number of vertices and indices into fresh vectors. The ratio is reported as a counter.

#include "charts/CustomMeshBuffer.h"
#include "charts/GraphGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace nv;

std::vector<ChartInput::RateSlot> RateDay()
{
    std::vector<ChartInput::RateSlot> data;
    const DateTime day(2024, 5, 10);
    for (int k = 0; k < 48; ++k)
        data.push_back({ day.AddMinutes(30 * k), 60 + (k * 7) % 50, 1 });
    return data;
}

struct Chart {
    CustomMeshBuffer bar;
    CustomMeshBuffer circle;
    GraphGeometry::Target target;
    Chart()
    {
        for (CustomMeshBuffer* b : { &bar, &circle })
            b->SetPositionAndSize({ -492, -90 }, 984, 180);
        target = { &bar, &circle, 1, 984, 180 };
    }
};

// The whole redraw of one growth frame: primitives, then both meshes.
double BuildOnce(Chart& chart, const std::vector<ChartInput::RateSlot>& data)
{
    GraphGeometry::DrawRateGraph(chart.target, data);
    CustomMesh bar = chart.bar.BuildCustomMesh(false);
    CustomMesh dots = chart.circle.BuildCustomMesh(true);
    benchmark::DoNotOptimize(bar.vertices.data());
    benchmark::DoNotOptimize(dots.vertices.data());
    return static_cast<double>(bar.vertices.size() + dots.vertices.size());
}

void RawFill(std::size_t vertexCount, std::size_t indexCount)
{
    std::vector<CustomVertex> vertices;
    std::vector<int> indices;
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
    for (std::size_t i = 0; i < vertexCount; ++i)
        vertices.push_back({ { static_cast<float>(i), 1, 0 }, { 1, 2, 3, 4 }, { 0, 0 } });
    for (std::size_t i = 0; i < indexCount; ++i)
        indices.push_back(static_cast<int>(i));
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(indices.data());
}

double SecondsOf(auto&& f, int repeat)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeat; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeat;
}

void BM_MeshBuild(benchmark::State& state)
{
    Chart chart;
    auto data = RateDay();
    double vertices = 0;
    for (auto _ : state)
        vertices = BuildOnce(chart, data);
    state.counters["vertices"] = vertices;

    // The baseline in the same run, with the same amounts.
    std::size_t v = chart.bar.BuildCustomMesh(false).vertices.size() + chart.circle.BuildCustomMesh(true).vertices.size();
    std::size_t i = chart.bar.BuildCustomMesh(false).indices.size() + chart.circle.BuildCustomMesh(true).indices.size();
    double built = SecondsOf([&] { BuildOnce(chart, data); }, 2000);
    double raw = SecondsOf([&] { RawFill(v, i); }, 2000);
    state.counters["raw_fill_us"] = raw * 1e6;
    state.counters["ratio_to_raw"] = built / raw;
}
BENCHMARK(BM_MeshBuild);

void BM_MeshBuildRawBaseline(benchmark::State& state)
{
    Chart chart;
    auto data = RateDay();
    BuildOnce(chart, data);
    std::size_t v = chart.bar.BuildCustomMesh(false).vertices.size() + chart.circle.BuildCustomMesh(true).vertices.size();
    std::size_t i = chart.bar.BuildCustomMesh(false).indices.size() + chart.circle.BuildCustomMesh(true).indices.size();
    for (auto _ : state)
        RawFill(v, i);
}
BENCHMARK(BM_MeshBuildRawBaseline);

} // namespace

BENCHMARK_MAIN();
