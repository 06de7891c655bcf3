// The shockwave warp and the tap loop at production sizes. threads:0 uses every hardware thread,
// threads:1 gives the single-thread cost.
//   fx_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fx/EdgeSampler.h"
#include "fx/ShockAt.h"
#include "fx/ShockWarp.h"
#include "support/BenchPictures.h"

namespace {

using namespace kinova::fx;

// A shock sample a second after the impact: three packets running and the camera shaking.
ShockTap busyShock()
{
    Shock s;
    s.shockEnabled = true;
    s.shockTail = 1.0;
    return shockAt(2.0, 1.0, 0.5, 0.55, 1920, 1080, s);
}

// Per-call cost of the warp over one output row, plain and prepared.
template <bool Prepared>
void BM_ShockWarpRow(benchmark::State& state)
{
    const ShockTap tap = busyShock();
    const PreparedShock prepared = prepareShock(tap);
    const int w = 1920;
    for (auto _ : state) {
        float sx = 0.0f, sy = 0.0f;
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w;
            const ShockPoint p = Prepared ? shockWarp(u, 0.37f, prepared) : shockWarp(u, 0.37f, tap);
            sx += p.x;
            sy += p.y;
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
    }
    state.counters["ns/warp"] = benchmark::Counter(static_cast<double>(w) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The batch warp over a 1920 x 1080 output frame, row by row in calls of `chunk` points as the resampler
// makes them (it warps 64 points per call). Argument 1: 0 the fast lanes, 1 the C library's functions.
void BM_ShockWarpPoints(benchmark::State& state)
{
    const int w = 1920, h = 1080, chunk = static_cast<int>(state.range(0));
    const PreparedShock prepared = prepareShock(busyShock());
    const ShockMath math = state.range(1) != 0 ? ShockMath::exact : ShockMath::fast;
    std::vector<float> us(w), xs(w), ys(w);
    for (int x = 0; x < w; ++x) us[x] = (x + 0.5f) / w;
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) {
            const float v = (y + 0.5f) / h;
            for (int x = 0; x < w; ++x) ys[x] = v;
            for (int x = 0; x < w; x += chunk) {
                const int m = w - x < chunk ? w - x : chunk;
                shockWarpPoints(prepared, us.data() + x, ys.data() + x, xs.data() + x, ys.data() + x, m, math);
            }
            benchmark::DoNotOptimize(xs.data());
            benchmark::DoNotOptimize(ys.data());
        }
    }
    state.counters["ns/warp"] = benchmark::Counter(static_cast<double>(w) * h * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Rough stand-in for the resampler's inner loop (one bilinear read per tap, 8 taps, one thread) with
// and without a prepared output-space warp per tap: the cost ratio the shockwave adds to a frame.
template <bool Shocked>
void BM_TapLoopRow(benchmark::State& state)
{
    const int w = 1920, h = 1080, taps = 8;
    const std::vector<float> src = kinova::bench::noisyRamps(w, h);
    const ImageView view = contiguousView(src.data(), w, h);
    const PreparedShock prepared = prepareShock(busyShock());
    std::vector<float> row(static_cast<size_t>(w) * 4);
    int y = 0;
    for (auto _ : state) {
        const float v = (y + 0.5f) / h;
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w;
            float acc[4] = {0, 0, 0, 0};
            for (int t = 0; t < taps; ++t) {
                ShockPoint p{u, v};
                if (Shocked) p = shockWarp(u, v, prepared);
                const double dx = p.x - 0.5 + 0.001 * t, dy = p.y - 0.5;
                const Rgba s = bilinearAt<edgeExtend>(view, 0.5 + 0.98 * dx, 0.5 + 0.98 * dy);
                acc[0] += s.r;
                acc[1] += s.g;
                acc[2] += s.b;
                acc[3] += s.a;
            }
            for (int c = 0; c < 4; ++c) row[static_cast<size_t>(x) * 4 + c] = acc[c] / taps;
        }
        benchmark::DoNotOptimize(row.data());
        y = (y + 97) % h;
    }
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(w) * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_ShockWarpRow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ShockWarpRow, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShockWarpPoints)
    ->ArgNames({"chunk", "exact"})
    ->Args({64, 0})
    ->Args({1920, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TapLoopRow, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TapLoopRow, true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
