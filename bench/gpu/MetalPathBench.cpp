// One frame through RunKinovaMetal on the emulated device: what a frame costs when the host's Metal
// mode runs the kernel text on the CPU (encoding included), at 1920 x 1080. Arg: threads of the
// emulated cores, 0 for every hardware thread.
//   gpu_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fx/RowExecutor.h"
#include "gpu/EmulatedMetal.h"
#include "render/MetalBridge.h"

namespace {

using namespace kinova::gpu;
using kinova::render::RenderSettings;
using kinova::render::TapPose;

constexpr int W = 1920, H = 1080;

const kinova::fx::RowExecutor* cores = nullptr;

int runBands(void (*band)(unsigned, unsigned, void*), unsigned count, void* arg)
{
    cores->forRows(static_cast<int>(count), static_cast<int>(count), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) band(static_cast<unsigned>(i), count, arg);
    });
    return 0;
}

RenderSettings settingsWith(int taps, bool radial, bool glow)
{
    RenderSettings s;
    TapPose p;
    p.x = p.y = 0.5;
    p.scale = 1.0;
    p.opacity = 1.0;
    s.firstPose = p;
    p.x = 0.56;  // a sideways sweep across the shutter
    p.angle = 8.0;
    s.lastPose = p;
    s.samples = taps;
    s.edgeMode = 1;
    if (radial) {
        s.physical.radial = 0.3f;
        s.physical.chromatic = 0.05f;
    }
    s.glow.glow = glow;
    return s;
}

void frame(benchmark::State& state, int taps, bool radial, bool glow)
{
    const int threads = static_cast<int>(state.range(0));
    kinova::fx::ThreadedRows rows(threads);
    cores = &rows;
    // Kept to the end of the process: the path's caches keep buffers made on the device.
    static EmulatedDevice device[16];
    static EmulatedQueue queue[16];
    static int used = 0;
    EmulatedDevice& d = device[used % 16];
    EmulatedQueue& q = queue[used % 16];
    ++used;
    d = emulatedDevice(static_cast<uint64_t>(used), runBands, 64);
    q = emulatedQueue(&d, static_cast<uint64_t>(used));
    std::vector<float> in(static_cast<size_t>(W) * H * 4), out(in.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i % 997) / 997.0f;
    EmulatedBuffer inBuffer = emulatedBuffer(in.data(), in.size() * sizeof(float));
    EmulatedBuffer outBuffer = emulatedBuffer(out.data(), out.size() * sizeof(float));
    const RenderSettings s = settingsWith(taps, radial, glow);
    for (auto _ : state) {
        RunKinovaMetal(&q, W, H, &s, reinterpret_cast<const float*>(&inBuffer), reinterpret_cast<float*>(&outBuffer));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * W * H);
}

void BM_EmulatedOneTap(benchmark::State& state) { frame(state, 1, false, false); }
void BM_EmulatedTwelveTaps(benchmark::State& state) { frame(state, 12, false, false); }
void BM_EmulatedTwelveTapsRadialGlow(benchmark::State& state) { frame(state, 12, true, true); }

BENCHMARK(BM_EmulatedOneTap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmulatedTwelveTaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmulatedTwelveTapsRadialGlow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
