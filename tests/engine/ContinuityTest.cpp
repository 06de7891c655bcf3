#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Entrance.h"
#include "engine/LoopContext.h"
#include "engine/Settle.h"
#include "engine/Timing.h"

namespace kinova {
namespace {

// The joint detector itself: it must see a kink in the acceleration and pass a smooth curve.
TEST(Continuity, DetectorSeesAJumpInAcceleration)
{
    auto kinked = [](double t) { return t > 1.0 ? 0.3 * (t - 1.0) * (t - 1.0) : 0.0; };
    const test::JoinJumps k = test::joinJumps(kinked, 1.0, 5e-5);
    EXPECT_NEAR(k.acceleration, 0.6, 1e-6);
    EXPECT_NEAR(k.velocity, 0.0, 1e-9);

    auto bent = [](double t) { return t > 1.0 ? 0.01 * (t - 1.0) : 0.0; };
    EXPECT_NEAR(test::joinJumps(bent, 1.0, 5e-5).velocity, 0.01, 1e-9);

    auto smooth = [](double t) { return std::sin(3.0 * t) + 0.2 * t * t * t; };
    const test::JoinJumps s = test::joinJumps(smooth, 1.0, 5e-5);
    EXPECT_LT(std::fabs(s.acceleration), 1e-4);
}

struct JointCase {
    const char* name;
    int preset;
    int usage;
    int material;
    int movement;
    bool anticipation;
};

std::ostream& operator<<(std::ostream& os, const JointCase& c) { return os << c.name; }

class PhaseJoints : public ::testing::TestWithParam<JointCase> {};

constexpr double kClip = 8.0;
constexpr double kFps = 25.0;

TEST_P(PhaseJoints, ValueVelocityAndAccelerationAreContinuous)
{
    const JointCase& jc = GetParam();
    creative::Controls c = test::presetControls(jc.preset);
    c.anticipation = false;  // the cartoon car's preset turns it on
    c.usage = jc.usage;
    c.material = jc.material;
    c.movement = jc.movement;
    c.loopAmount = 60.0;
    c.loopPeriod = 1.5;
    if (jc.anticipation) {
        c.anticipation = true;
        c.anticipationAmount = 60.0;
    }
    c.delay = 0.3;
    const Controls k = test::rigid(test::planOf(c, kClip, kFps).controls);
    const MotionTiming tm = timing(kClip, kFps, k);

    std::vector<std::pair<std::string, double>> joints;
    const bool entrance = k.usage != 2;
    if (entrance && (tm.approach > 2 || k.cartoonStyle)) {
        joints.emplace_back("arrival", tm.delay + tm.arrival);
        if (tm.settle > 0.0 && !k.cartoonStyle) joints.emplace_back("settle end", tm.delay + tm.arrival + tm.settle);
    }
    const double recoil = recoilDuration(tm, k);
    if (entrance && recoil > 0.0) joints.emplace_back("recoil", tm.delay + recoil);
    const LoopContext loop = makeLoopContext(k, tm);
    if (entrance && loop.live) {
        joints.emplace_back("handoff", tm.delay + loop.handoff);
        const double ramp = 1.81 / std::sqrt(std::max(4.0 * k.loopFrequency, 0.25));
        joints.emplace_back("loop ramp end", tm.delay + loop.handoff + ramp);
    }
    const double exitStart = tm.duration - tm.margin - std::max(k.exitTime, 0.001);
    if (k.usage == 2 || k.usage == 3) joints.emplace_back("exit start", exitStart);
    ASSERT_FALSE(joints.empty());
    // Steps well below the quickest motion: a 0.05 s arrival brakes within a few milliseconds.
    const double h = std::min(5e-5, 1e-4 * tm.arrival);

    for (const auto& [what, J] : joints) {
        if (k.usage == 3 && what != "exit start" && J >= exitStart) continue;  // overtaken by the exit
        SCOPED_TRACE(what);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            auto channel = [&k, i](double t) {
                const State s = test::poseAt(k, t, kClip, kFps);
                const double v[] = {s.x, s.y, s.scale, s.angle};
                return v[i];
            };
            test::expectSmoothJoin(channel, J, i == 3 ? 1e-4 : 1e-6, 0.1 * tm.arrival, h);
        }
    }
}

// The recoil joins the main motion with the start velocity and acceleration measured by
// one-sided differences of step 1e-5 s. The second difference reads the acceleration at that
// step, not at 0: for the cartoon car, whose 0.05 s arrival starts with a jerk of about
// 1.45e7 progress/s^3, that gives about 145 progress/s^2 where the motion has 0. The joint is
// then continuous in value and, to the difference's accuracy, in velocity, with an acceleration
// step of about 1 % of the recoil's own.
TEST(Continuity, CartoonRecoilJoinsWithinTheStartDifferenceAccuracy)
{
    creative::Controls c = test::presetControls(15);
    c.anticipationAmount = 60.0;
    const Controls k = test::rigid(test::planOf(c, kClip, kFps).controls);
    const MotionTiming tm = timing(kClip, kFps, k);
    const double r = recoilDuration(tm, k);
    ASSERT_NEAR(r, 0.0175, 1e-15);
    auto x = [&k](double t) { return test::poseAt(k, t, kClip, kFps).x; };
    const double h = 5e-6;
    const test::JoinJumps j = test::joinJumps(x, r, h);
    const test::MotionScale m = test::motionScale(x, r, 0.1 * tm.arrival);
    const double travel = k.endPoint.x - k.startPoint.x;
    EXPECT_LE(std::fabs(j.value), 1e-9);
    EXPECT_LE(std::fabs(j.velocity), 2e-5 * m.velocity);
    EXPECT_NEAR(j.acceleration, -145.0 * travel, 0.05 * 145.0 * std::fabs(travel));
    EXPECT_LT(std::fabs(j.acceleration), 0.012 * m.acceleration);
}

INSTANTIATE_TEST_SUITE_P(
    PresetsUsagesMaterials, PhaseJoints,
    ::testing::Values(
        JointCase{"revealNatural", 0, 1, 0, 0, false}, JointCase{"elasticFloatExit", 1, 3, 0, 1, false},
        JointCase{"reboundSoupleBreathe", 2, 3, 2, 2, false}, JointCase{"popRubberOrbit", 3, 3, 3, 4, false},
        JointCase{"bounceJellyDrift", 10, 3, 4, 3, false}, JointCase{"cartoonCar", 15, 3, 3, 0, false},
        JointCase{"cartoonFloat", 15, 3, 0, 1, false}, JointCase{"impactFloat", 16, 3, 2, 1, false},
        JointCase{"rotativeReturn", 17, 3, 2, 0, false}, JointCase{"basicExitOnlyFloat", 13, 2, 0, 1, false},
        JointCase{"pushRigidExitOnlyOrbit", 9, 2, 1, 4, false}, JointCase{"slideMoveRecoil", 4, 0, 0, 1, true},
        JointCase{"basicReboundRecoilDrift", 14, 3, 0, 3, true}, JointCase{"cardRigidFloat", 8, 3, 1, 1, false},
        JointCase{"revealJellyRecoilBreathe", 0, 1, 4, 2, true}, JointCase{"fadeDownRubberExit", 7, 3, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kinova
