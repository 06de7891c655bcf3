// Whole frames through the real boundary: the bundle loaded by the test host, one instance fed with the
// built-in logo (19 % of the frame), an opaque picture like footage or a lower-third title, frames rendered in order
// inside a sequence render as an editing host renders them (no file writing). Each iteration is one frame; the twelve
// frames 0, 3, ..., 33 of the animation are rendered in turn, so the time is the mean over the arrival, the hit and the
// settle. The example Invert plug-in, rendered the same way, shows what the host itself costs per frame (image set-up
// and copies). KINOVA_FRAME_BUNDLE names another build of the effect's bundle to time instead, so that two builds
// compare in one binary.
//   cmake --build <build> --target render_frame_bench, then
//   <build>/bench/render/render_frame_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/cli/ValueParsing.h"
#include "host/images/BuiltinLogo.h"
#include "support/BenchPictures.h"

namespace {

using namespace kinova::host;

struct Setting {
    const char* name;
    const char* value;
};

// The parameter sets, as name=value texts of the command line.
const std::vector<Setting> kDefaults;

// The "Impact" set that scripts/impact renders.
const std::vector<Setting> kImpact = {
    {"preset", "16"},
    {"usage", "1"},
    {"material", "2"},
    {"deformation", "1"},
    {"deformationAmount", "320"},
    {"deformationSmooth", "25"},
    {"anticipation", "0"},
    {"customStart", "0"},
    {"pathEnabled", "0"},
    {"movement", "0"},
    {"fade", "0"},
    {"arrival", "0.05"},
    {"totalDuration", "0"},
    {"amplitude", "100"},
    {"rebound", "0"},
    {"endPosition", "0,0"},
    {"endSize", "100"},
    {"shockEnabled", "1"},
    {"shockTarget", "0"},
    {"shockForce", "200"},
    {"shockWave", "200"},
    {"shockCamera", "65.1"},
    {"shockDuration", "0.23"},
    {"shockWaveDuration", "0.62"},
    {"shockTail", "0.736"},
    {"shockTremor", "200"},
    {"shockSpeed", "1.87"},
    {"shockX", "0"},
    {"shockY", "0"},
    {"radialBlur", "1"},
    {"radialAmount", "100"},
    {"chromaticAberration", "1"},
    {"chromaticAmount", "100"},
    {"physicalReaction", "2"},
    {"physicalRecovery", "0.12"},
};

// Every effect at once: jelly with continuous gel, twelve-tap blur over a full shutter, the shock, the
// radial and chromatic passes and the glow.
const std::vector<Setting> kEverything = {
    {"preset", "15"},           {"material", "4"},         {"deformation", "1"},    {"gelContinuous", "1"},
    {"motionBlur", "1"},        {"blurSamples", "2"},      {"shutterAngle", "360"}, {"shockEnabled", "1"},
    {"shockForce", "200"},      {"radialBlur", "1"},       {"radialAmount", "100"}, {"chromaticAberration", "1"},
    {"chromaticAmount", "100"}, {"physicalReaction", "2"}, {"glow", "1"},           {"glowRadius", "0.54"},
};

// The defaults with the finest blur quality: twelve taps instead of eight.
const std::vector<Setting> kTwelveTaps = {{"blurSamples", "2"}};

const std::vector<Setting>& settingSet(int index)
{
    switch (index) {
    case 1: return kImpact;
    case 2: return kEverything;
    case 4: return kTwelveTaps;
    default: return kDefaults;
    }
}

constexpr int kFrames = 12;
constexpr int kFrameStep = 3;

// A host with a 72-frame project of width x height at 24 fps and one instance of the effect.
struct Session {
    Session(const char* bundle, int width, int height, unsigned threads, const std::vector<Setting>& settings,
            int source = 0)
    {
        HostOptions options;
        options.echoMessages = false;
        options.threads = threads;
        host = std::make_unique<Host>(options);
        Project project;
        project.width = project.extentX = width;
        project.height = project.extentY = height;
        host->setProject(project);
        host->setTimeBounds(project.firstFrame, project.lastFrame);
        host->setTime(project.firstFrame);
        instance = &host->load(bundle).createInstance();
        ImageBuffer picture = builtinLogo(width, height);
        if (source != 0) {
            const std::vector<float> drawn =
                kinova::bench::benchPicture(source == 1 ? kinova::bench::Picture::natural
                                                        : kinova::bench::Picture::lowerThird,
                                            width, height);
            picture.pixels.assign(drawn.begin(), drawn.end());
        }
        picture.bounds = instance->projectBounds();
        auto shared = std::make_shared<const ImageBuffer>(std::move(picture));
        instance->setSourceProvider("Source", [shared](double) { return shared; });
        for (const Setting& s : settings) {
            const OfxStatus status = instance->setValue(s.name, cli::parseParamValue(instance->param(s.name), s.value));
            if (status != kOfxStatOK) throw std::runtime_error(std::string("refused: ") + s.name);
        }
        instance->beginSequenceRender(project.firstFrame, project.lastFrame);
    }
    ~Session() { instance->endSequenceRender(0, 71); }

