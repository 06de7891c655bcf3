#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/creative/CreativeEvaluate.h"
#include "engine/creative/Resolve.h"

namespace kinova::creative {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every feature on at once, so each hostile value reaches the code that reads it.
Controls everythingOn()
{
    Controls c;
    c.preset = 17;
    c.usage = 3;
    c.material = 4;
    c.deformation = true;
    c.gelContinuous = true;
    c.movement = 2;
    c.pathEnabled = true;
    c.anticipation = true;
    c.customStart = true;
    c.pathFollow = 50.0;
    return c;
}

// Times stay within the first seconds: the continuous gel scans 120 samples per second of clip
// up to the time asked, so a pose a day into a clip costs millions of samples.
void expectFinitePoses(const Controls& c, double clip, double rate, double width, double height)
{
    const Plan plan = resolve(c, clip, rate, width, height);
    ASSERT_TRUE(test::planFinite(plan));
    const double last = std::min(plan.clipDuration, 4.0);
    for (double t : {0.0, 0.37, 0.5 * last, last}) {
        const kinova::State s = evaluate(t, clip, rate, width, height, c);
        ASSERT_TRUE(test::allFinite(s)) << "at " << t;
    }
}

TEST(HostileInputs, EveryNumberPoisonedInTurn)
{
    double Controls::*fields[] = {&Controls::pathFollow,
                                  &Controls::anticipationAmount,
                                  &Controls::anticipationDuration,
                                  &Controls::arrival,
                                  &Controls::amplitude,
                                  &Controls::rebound,
                                  &Controls::exitForce,
                                  &Controls::exitSpeed,
                                  &Controls::gelForce,
                                  &Controls::exitDuration,
                                  &Controls::totalDuration,
                                  &Controls::startSize,
                                  &Controls::startAngle,
                                  &Controls::endSize,
                                  &Controls::endAngle,
                                  &Controls::delay,
                                  &Controls::margin,
                                  &Controls::loopPeriod,
                                  &Controls::loopAmount,
                                  &Controls::deformationAmount,
                                  &Controls::deformationSmooth,
                                  &Controls::progress};
    Vec2 Controls::*points[] = {&Controls::pathControl1, &Controls::pathControl2, &Controls::startPosition,
                                &Controls::endPosition};
    const double poisons[] = {kNaN, kInf, -kInf, 1e300, -1e300, -5.0, 0.0};
    for (double poison : poisons) {
        SCOPED_TRACE(poison);
        for (auto field : fields) {
            Controls c = everythingOn();
            c.*field = poison;
            expectFinitePoses(c, 3.0, 25.0, 1920.0, 1080.0);
        }
        for (auto point : points) {
            Controls c = everythingOn();
            (c.*point).x = poison;
            (c.*point).y = -poison;
            expectFinitePoses(c, 3.0, 25.0, 1920.0, 1080.0);
        }
    }
}

TEST(HostileInputs, OutOfRangeOptions)
{
    int32_t Controls::*options[] = {&Controls::preset, &Controls::usage,    &Controls::material,
                                    &Controls::fit,    &Controls::movement, &Controls::workflow};
    for (int value : {INT_MIN, -1, 5, 99, INT_MAX}) {
        for (auto option : options) {
            Controls c = everythingOn();
            c.*option = value;
            expectFinitePoses(c, 3.0, 25.0, 1920.0, 1080.0);
        }
    }
}

TEST(HostileInputs, ClipsRatesAndFrameSizes)
{
    struct Frame {
        double width;
        double height;
    };
    for (int preset : {0, 15, 16}) {
        Controls c = everythingOn();
        c.preset = preset;
        for (double clip : {0.0, -1.0, 1e-9, 0.04, kNaN, kInf, 1e9}) {
            for (double rate : {0.0, 0.5, 25.0, 300.0}) {
                for (const Frame& f :
                     {Frame{1920.0, 1080.0}, Frame{0.0, 0.0}, Frame{kNaN, 1080.0}, Frame{1e9, 1.0}, Frame{1.0, 1e9}}) {
                    SCOPED_TRACE(testing::Message() << preset << " clip " << clip << " rate " << rate << " " << f.width
                                                    << "x" << f.height);
                    expectFinitePoses(c, clip, rate, f.width, f.height);
                }
            }
        }
        // Rates that cannot be a time line still resolve to a consistent plan.
        for (double rate : {kNaN, kInf, -kInf, -25.0})
            EXPECT_TRUE(test::planFinite(resolve(c, 3.0, rate, 1920.0, 1080.0)));
    }
}

// Rates that cannot be a time line, and a clip and rate so large that seconds overflow when turned
// into frames: the pose still comes out finite (the rate falls back to 25 or stops at a million).
TEST(HostileInputs, PosesAtRatesThatCannotBeATimeLine)
{
    const struct {
        double clip;
        double rate;
    } cases[] = {{3.0, kNaN}, {3.0, kInf}, {3.0, -kInf}, {3.0, 1e308}, {1e308, 1e308}, {1e308, 25.0}, {kNaN, kNaN}};
    for (int preset : {0, 15, 16}) {
        Controls c = everythingOn();
        c.preset = preset;
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << preset << " clip " << k.clip << " rate " << k.rate);
            expectFinitePoses(c, k.clip, k.rate, 1920.0, 1080.0);
            // A day and a half in, without the gel, whose scan would cover all of it.
            Controls rigidGel = c;
            rigidGel.gelContinuous = false;
            EXPECT_TRUE(test::allFinite(evaluate(129536.0, k.clip, k.rate, 1920.0, 1080.0, rigidGel)));
        }
    }
}

TEST(HostileInputs, ExtremeButValidGestures)
{
    // The catalogue's own corners: tiny or huge sizes, full turns, maximal rebound and deformation.
    for (int preset = 0; preset < 18; ++preset) {
        for (int material : {0, 2, 3, 4}) {
            Controls c = everythingOn();
            c.preset = preset;
            c.material = material;
            c.customStart = preset % 2 == 0;
            c.startSize = 0.0;
            c.endSize = 800.0;
            c.startAngle = -720.0;
            c.endAngle = 720.0;
            c.rebound = 200.0;
            c.amplitude = 400.0;
            c.deformationAmount = 1000.0;
            c.deformationSmooth = 100.0;
            c.exitForce = 200.0;
            c.arrival = 0.05;
            c.loopAmount = 100.0;
            c.loopPeriod = 0.5;
            c.startPosition = {-32768.0, 32768.0};
            expectFinitePoses(c, 2.0, 25.0, 1920.0, 1080.0);
        }
    }
}

}  // namespace
}  // namespace kinova::creative
