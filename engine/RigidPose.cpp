/*
 * Chooses the motion in force at a clip time: the manual entrance, the exit, or the entrance with
 * its loop. PoseContext works out timing, loop, path and exit start once, and the pose functions
 * read them for each time asked. The path bend is added to the straight motion after that choice.
 */
#include "engine/RigidPose.h"

#include <algorithm>

#include "engine/Entrance.h"
#include "engine/Enumerations.h"
#include "engine/ExitPhase.h"
#include "engine/Timing.h"
#include "engine/Trajectory.h"

namespace kinova {

namespace {

bool hasExit(const Controls& c) { return c.usage == kUsageExit || c.usage == kUsageEntranceExit; }

// The path bends the straight START-to-END motion, overshoot included, and turns the block
// along the curve by the chosen share.
void addPathOffset(const PoseContext& ctx, State& st)
{
    if (!ctx.path.valid || st.departing) return;
    const Controls& c = ctx.controls;
    const double p = st.progress;
    const PathSample s = ctx.path.sample(p);
    // The pose already holds the straight motion, so just the curve's difference from the line at
    // the same progress is added; it vanishes at START and END.
    st.x += s.x - (c.startPoint.x + (c.endPoint.x - c.startPoint.x) * p);
    st.y += s.y - (c.startPoint.y + (c.endPoint.y - c.startPoint.y) * p);
    st.angle += s.angle * std::clamp(c.pathFollow, 0.0, 1.0);
}

}  // namespace

// Members initialise in declaration order, and this relies on it: loop needs timing, exitStart
// needs timing and exitDuration. A 5 s clip with a 0.5 s margin and a 1 s exit gives exitStart =
// 3.5 s. The Controls are held by reference and must outlive the context.
PoseContext::PoseContext(const Controls& c, double clipDuration, double frameRate)
    : controls(c),
      timing(kinova::timing(clipDuration, frameRate, c)),
      loop(makeLoopContext(c, timing)),
      path(c.pathEnabled ? MotionPath(c) : MotionPath()),
      exitDuration(std::max(c.exitTime, 0.001)),
      exitStart(timing.duration - timing.margin - exitDuration)
{
}

State preExitPose(PoseContext& ctx, double x)
{
    State st = ctx.controls.usage == kUsageExit ? Trajectory::departureHold(ctx.controls, ctx.loop.live, x)
                                                : Trajectory::forward(ctx.loop, x - ctx.timing.delay);
    addPathOffset(ctx, st);
    return st;
}

State rigidPose(PoseContext& ctx, double x)
{
    const Controls& c = ctx.controls;
    // Tested first, so manual control bypasses both the exit and the loop.
    if (c.manual) {
        State st = entrance(x, ctx.timing, c);
        addPathOffset(ctx, st);
        return st;
    }
    if (hasExit(c)) {
        if (x < ctx.exitStart) return preExitPose(ctx, x);
        return exitPose(ctx, x);
    }
    State st = Trajectory::forward(ctx.loop, x - ctx.timing.delay);
    addPathOffset(ctx, st);
    return st;
}

}  // namespace kinova
