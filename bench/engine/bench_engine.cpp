// Motion engine speed: the rigid pose the renderer caches, the full soft-body pose and resolve.
//
//   cmake --build <build> --target bench_engine
//   <build>/bench/engine/bench_engine --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include "engine/Evaluate.h"
#include "engine/creative/PresetStyle.h"
#include "engine/creative/Resolve.h"

namespace {

constexpr double kFps = 25.0;

kinova::creative::Controls presetControls(int preset)
{
    kinova::creative::Controls c;
    kinova::creative::applyPresetStyle(c, preset);
    return c;
}

kinova::Controls resolved(const kinova::creative::Controls& c, double clip)
{
    return kinova::creative::resolve(c, clip, kFps, 1920.0, 1080.0).controls;
}

// One rigid evaluate (deformation and gel off, as the renderer asks), at times swept over the clip.
void rigidEvaluate(benchmark::State& state, kinova::creative::Controls c)
{
    constexpr double clip = 4.0;
    kinova::Controls k = resolved(c, clip);
    k.deformation = false;
    k.gelContinuous = false;
    int i = 0;
    for (auto _ : state) {
        const double frame = (i++ % 100) * clip * kFps / 100.0;
        benchmark::DoNotOptimize(kinova::evaluate(frame, 0.0, clip * kFps, kFps, k));
    }
}

void BM_RigidEvaluate(benchmark::State& state) { rigidEvaluate(state, presetControls(int(state.range(0)))); }
BENCHMARK(BM_RigidEvaluate)->ArgName("preset")->Arg(0)->Arg(15)->Arg(16);

void BM_RigidEvaluateCurvedExit(benchmark::State& state)
{
    kinova::creative::Controls c = presetControls(int(state.range(0)));
    c.usage = 3;
    c.pathEnabled = true;
    c.movement = 1;
    rigidEvaluate(state, c);
}
BENCHMARK(BM_RigidEvaluateCurvedExit)->ArgName("preset")->Arg(0)->Arg(15);

// The full pose: material filter, deformation and (for "Gelee") the continuous gel, at time t.
void BM_FullEvaluate(benchmark::State& state)
{
    constexpr double clip = 90.0;
    kinova::creative::Controls c = presetControls(0);
    c.material = int(state.range(0));
    c.deformation = true;
    c.gelContinuous = true;
    const kinova::Controls k = resolved(c, clip);
    const double frame = double(state.range(1)) * kFps;
    for (auto _ : state) benchmark::DoNotOptimize(kinova::evaluate(frame, 0.0, clip * kFps, kFps, k));
}
BENCHMARK(BM_FullEvaluate)
    ->ArgNames({"material", "t"})
    ->Args({4, 2})
    ->Args({4, 60})
    ->Args({3, 2})
    ->Unit(benchmark::kMicrosecond);

// With a live loop the gel cannot skip the still hold: it scans 120 samples per second up to t.
void BM_FullEvaluateLiveLoop(benchmark::State& state)
{
    constexpr double clip = 90.0;
    kinova::creative::Controls c = presetControls(0);
    c.material = 4;
    c.deformation = true;
    c.gelContinuous = true;
    c.movement = 1;
    const kinova::Controls k = resolved(c, clip);
    const double frame = double(state.range(0)) * kFps;
    for (auto _ : state) benchmark::DoNotOptimize(kinova::evaluate(frame, 0.0, clip * kFps, kFps, k));
}
BENCHMARK(BM_FullEvaluateLiveLoop)->ArgName("t")->Arg(2)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_Resolve(benchmark::State& state)
{
    const kinova::creative::Controls c = presetControls(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(kinova::creative::resolve(c, 4.0, kFps, 1920.0, 1080.0));
}
BENCHMARK(BM_Resolve)->ArgName("preset")->Arg(0)->Arg(15);

}  // namespace

BENCHMARK_MAIN();
