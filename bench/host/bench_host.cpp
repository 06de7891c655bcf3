// What the host's suites cost a plug-in per call: property and parameter reads (a render reads
// its parameters many times per frame), abort checks, thread launches and image fetches.

#include <benchmark/benchmark.h>

#include <memory>

#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/suites/Suites.h"

namespace {

using namespace kinova::host;

// The host, the plug-in instance and its test data that the benchmarks share through session(), so
// a change made to it by one of them is still there for the next.
struct Session {
    Session()
    {
        HostOptions o;
        o.echoMessages = false;
        host = std::make_unique<Host>(o);
        instance = &host->load(PARAMS_FIXTURE).createInstance();
        // Keys at times 0, 10, ..., 70 with opposite signs in the two components: k = 3 puts (3,
        // -3) at time 30.
        for (int k = 0; k < 8; ++k) instance->setKey("dbl2", 10.0 * k, ParamValue({double(k), double(-k)}));
        instance->setSource("Source", ImageBuffer(OfxRectI{0, 0, 1920, 1080}, 0.5f, 0.5f, 0.5f, 1));
    }
    std::unique_ptr<Host> host;
    // Not freed here: it is the address of what createInstance() returned by reference.
    Instance* instance = nullptr;
};

Session& session()
{
    // Built on the first call and kept until the process ends. Callers fetch it ahead of their
    // timed loop, so loading the plug-in stays out of the figures.
    static Session s;
    return s;
}

void PropertyGetDouble(benchmark::State& state)
{
    const auto& ps = *suites::property();
    OfxPropertySetHandle props = session().instance->props().handle();
    double v = 0;
    for (auto _ : state) {
        // The suite and the handle are looked up before the loop, which leaves just the suite call
        // to time.
        ps.propGetDouble(props, kOfxImageEffectPropFrameRate, 0, &v);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PropertyGetDouble);

void ParamGetValueAtTimeConstant(benchmark::State& state)
{
    const auto& p = *suites::parameter();
    OfxParamHandle h = session().instance->param("dbl").handle();
    double v = 0, t = 0;
    for (auto _ : state) {
        p.paramGetValueAtTime(h, t, &v);
        // Moves the time on, so successive reads don't ask for the same moment.
        t += 0.25;
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParamGetValueAtTimeConstant);

void ParamGetValueAtTimeKeyed2D(benchmark::State& state)
{
    const auto& p = *suites::parameter();
    OfxParamHandle h = session().instance->param("dbl2").handle();
    double x = 0, y = 0, t = 0;
    for (auto _ : state) {
        p.paramGetValueAtTime(h, t, &x, &y);
        // Sweeps the keys in steps of 0.37 and restarts once past 80. The last key is at 70, so 28
        // of the 218 reads in a sweep fall after it.
        t = t > 80 ? 0 : t + 0.37;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParamGetValueAtTimeKeyed2D);

void AbortCheck(benchmark::State& state)
{
    const auto& fx = *suites::imageEffect();
    OfxImageEffectHandle effect = session().instance->handle();
    for (auto _ : state) benchmark::DoNotOptimize(fx.abort(effect));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AbortCheck);

void MultiThreadLaunch(benchmark::State& state)
{
    const auto& mt = *suites::multiThread();
    unsigned cpus = 1;
    mt.multiThreadNumCPUs(&cpus);
    // The body is empty, so the time is that of starting the threads and waiting for them.
    for (auto _ : state) mt.multiThread([](unsigned, unsigned, void*) {}, cpus, nullptr);
    state.counters["threads"] = cpus;
}
BENCHMARK(MultiThreadLaunch)->Unit(benchmark::kMicrosecond);

// A 1920 x 1080 float RGBA source image: the host copies it for the plug-in.
void SourceImageFetch(benchmark::State& state)
{
    const auto& fx = *suites::imageEffect();
    OfxImageClipHandle clip = session().instance->clipNamed("Source").handle();
    for (auto _ : state) {
        OfxPropertySetHandle image = nullptr;
        fx.clipGetImage(clip, 0, nullptr, &image);
        // Released within the loop, so the figure covers fetch and release together and images
        // don't pile up over the iterations.
        fx.clipReleaseImage(image);
    }
    // Outside the timed loop; the clip belongs to the shared session and outlives this benchmark.
    session().instance->clipNamed("Source").clearFetches();
}
BENCHMARK(SourceImageFetch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
