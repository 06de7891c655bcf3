// Eight instances of the effect rendered at once from eight host threads, each walking its frames
// out of order while the others run, with the resampler's bands on the host's multi-thread suite:
// every frame must come out as the same instance renders it alone. Also built with
// ThreadSanitizer (KINOVA_TSAN), where it is the race check of the host and the plug-in.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BundleHost.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/suites/Suites.h"

namespace kinova::render {
namespace {

using host::ImageBuffer;
using host::Instance;
using host::ParamValue;

constexpr int W = 96, H = 54;
constexpr int kInstances = 8;
constexpr int kFrames = 6;

using Settings = std::vector<std::pair<const char*, ParamValue>>;

// Each instance takes its own road through the renderer: materials with and without the response
// filter (which spreads its work over the host's threads), the continuous gel, the radial pass,
// the glow, the shockwave, stop motion and the three edge modes.
Settings settingsOf(int i)
{
    Settings s = {{"deformation", true},
                  {"deformationAmount", 60.0 + 10.0 * i},
                  {"material", i % 5},
                  {"edgeMode", i % 3},
                  {"blurSamples", i % 3},
                  {"shockEnabled", i % 2 == 0},
                  {"glow", i % 3 != 1},
                  {"radialBlur", i % 2 == 1},
                  {"chromaticAberration", i % 4 == 1},
                  {"physicalReaction", i % 3},
                  {"usage", i % 4}};
    if (i % 5 == 4) s.push_back({"gelContinuous", true});
    if (i == 6) s.push_back({"stopMotion", true});
    return s;
}

// Frames across the entrance, the impact and the settle, walked in an order of the instance's own.
std::vector<double> framesOf(int i)
{
    const double frames[kFrames] = {3.0, 9.0, 15.0, 17.0, 24.0, 40.0};
    std::vector<double> order;
    for (int k = 0; k < kFrames; ++k) order.push_back(frames[(k * 5 + i) % kFrames]);
    return order;
}

TEST(ConcurrentRender, EightInstancesOnEightThreadsRenderWhatEachRendersAlone)
{
    const std::unique_ptr<host::Host> host = test::bundleHost(W, H, 72, 8);
    host::Plugin& plugin = host->load(KINOVA_BUNDLE);

    std::vector<Instance*> instances;
    for (int i = 0; i < kInstances; ++i) {
        Instance& instance = plugin.createInstance();
        instance.setSource("Source", test::sourceCard(instance.projectBounds()));
        for (const auto& [name, value] : settingsOf(i)) ASSERT_EQ(instance.setValue(name, value), kOfxStatOK) << name;
        instances.push_back(&instance);
    }

    // Alone: one instance and one frame at a time.
    std::vector<std::vector<ImageBuffer>> alone(kInstances);
    for (int i = 0; i < kInstances; ++i)
        for (double t : framesOf(i)) {
            host::RenderOutcome r = instances[i]->render(t);
            ASSERT_EQ(r.status, kOfxStatOK) << i << " at " << t;
            alone[i].push_back(std::move(r.image));
        }

    // Together: every thread starts at once and renders its instance's frames twice over.
    const unsigned long long jobsBefore = host::suites::multiThreadJobs();
    std::atomic<int> ready{0};
    std::vector<std::vector<ImageBuffer>> together(kInstances);
    std::vector<std::vector<OfxStatus>> statuses(kInstances);
    std::vector<std::thread> threads;
    for (int i = 0; i < kInstances; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kInstances) std::this_thread::yield();
            for (int round = 0; round < 2; ++round)
                for (double t : framesOf(i)) {
                    host::RenderOutcome r = instances[i]->render(t);
                    statuses[i].push_back(r.status);
                    together[i].push_back(std::move(r.image));
                }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_GT(host::suites::multiThreadJobs(), jobsBefore) << "the renders never used the multi-thread suite";

    for (int i = 0; i < kInstances; ++i) {
        ASSERT_EQ(together[i].size(), 2u * kFrames);
        for (size_t k = 0; k < together[i].size(); ++k) {
            SCOPED_TRACE(testing::Message() << "instance " << i << " frame " << framesOf(i)[k % kFrames]);
            ASSERT_EQ(statuses[i][k], kOfxStatOK);
            EXPECT_TRUE(together[i][k].pixels == alone[i][k % kFrames].pixels);
        }
    }
}

}  // namespace
}  // namespace kinova::render
