// The glow at production sizes, on the sources the frame benchmark times: an opaque natural-looking picture
// (every pixel selected) and a lower-third title over transparency (most of the frame outside the selection
// and the halo), plus the older noise frame and white title block. threads:0 uses every hardware thread,
// threads:1 gives the single-thread cost.
//   glow_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fx/GlowCPU.h"
#include "support/BenchPictures.h"

namespace {

using namespace kinova::fx;
using kinova::bench::Picture;

// A white block on transparency.
std::vector<float> titleBlock(int width, int height)
{
    std::vector<float> img(static_cast<size_t>(width) * height * 4, 0.0f);
    for (int y = height * 11 / 27; y < height * 16 / 27; ++y)
        for (int x = width * 7 / 24; x < width * 17 / 24; ++x)
            for (int c = 0; c < 4; ++c) img[(static_cast<size_t>(y) * width + x) * 4 + c] = 1.0f;
    return img;
}

// The glow in place on a fresh copy of `original` each time, the reduced images kept from frame to frame
// as the render action keeps them. Argument 0: worker threads, 0 for all hardware threads.
void glowOn(benchmark::State& state, const std::vector<float>& original, int w, int h, const Glow& g)
{
    const ThreadedRows rows(static_cast<int>(state.range(0)));
    std::vector<float> scratch(glowScratchFloats(w, h));
    std::vector<float> img = original;
    for (auto _ : state) {
        glowCPU(img.data(), img.data(), w, h, g, rows, scratch.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        std::memcpy(img.data(), original.data(), img.size() * sizeof(float));
        state.ResumeTiming();
    }
    state.counters["Mpix/s"] =
        benchmark::Counter(static_cast<double>(w) * h * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

// The frame benchmark's glow: on, radius 0.54, every other control at its default.
Glow frameGlow()
{
    Glow g;
    g.glow = true;
    g.glowRadius = 0.54;
    return g;
}

// Arguments: threads, source (0 natural picture, 1 lower third), height (1080 or 2160, 16:9).
void BM_Glow(benchmark::State& state)
{
    const Picture which = state.range(1) == 0 ? Picture::natural : Picture::lowerThird;
    const int h = static_cast<int>(state.range(2)), w = h * 16 / 9;
    state.SetLabel(kinova::bench::pictureName(which));
    glowOn(state, kinova::bench::benchPicture(which, w, h), w, h, frameGlow());
}

// Arguments: threads, height.
void BM_GlowNoise(benchmark::State& state)
{
    const int h = static_cast<int>(state.range(1)), w = h * 16 / 9;
    glowOn(state, kinova::bench::noisyRamps(w, h), w, h, frameGlow());
}

// The glow's defaults (radius included) around a white block; argument: threads.
void BM_GlowTitle1080(benchmark::State& state)
{
    Glow g;
    g.glow = true;
    glowOn(state, titleBlock(1920, 1080), 1920, 1080, g);
}

// The colour powers alone, one thread: the cost per value of the fast path.
void BM_GlowPowers(benchmark::State& state)
{
    std::vector<float> values(4096);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.001f + 2.0f * static_cast<float>(i) / values.size();
    for (auto _ : state) {
        glowPowers(values.data(), static_cast<long long>(values.size()), 2.2f, GlowPower::fast);
        glowPowers(values.data(), static_cast<long long>(values.size()), 1.0f / 2.2f, GlowPower::fast);
        benchmark::ClobberMemory();
    }
    state.counters["ns/value"] = benchmark::Counter(2.0 * values.size() * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_Glow)
    ->ArgNames({"threads", "src", "height"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1080, 2160}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GlowNoise)
    ->ArgNames({"threads", "height"})
    ->ArgsProduct({{0, 1}, {1080, 2160}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_GlowTitle1080)->Arg(0)->Arg(1)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GlowPowers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
