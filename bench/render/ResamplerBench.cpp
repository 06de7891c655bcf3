// CPU resampling of one frame, 1 to 12 taps, on one thread and on every core.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "ResampleScene.h"

namespace kinova::render::bench {
namespace {

// Args: width, height, taps, threads (0 = every hardware thread), shock (1 = impact waves and shake on),
// pulled (1 = slices pulled in turn as the effect renders, 0 = one equal band per thread), exact (1 = the
// warp with the C library's sine and exponential, 0 = the fast lanes the effect uses), src (0 = noise,
// 1 = the opaque natural picture, 2 = the lower-third title over transparency).
void BM_Resample(benchmark::State& state)
{
    const int W = static_cast<int>(state.range(0)), H = static_cast<int>(state.range(1));
    const int taps = static_cast<int>(state.range(2));
    int threads = static_cast<int>(state.range(3));
    if (threads == 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    RenderSettings settings = flyingBlock(taps);
    if (state.range(4) != 0) addImpact(settings, 0.15);
    ResampleScene scene(W, H, settings, static_cast<SceneSource>(state.range(7)));
    BandPool pool(threads);
    for (auto _ : state) {
        scene.render(pool, state.range(5) != 0, state.range(6) != 0 ? fx::ShockMath::exact : fx::ShockMath::fast);
        benchmark::DoNotOptimize(scene.output());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = pool.threads();
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(W) * H * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Resample)
    ->ArgNames({"w", "h", "taps", "threads", "shock", "pulled", "exact", "src"})
    ->Args({1920, 1080, 1, 1, 0, 1, 0, 0})
    ->Args({1920, 1080, 1, 0, 0, 1, 0, 0})
    ->Args({1920, 1080, 8, 1, 0, 1, 0, 0})
    ->Args({1920, 1080, 8, 0, 0, 0, 0, 0})
    ->Args({1920, 1080, 8, 0, 0, 1, 0, 0})
    ->Args({1920, 1080, 8, 1, 1, 1, 1, 0})
    ->Args({1920, 1080, 8, 1, 1, 1, 0, 0})
    ->Args({1920, 1080, 8, 0, 1, 0, 1, 0})
    ->Args({1920, 1080, 8, 0, 1, 0, 0, 0})
    ->Args({1920, 1080, 8, 0, 1, 1, 1, 0})
    ->Args({1920, 1080, 8, 0, 1, 1, 0, 0})
    ->Args({3840, 2160, 12, 1, 0, 1, 0, 0})
    ->Args({3840, 2160, 12, 0, 0, 0, 0, 0})
    ->Args({3840, 2160, 12, 0, 0, 1, 0, 0})
    ->Args({1920, 1080, 1, 1, 0, 1, 0, 1})
    ->Args({1920, 1080, 8, 1, 0, 1, 0, 1})
    ->Args({1920, 1080, 12, 1, 0, 1, 0, 1})
    ->Args({1920, 1080, 8, 0, 0, 1, 0, 1})
    ->Args({1920, 1080, 8, 1, 1, 1, 0, 1})
    ->Args({1920, 1080, 8, 0, 1, 1, 0, 1})
    ->Args({3840, 2160, 12, 0, 0, 1, 0, 1})
    ->Args({1920, 1080, 1, 1, 0, 1, 0, 2})
    ->Args({1920, 1080, 8, 1, 0, 1, 0, 2})
    ->Args({1920, 1080, 12, 1, 0, 1, 0, 2})
    ->Args({1920, 1080, 8, 0, 0, 1, 0, 2})
    ->Args({1920, 1080, 8, 1, 1, 1, 0, 2})
    ->Args({1920, 1080, 8, 0, 1, 1, 0, 2})
    ->Args({3840, 2160, 12, 0, 0, 1, 0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace
}  // namespace kinova::render::bench

BENCHMARK_MAIN();
