/*
 * Tables of inputs and expected results for three rules: holding a frame at a stop-motion cadence,
 * choosing the frame range for a render, and choosing the time at which the source image is read.
 * When its conditions are met, the last gives the same held frames as the first, kept within the
 * source clip. Results are compared exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/FrameRangeRule.h"
#include "render/HeldFrame.h"
#include "render/SourceTimeRule.h"

namespace kinova::render {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(HeldFrame, StepsTheFrameDownToTheCadence)
{
    // A step lasts fps / stopFps frames, counted from first, and its start is rounded down. For 10
    // on 24 that is 2.4 frames: frame 5 is in step 2, which starts at 4.8 and gives 4; frame 8 is
    // in step 3, from 7.2, and gives 7. In the last row frame 5 would step back to 4, but it is
    // the range end and stays 5.
    struct Case {
        const char* name;
        double first, second, fps, stopFps;
        double frames[9];  // effective times of frames first .. first + 8
    } cases[] = {
        {"12 on 24", 0, 100, 24, 12, {0, 0, 2, 2, 4, 4, 6, 6, 8}},
        {"12 on 24 from frame 10", 10, 100, 24, 12, {10, 10, 12, 12, 14, 14, 16, 16, 18}},
        {"10 on 24", 0, 100, 24, 10, {0, 0, 0, 2, 2, 4, 4, 4, 7}},
        {"8 on 24", 0, 100, 24, 8, {0, 0, 0, 3, 3, 3, 6, 6, 6}},
        {"1 on 24 holds the first second", 0, 100, 24, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"30 on 24 is every frame", 0, 100, 24, 30, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"a cadence below 1 is 1", 0, 100, 24, 0.2, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the range end holds", 0, 5, 24, 12, {0, 0, 2, 2, 4, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(heldFrame(c.first + i, c.first, c.second, c.fps, c.stopFps), c.frames[i]) << i;
    }
}

TEST(HeldFrame, ClampsIntoTheRangeAndLeavesBadRangesAlone)
{
    EXPECT_EQ(heldFrame(-3, 0, 10, 24, 24), 0);  // cadence at the frame rate: only clamped
    EXPECT_EQ(heldFrame(13.5, 0, 10, 24, 50), 10);
    EXPECT_EQ(heldFrame(-3, 0, 10, 24, 12), 0);  // before the range: its first frame
    EXPECT_EQ(heldFrame(7, 10, 0, 24, 12), 7);   // reversed range
    EXPECT_EQ(heldFrame(7, 0, kInf, 24, 12), 7);
    EXPECT_EQ(heldFrame(7, kNaN, 10, 24, 12), 7);
    // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(heldFrame(kNaN, 0, 10, 24, 12)));
    EXPECT_EQ(heldFrame(3, 0, 10, 0.5, 0.5), 3);  // frame rates below 1 count as 1
}

FrameRangeFacts facts(double fps, double t1, double t2, double lo, double hi, double d)
{
    FrameRangeFacts f;
    f.frameRate = fps;
    f.timelineFirst = t1;
    f.timelineLast = t2;
    f.clipFirst = lo;
    f.clipLast = hi;
    f.effectDuration = d;
    return f;
}

TEST(FrameRange, PrefersTheTimelineThenTheClipThenAOneSecondWindow)
{
    // With a duration of 11 the clip range is 25 to 25 + 11 - 1 = 35. The fallback window adds one
    // second of frames: 500 + 24 = 524. A day at 24 fps is 2073600 frames, so a timeline of
    // 2073601 is refused, while 86400 at 1 fps is exactly a day and accepted.
    struct Case {
        const char* name;
        double time;
        FrameRangeFacts f;
        double min, max;
    } cases[] = {
        {"timeline", 5, facts(24, 0, 71, 10, 20, 11), 0, 71},
        {"one frame past the timeline is still in", 72, facts(24, 0, 71, 10, 20, 11), 0, 71},
        {"an empty timeline lasts one frame", 0.5, facts(24, 0, 0, 10, 20, 11), 0, 1},
        {"outside the timeline: the clip and its duration", 30, facts(24, 0, 10, 25, 90, 11), 25, 35},
        {"a duration of one frame or less uses the clip end", 30, facts(24, 0, 10, 25, 90, 1), 25, 90},
        {"a non-finite duration uses the clip end", 30, facts(24, 0, 10, 25, 90, kNaN), 25, 90},
        {"a reversed timeline falls to the clip", 30, facts(24, 50, 40, 25, 90, 0), 25, 90},
        {"a non-finite timeline falls to the clip", 30, facts(24, kNaN, 40, 25, 90, 0), 25, 90},
        {"a timeline over a day of frames is not believed", 30, facts(24, 0, 24 * 86400.0 + 1, 25, 90, 0), 25, 90},
        {"outside everything: a second from the frame", 500, facts(24, 0, 10, 25, 90, 0), 500, 524},
        {"no clip start: the window", 500, facts(30, kInf, 10, kNaN, 90, 0), 500, 530},
        {"a frame rate below 1 gives a one-frame window", 500, facts(0.5, 0, 10, 25, 90, 0), 500, 501},
        {"low frame rates allow a day of frames", 30, facts(1, 0, 86400, 25, 90, 0), 0, 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameSpan r = chooseFrameRange(c.time, c.f);
        EXPECT_EQ(r.min, c.min);
        EXPECT_EQ(r.max, c.max);
    }
}

TEST(SourceTime, HoldsTheImageOnlyWithTheImageScopeAndTemporalAccess)
{
    // The base meets every condition for holding, so 12 on 24 takes frame 5 back to 4.
    SourceTimeFacts base;
    base.stopMotion = true;
    base.stopScope = 1;
    base.temporalAccess = true;
    base.stopFps = 12;
    base.frameRate = 24;
    base.range = {0, 100};
    base.sourceFirst = 0;
    base.sourceLast = 100;

    struct Case {
        const char* name;
        SourceTimeFacts f;
        double time, expected;
    } cases[6] = {};
    // Each row after this one copies base and changes a single fact, so a wrong result points at
    // that condition.
    cases[0] = {"held", base, 5, 4};
    cases[1] = {"stop motion off", base, 5, 5};
    cases[1].f.stopMotion = false;
    cases[2] = {"animation-only scope", base, 5, 5};
    cases[2].f.stopScope = 0;
    cases[3] = {"no temporal access", base, 5, 5};
    cases[3].f.temporalAccess = false;
    cases[4] = {"cadence at the frame rate", base, 5, 5};
    cases[4].f.stopFps = 24;
    cases[5] = {"kept within the source clip", base, 9, 6};
    // Frame 9 is held to 8, then limited to the last source frame, 6.
    cases[5].f.sourceLast = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseSourceTime(c.time, c.f), c.expected);
    }

    SourceTimeFacts reversed = base;
    reversed.sourceFirst = 50;
    reversed.sourceLast = 10;  // not a range: not applied
    // 8 is the plain held frame; limiting it to either end, 50 or 10, would have moved it.
    EXPECT_EQ(chooseSourceTime(9, reversed), 8);
}

}  // namespace
}  // namespace kinova::render