    // One frame as the host's user has it, and then frees it: the host's frees are part of the frame.
    // The host keeps frame-sized memory for the next frame, as an editing host keeps its image buffers,
    // so no frame maps and faults fresh pages.
    void render(int frame)
    {
        host->setTime(frame);
        RenderRequest request;
        request.sequential = true;
        RenderOutcome out = instance->render(frame, request);
        if (out.status != kOfxStatOK) throw std::runtime_error("render failed");
        benchmark::DoNotOptimize(out.image.pixels.data());
        out = RenderOutcome{};
    }

    std::unique_ptr<Host> host;
    Instance* instance = nullptr;
};

// Args: set (0 defaults, 1 Impact, 2 everything on, 3 the Invert example, 4 defaults with twelve taps),
// width, height, threads (0 = one per CPU), source (0 the logo, 1 the natural picture, 2 the lower third).
void BM_Frame(benchmark::State& state)
{
    const int set = static_cast<int>(state.range(0));
    const char* other = std::getenv("KINOVA_FRAME_BUNDLE");
    Session session(set == 3 ? INVERT_BUNDLE : (other && *other ? other : KINOVA_BUNDLE),
                    static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                    static_cast<unsigned>(state.range(3)), settingSet(set), static_cast<int>(state.range(4)));
    session.render(0);  // the first render's one-off work (log line, caches) stays out of the figures
    int i = 0;
    for (auto _ : state) {
        session.render((i % kFrames) * kFrameStep);
        ++i;
    }
}

// Every set on every source at 1080p and 4K, on all cores and on one thread.
void frameArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {0, 1})
        for (int size : {1080, 2160})
            for (int source : {0, 1, 2})
                for (int set : {0, 4, 1, 2, 3})
                    if (set != 3 || source == 0) b->Args({set, size * 16 / 9, size, threads, source});
}

BENCHMARK(BM_Frame)
    ->ArgNames({"set", "w", "h", "threads", "src"})
    ->Apply(frameArgs)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"), 0 when it cannot be read.
double statusKiB(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kib = 0.0;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kib = std::atof(line + n + 1);
    std::fclose(f);
    return kib;
}

// Peak memory of one frame, set 2 (every effect on) at the impact: the process's resident peak is
// reset just before the frame (Linux clear_refs 5), so peak_MiB is the whole process at its highest
// during that frame and frame_MiB what the frame added to what was resident before it. Args: width,
// height.
void BM_FramePeakMemory(benchmark::State& state)
{
    Session session(KINOVA_BUNDLE, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0,
                    settingSet(2));
    session.render(0);
    double before = 0.0, peak = 0.0;
    for (auto _ : state) {
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        before = statusKiB("VmRSS");
        session.render(17);
        peak = statusKiB("VmHWM");
    }
    state.counters["before_MiB"] = before / 1024.0;
    state.counters["peak_MiB"] = peak / 1024.0;
    state.counters["frame_MiB"] = (peak - before) / 1024.0;
}

BENCHMARK(BM_FramePeakMemory)
    ->ArgNames({"w", "h"})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
