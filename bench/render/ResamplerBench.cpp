// CPU resampling of one frame, 1 to 12 taps, on one thread and on every core.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "BandPool.h"
#include "Scene.h"
#include "render/Resampler.h"

namespace kinova::render::bench {
namespace {

// Args: width, height, taps, threads (0 = every hardware thread), shock (1 = impact waves and shake on).
void BM_Resample(benchmark::State& state)
{
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    const int taps = static_cast<int>(state.range(2));
    int threads = static_cast<int>(state.range(3));
    if (threads == 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    const std::vector<float> src = noiseSource(W, H);
    std::vector<float> dst(src.size());
    const fx::ImageView source = fx::contiguousView(src.data(), W, H);
    const OutputImage out{dst.data(), 0, 0, W, H, static_cast<std::ptrdiff_t>(W) * 4};
    RenderSettings settings = flyingBlock(taps);
    if (state.range(4) != 0) addImpact(settings, 0.15);
    BandPool pool(threads);
    const std::function<void(int, int)> band = [&](int y1, int y2) {
        // Each band builds its own taps, as the processor does.
        const ResampleFrame frame = prepareResample(settings, W, H);
        resampleWindow(frame, source, out, {0, y1, W, y2}, [] { return false; });
    };
    for (auto _ : state) {
        pool.run(W, H, band);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = pool.threads();
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(W) * H * state.iterations() / 1e6,
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Resample)
    ->ArgNames({"w", "h", "taps", "threads", "shock"})
    ->Args({1920, 1080, 1, 1, 0})
    ->Args({1920, 1080, 1, 0, 0})
    ->Args({1920, 1080, 8, 1, 0})
    ->Args({1920, 1080, 8, 0, 0})
    ->Args({1920, 1080, 8, 1, 1})
    ->Args({1920, 1080, 8, 0, 1})
    ->Args({3840, 2160, 12, 1, 0})
    ->Args({3840, 2160, 12, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace
}  // namespace kinova::render::bench

BENCHMARK_MAIN();
