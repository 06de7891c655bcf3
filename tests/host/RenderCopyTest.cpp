// Render copies, as hosts with a parallel renderer make them: created, rendered and destroyed on
// the render thread, with the instance's clips and values, and effect-level properties reading 0.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// Renders on copies of an instance and checks both the actions sent and the pixels. The first test
// calls the host directly from a second thread, then reads the recorded actions and the fixture's
// messages. The second runs movara-render without copies, with copies, and with copies on two
// jobs, and compares the files byte for byte through bytesOf.
TEST(RenderCopyTest, ACopyIsMadeRenderedAndDestroyedOnTheRenderThreadWithTheInstancesClips)
{
    HostOptions options = test::quietOptions();
    options.renderOnCopies = true;
    Host host(options);
    Plugin& plugin = host.load(test::fixture("WriterFixture.ofx"));
    Instance& instance = plugin.createInstance();
    instance.setSource("Source", ImageBuffer({0, 0, 8, 8}, 0, 0, 0, 1));
    instance.setClipFrameRange("Source", 5, 40);
    // Drops the records of the load and of this thread's own create action, which would fail the
    // thread check below.
    plugin.clearActions();
    RenderOutcome outcome;
    std::thread::id renderThread;
    std::thread render([&] {
        renderThread = std::this_thread::get_id();
        outcome = instance.renderFrame(7);
    });
    // The render thread writes outcome and renderThread, so they may be read only after the join.
    render.join();
    ASSERT_EQ(outcome.status, kOfxStatOK);
    EXPECT_EQ(plugin.instances().size(), 1u);
    int onRenderThread = 0;
    for (const ActionRecord& a : plugin.actions()) {
        if (a.action != kOfxActionCreateInstance && a.action != kOfxImageEffectActionRender &&
            a.action != kOfxActionDestroyInstance)
            continue;
        EXPECT_EQ(a.thread, renderThread) << a.action;
        ++onRenderThread;
    }
    // Three matches one create, one render and one destroy; without the count, a loop that met
    // none of them would pass.
    EXPECT_EQ(onRenderThread, 3);
    // The host renders with spatial awareness, and says so.
    EXPECT_EQ(test::messagesStarting(host, "render without spatial awareness"),
              std::vector<std::string>{"render without spatial awareness: false"});
    EXPECT_EQ(test::messagesStarting(host, "render sees frame rate"),
              std::vector<std::string>{"render sees frame rate 0, Source at 24 fps over 5-40"});
}

// A file that cannot be opened gives an empty string, so callers must rule that out before they
// compare two files.
std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RenderCopyTest, MovaraRenderWithCopiesGivesThePlainFrames)
{
    const test::TempFolder temp("copies");
    const std::vector<std::string> common = {
        test::renderBundle(), "--size", "64x36", "--frames", "0-3", "--set", "mode=1", "--exr"};
    auto with = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--out", temp / out});
        const test::Outcome r = test::run(args);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    with({}, "plain");
    with({"--copies"}, "copies");
    with({"--copies", "--jobs", "2"}, "parallel");
    // The first and last of the four frames stand for the run.
    for (const char* frame : {"frame_0000.exr", "frame_0003.exr"}) {
        const std::string plain = bytesOf(temp / ("plain/" + std::string(frame)));
        ASSERT_FALSE(plain.empty());
        EXPECT_EQ(bytesOf(temp / ("copies/" + std::string(frame))), plain) << frame;
        EXPECT_EQ(bytesOf(temp / ("parallel/" + std::string(frame))), plain) << frame;
    }
    EXPECT_NE(test::run({"--help"}).out.find("--copies"), std::string::npos);
}

}  // namespace
}  // namespace kinova::host
