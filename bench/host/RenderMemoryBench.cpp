// The resident peak of movara-render as a render farm runs it: every effect on, 24 frames to EXR and
// PNG files, with one job and with eight, at 1920 x 1080 and 3840 x 2160. Each run is a process of
// its own, so the peak (ru_maxrss) is that run's alone. The frames held between the renders and the
// files (the writer's queue, frames waiting for their turn) show here, on top of the renders'.
//   cmake --build <build> --target render_memory_bench && <build>/bench/host/render_memory_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kEverythingOn = {
    "--set", "preset=15",           "--set", "material=4",         "--set", "deformation=1",
    "--set", "gelContinuous=1",     "--set", "motionBlur=1",       "--set", "blurSamples=2",
    "--set", "shutterAngle=360",    "--set", "shockEnabled=1",     "--set", "shockForce=200",
    "--set", "radialBlur=1",        "--set", "radialAmount=100",   "--set", "chromaticAberration=1",
    "--set", "chromaticAmount=100", "--set", "physicalReaction=2", "--set", "glow=1",
    "--set", "glowRadius=0.54"};

// The peak resident size of one run in KiB, or -1 when it failed.
long peakKiB(std::vector<std::string> args)
{
    args.insert(args.begin(), MOVARA_RENDER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(MOVARA_RENDER, argv.data());
        _exit(126);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

void BM_RenderPeakMemory(benchmark::State& state)
{
    const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    const std::string out =
        (std::filesystem::temp_directory_path() / ("movara-render-memory-" + std::to_string(::getpid()))).string();
    long peak = 0;
    for (auto _ : state) {
        std::vector<std::string> args{
            KINOVA_BUNDLE, "--size", size, "--frames", "0-23", "--jobs", std::to_string(state.range(2)), "--out", out};
        args.insert(args.end(), kEverythingOn.begin(), kEverythingOn.end());
        peak = peakKiB(args);
        if (peak < 0) state.SkipWithError("the render failed");
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    state.counters["peak_MiB"] = peak / 1024.0;
}

BENCHMARK(BM_RenderPeakMemory)
    ->ArgNames({"w", "h", "jobs"})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 8})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 8})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
