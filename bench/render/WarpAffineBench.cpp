// The resampler against the same blur done with OpenCV: one cv::warpAffine per tap (bilinear, float
// RGBA, transparent border) plus the weighted accumulation and the division by the tap count.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <thread>
#include <vector>

#include "ResampleScene.h"

namespace kinova::render::bench {
namespace {

constexpr int W = 1920, H = 1080, kTaps = 8;

int allThreads() { return static_cast<int>(std::thread::hardware_concurrency()); }

void BM_ResamplerEightTaps(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? allThreads() : static_cast<int>(state.range(0));
    ResampleScene scene(W, H, flyingBlock(kTaps));
    BandPool pool(threads);
    for (auto _ : state) {
        scene.render(pool);
        benchmark::DoNotOptimize(scene.output());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
}

void BM_WarpAffineEightTaps(benchmark::State& state)
{
    const int threads = state.range(0) == 0 ? allThreads() : static_cast<int>(state.range(0));
    cv::setNumThreads(threads);
    std::vector<float> pixels = noiseSource(W, H);
    const cv::Mat src(H, W, CV_32FC4, pixels.data());
    const RenderSettings settings = flyingBlock(kTaps);
    const RenderTaps taps = buildRenderTaps(settings, W, H);
    // The tap's inverse map in pixel units: source pixel = A (output pixel) + b, with the same
    // centre-of-pixel convention as the resampler.
    std::vector<cv::Mat> maps;
    std::vector<double> opacities;
    for (int i = 0; i < kTaps; ++i) {
        const RenderTap& t = taps[static_cast<size_t>(i)];
        const double a00 = t.m00, a01 = t.m01 * W / H, a10 = t.m10 * H / W, a11 = t.m11;
        const double cx = t.centerX * W, cy = t.centerY * H;
        cv::Mat m = (cv::Mat_<double>(2, 3) << a00, a01, 0.5 * W - a00 * cx - a01 * cy + 0.5 * (a00 + a01) - 0.5, a10,
                     a11, 0.5 * H - a10 * cx - a11 * cy + 0.5 * (a10 + a11) - 0.5);
        maps.push_back(m);
        opacities.push_back(t.opacity);
    }
    cv::Mat warped(H, W, CV_32FC4), sum(H, W, CV_32FC4);
    for (auto _ : state) {
        sum.setTo(cv::Scalar::all(0));
        for (int i = 0; i < kTaps; ++i) {
            cv::warpAffine(src, warped, maps[static_cast<size_t>(i)], src.size(),
                           cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(0));
            cv::scaleAdd(warped, opacities[static_cast<size_t>(i)], sum, sum);
        }
        sum *= 1.0 / kTaps;
        benchmark::DoNotOptimize(sum.data);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
}

BENCHMARK(BM_ResamplerEightTaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_WarpAffineEightTaps)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace
}  // namespace kinova::render::bench

BENCHMARK_MAIN();
