// The radial blur and chromatic aberration pass over the benchmark pictures at 1920 x 1080 and 3840 x 2160.
// threads:0 uses every hardware thread, threads:1 gives the single-thread cost.
//   fx_physical_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// src:0 the opaque natural picture, src:1 the lower-third title over transparency; effect:0 radial and
// chromatic, effect:1 the radial blur alone, effect:2 the aberration alone. The frame is read where it is
// (as the render action reads the host's image) with the effect's default edge mode, transparent.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fx/EdgeSampler.h"
#include "fx/PhysicalCPU.h"
#include "support/BenchPictures.h"

namespace {

using namespace kinova::fx;
using kinova::bench::Picture;

Physical effectOf(int index)
{
    switch (index) {
    case 1: return Physical{0.45f, 0.55f, 0.45f, 0.0f};
    case 2: return Physical{0.45f, 0.55f, 0.0f, 0.1f};
    default: return Physical{0.45f, 0.55f, 0.45f, 0.1f};
    }
}

// Arguments: width, height, threads, source, effect.
void BM_Physical(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const ThreadedRows rows(static_cast<int>(state.range(2)));
    const Picture which = state.range(3) == 0 ? Picture::natural : Picture::lowerThird;
    const std::vector<float> src = kinova::bench::benchPicture(which, w, h);
    std::vector<float> out(src.size());
    const Physical p = effectOf(static_cast<int>(state.range(4)));
    for (auto _ : state) {
        physicalApply(contiguousView(src.data(), w, h), out.data(), p, edgeTransparent, rows);
        benchmark::ClobberMemory();
    }
    state.SetLabel(kinova::bench::pictureName(which));
    state.counters["ns/px"] = benchmark::Counter(static_cast<double>(w) * h * state.iterations(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The in-place call, which copies the frame first: the copy's cost beside the pass.
void BM_PhysicalInPlace(benchmark::State& state)
{
    const int w = 1920, h = 1080;
    const ThreadedRows rows(static_cast<int>(state.range(0)));
    const std::vector<float> original = kinova::bench::benchPicture(Picture::natural, w, h);
    std::vector<float> img = original;
    const Physical p = effectOf(0);
    for (auto _ : state) {
        physicalCPU(img.data(), w, h, p, edgeExtend, rows);
        benchmark::ClobberMemory();
        state.PauseTiming();
        std::memcpy(img.data(), original.data(), img.size() * sizeof(float));
        state.ResumeTiming();
    }
}

void physicalCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "threads", "src", "effect"});
    for (int effect : {0, 1, 2})
        for (int src : {0, 1})
            for (int size : {1080, 2160})
                for (int threads : {1, 0}) b->Args({size * 16 / 9, size, threads, src, effect});
}

}  // namespace

BENCHMARK(BM_Physical)->Apply(physicalCases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhysicalInPlace)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
