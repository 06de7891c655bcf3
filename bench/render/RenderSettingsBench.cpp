// One frame's render settings (all taps, soft body, gel, physical strength) for the heavy presets.

#include <benchmark/benchmark.h>

#include <thread>

#include "BandPool.h"
#include "engine/creative/PresetStyle.h"
#include "render/ComposeSettings.h"

namespace kinova::render::bench {
namespace {

// Args: preset, seconds into a 90 s clip, Gelee with continuous gel (0/1), threads (0 = all).
void BM_RenderSettings(benchmark::State& state)
{
    const int threads =
        state.range(3) == 0 ? static_cast<int>(std::thread::hardware_concurrency()) : static_cast<int>(state.range(3));
    BandPool pool(threads);
    const int preset = static_cast<int>(state.range(0));
    const double seconds = static_cast<double>(state.range(1));
    const bool gel = state.range(2) != 0;
    const double fps = 24.0;

    creative::Controls controls;
    creative::applyPresetStyle(controls, preset);
    // Set after the preset is applied, so that whatever the preset chose for these fields cannot
    // replace them; with gel at 0 the material stays as the preset left it.
    controls.deformation = true;
    controls.deformationAmount = 60.0;
    if (gel) {
        controls.material = 4;
        controls.gelContinuous = true;
    }
    SamplerSetup setup;
    setup.range = {0.0, 90.0 * fps};
    setup.fps = fps;
    setup.aspect = 1920.0 / 1080.0;
    setup.projectWidth = 1920.0;
    setup.projectHeight = 1080.0;

    FrameControls frame;
    frame.motionBlur = true;
    frame.shutterAngle = 180.0;
    frame.blurSamples = 2;  // 12 taps
    frame.shock.shockEnabled = true;
    frame.physical.radialBlur = true;
    frame.physical.chromaticAberration = true;
    frame.physical.physicalReaction = 2;

    // Time is counted in frames, like the range above: 60 s gives 1440 of the clip's 2160.
    const double t = seconds * fps;
    // Ignores the time asked for, so the controls hold still over the whole clip. It captures by
    // reference, so controls must outlive every call.
    const CreativeAt creativeAt = [&controls](double) { return controls; };
    double sink = 0.0;
    for (auto _ : state) {
        // Built anew in each iteration, so its construction is timed and nothing it stores carries
        // over; the pool is shared by all iterations.
        TapSampler sampler(setup, creativeAt, t);
        const RenderSettings s = composeRenderSettings(t, false, frame, sampler, &pool);
        sink += s.physical.radial + s.lastPose.x;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["threads"] = threads;
}

// Eighteen runs: 3 presets x 2 thread settings at 1 s without gel, then 3 x 2 x 2 at 60 s with gel
// off and on.
BENCHMARK(BM_RenderSettings)
    ->ArgNames({"preset", "s", "gel", "threads"})
    ->ArgsProduct({{0, 15, 16}, {1}, {0}, {1, 0}})
    ->ArgsProduct({{0, 15, 16}, {60}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);

}  // namespace
}  // namespace kinova::render::bench

BENCHMARK_MAIN();
