// Parameter writes by the plug-in: the standard allows them in instance changed and interact
// actions only. Everywhere else the host refuses them with a note naming the parameter and the
// action, on whatever thread the action runs, render copies included.

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Instance.h"
#include "host/Overlay.h"
#include "host/Plugin.h"
#include "host/RenderCopy.h"

namespace kinova::host {
namespace {

// The tests load a fixture plug-in that tries to write parameters inside its actions and sends
// each status back as a host message. The messages of one place are picked out by their prefix and
// compared, as text, with the expected status. One test drives the render-side actions with and
// without render copies, one makes a user edit and uses the overlay, and the last reads the error
// output of the command line tool. The parameter 'written' shows whether a write took effect, so
// value and status are checked together.
std::string writer() { return test::fixture("WriterFixture.ofx"); }

// The plug-in's messages carry the status as a decimal number, so the expected ones are kept as
// strings too.
const std::string refused = std::to_string(kOfxStatErrUnsupported), accepted = std::to_string(kOfxStatOK);

// The statuses the plug-in saw for its writes in one place, in order.
std::vector<std::string> statusesIn(const Host& host, const std::string& where)
{
    std::vector<std::string> out;
    // The colon and space belong to the prefix: what is left after it is the bare status, and a
    // place whose name merely begins with another's does not match.
    const std::string prefix = "write in " + where + ": ";
    for (const auto& m : test::messagesStarting(host, prefix)) out.push_back(m.substr(prefix.size()));
    return out;
}

TEST(ParamWriteTest, WritesOutsideInstanceChangedAndInteractActionsAreRefusedWithANote)
{
    for (bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "render copies" : "one instance");
        HostOptions options = test::quietOptions();
        options.renderOnCopies = copies;
        Host host(options);
        Instance& instance = host.load(writer()).createInstance();
        instance.setSource("Source", ImageBuffer({0, 0, 8, 8}, 0, 0, 0, 1));
        instance.beginSequenceRender(0, 0);
        ASSERT_EQ(instance.render(0).status, kOfxStatOK);
        instance.isIdentity(0);
        instance.regionOfDefinition(0);
        instance.regionsOfInterest(0, {0, 0, 8, 8});
        instance.framesNeeded(0);
        instance.clipPreferences();
        instance.endSequenceRender(0, 0);
        // "a render band" is no action constant but a place the fixture names in its messages, so
        // it must match that text exactly.
        for (const char* action :
             {kOfxActionCreateInstance, kOfxImageEffectActionRender, "a render band", kOfxImageEffectActionIsIdentity,
              kOfxImageEffectActionGetRegionOfDefinition, kOfxImageEffectActionGetRegionsOfInterest,
              kOfxImageEffectActionGetFramesNeeded, kOfxImageEffectActionGetClipPreferences,
              kOfxImageEffectActionBeginSequenceRender, kOfxImageEffectActionEndSequenceRender}) {
            SCOPED_TRACE(action);
            const auto statuses = statusesIn(host, action);
            // Without this, an action that never ran or wrote nothing would pass the loop below
            // unnoticed.
            ASSERT_FALSE(statuses.empty());
            for (const auto& s : statuses) EXPECT_EQ(s, refused);
        }
        // A refusing status is not enough: the stored value must still be the 0 it started with.
        EXPECT_EQ(instance.value("written"), ParamValue(0.0));
        EXPECT_TRUE(host.diagnostics().contains("paramSetValue of 'written' refused in " +
                                                std::string(kOfxImageEffectActionRender)));
        EXPECT_TRUE(host.diagnostics().contains("paramSetValue of 'written' refused in " +
                                                std::string(kOfxActionCreateInstance)));
    }
}

TEST(ParamWriteTest, WritesInInstanceChangedAndPenActionsStillWork)
{
    Host host(test::quietOptions());
    Instance& instance = host.load(writer()).createInstance();
    // An edit of 'trigger' makes the host send instance changed, and the plug-in answers by
    // writing 1 to 'written'.
    ASSERT_EQ(instance.setValue("trigger", 2.0), kOfxStatOK);
    EXPECT_EQ(statusesIn(host, kOfxActionInstanceChanged).front(), accepted);
    EXPECT_EQ(instance.value("written"), ParamValue(1.0));
    // Back to 0, so that the 1 expected after the pen press cannot be left over from the edit of
    // 'trigger'.
    instance.setValue("written", 0.0);
    const ViewerState view{0, {1, 1}, {64, 64}, {0, 0, 0}};
    ASSERT_EQ(instance.overlay().penDown(view, {1, 1}), kOfxStatOK);
    // The whole list is compared: the pen press makes exactly one write, and it is accepted.
    EXPECT_EQ(statusesIn(host, kOfxInteractActionPenDown), std::vector<std::string>{accepted});
    EXPECT_EQ(instance.value("written"), ParamValue(1.0));
    // Drawing answers no user action: it writes nothing.
    instance.overlay().draw(view);
    EXPECT_EQ(statusesIn(host, kOfxInteractActionDraw), std::vector<std::string>{refused});
}

// movara-render says it at once, and once, however many frames refuse the same write.
TEST(ParamWriteTest, MovaraRenderPrintsEachRefusalOnce)
{
    const test::TempFolder temp("writes");
    const test::Outcome r = test::run({writer(), "--size", "8x8", "--frames", "0-2", "--exr", "--out", temp / "o"});
    // A refused write is a warning, so the run still succeeds.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string line = "movara-render: warning: paramSetValue of 'written' refused in " +
                             std::string(kOfxImageEffectActionRender) +
                             ": a plug-in writes parameter values only in instance changed and interact actions";
    const auto lines = test::lines(r.err);
    // Frames 0, 1 and 2 are rendered, yet the count must be 1 and not 3. Whole lines are compared,
    // so the wording is fixed too.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << r.err;
    // The refusal while the instance is created is a message of its own, not swallowed by the one
    // for render.
    EXPECT_NE(r.err.find("refused in " + std::string(kOfxActionCreateInstance)), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kinova::host
