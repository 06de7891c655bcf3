/*
 * Pins down how an impact's settings and the time since it turn into one ShockTap record: when the
 * record is alive, how far each wave front has travelled and how strong it is, and how the camera
 * shakes, rolls and zooms. Most tests start from enabled(), change a few settings and sample
 * through at(), which counts time from the impact. The expected numbers rest on the default
 * settings and the 1920 x 1080 project, so changing either shifts them. The last test passes the
 * records on to shockWarp to see their effect on points.
 */
#include "fx/ShockAt.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fx/ShockWarp.h"

namespace kinova::fx {
namespace {

constexpr int PW = 1920, PH = 1080;
constexpr double kImpact = 1.0;  // seconds

Shock enabled()
{
    Shock s;
    s.shockEnabled = true;
    return s;
}

// tau is in seconds after the impact and may be negative; endX and endY are fractions of the
// project, the middle by default.
ShockTap at(double tau, const Shock& s, double endX = 0.5, double endY = 0.5)
{
    return shockAt(kImpact + tau, kImpact, endX, endY, PW, PH, s);
}

// Compares bytes, so even a -0.0f counts as not zero. An ended or disabled shock must give this
// record, zoom 0 included, whereas a live one with a still camera has zoom 1.
bool allZero(const ShockTap& t)
{
    static const ShockTap zero{};
    return std::memcmp(&t, &zero, sizeof t) == 0;
}

// Looks at the amplitudes only: a front may have a position while its wave is silent.
bool wavesMove(const ShockTap& t)
{
    return t.wave != 0.0f || t.wave2 != 0.0f || t.wave3 != 0.0f || t.wave4 != 0.0f || t.wave5 != 0.0f;
}

// Rest is zoom 1, not 0, so an all-zero record would count as moving here.
bool cameraMoves(const ShockTap& t)
{
    return t.shakeX != 0.0f || t.shakeY != 0.0f || t.rotation != 0.0f || t.zoom != 1.0f;
}

// Times are in seconds. A waveDuration of 0 makes the waves last as long as duration, and tail is
// added after that: 2.2 + 1.5 ends at 3.7.
struct LifeCase {
    const char* name;
    double duration, waveDuration, tail;
    double tau;
    bool alive;
};

TEST(ShockAt, LivesFromTheImpactUntilWavesAndCameraHaveBothEnded)
{
    const LifeCase cases[] = {
        {"at the impact itself", 2.2, 0.0, 0.0, 0.0, false},
        {"before the impact", 2.2, 0.0, 0.0, -0.5, false},
        {"just after the impact", 2.2, 0.0, 0.0, 1e-4, true},
        {"waves as long as the impact: alive just before its end", 2.2, 0.0, 0.0, 2.2 - 1e-3, true},
        {"waves as long as the impact: gone at its end", 2.2, 0.0, 0.0, 2.2, false},
        {"longer waves outlast the camera", 2.2, 4.0, 0.0, 3.999, true},
        {"longer waves end at their duration", 2.2, 4.0, 0.0, 4.0, false},
        {"a tail keeps the tremor beyond the waves", 2.2, 0.0, 1.5, 3.6, true},
        {"the tail ends at duration + tail", 2.2, 0.0, 1.5, 3.7, false},
        {"durations clamp to 10 s", 30.0, 0.0, 0.0, 10.0, false},
        {"durations clamp to 10 s, alive before", 30.0, 0.0, 0.0, 9.99, true},
        {"the tail clamps to 5 s", 2.0, 0.0, 9.0, 7.0, false},
        {"a tiny duration is raised to 0.08 s", 0.01, 0.0, 0.0, 0.05, true},
    };
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shock s = enabled();
        s.shockDuration = c.duration;
        s.shockWaveDuration = c.waveDuration;
        s.shockTail = c.tail;
        const ShockTap t = at(c.tau, s);
        EXPECT_EQ(!allZero(t), c.alive);
        EXPECT_EQ(t.active == 1.0f, c.alive);
    }
}

TEST(ShockAt, DisabledOrWithoutForceNothingMoves)
{
    Shock s = enabled();
    // Every part is set high, so only the force or the switch can be what silences the record.
    s.shockCamera = s.shockWave = s.shockTremor = 200.0;
    s.shockForce = 0.0;
    EXPECT_TRUE(allZero(at(0.3, s)));
    s.shockForce = -50.0;
    EXPECT_TRUE(allZero(at(0.3, s)));
    s.shockForce = 100.0;
    s.shockEnabled = false;
    EXPECT_TRUE(allZero(at(0.3, s)));
}

TEST(ShockAt, CameraZeroLeavesOnlyTheWavesAndWaveZeroOnlyTheCamera)
{
    for (double tau : {0.05, 0.4, 1.1, 1.9}) {
        SCOPED_TRACE(tau);
        Shock s = enabled();
        s.shockCamera = 0.0;
        // The tail would prolong the tremor, yet camera 0 must silence that too, hence the exact
        // zeros below.
        s.shockTail = 1.0;
        const ShockTap wavesOnly = at(tau, s);
        EXPECT_TRUE(wavesMove(wavesOnly));
        EXPECT_EQ(wavesOnly.shakeX, 0.0f);
        EXPECT_EQ(wavesOnly.shakeY, 0.0f);
        EXPECT_EQ(wavesOnly.rotation, 0.0f);
        EXPECT_EQ(wavesOnly.zoom, 1.0f);
        EXPECT_EQ(wavesOnly.active, 1.0f);

        s = enabled();
        s.shockWave = 0.0;
        const ShockTap cameraOnly = at(tau, s);
        EXPECT_FALSE(wavesMove(cameraOnly));
        EXPECT_TRUE(cameraMoves(cameraOnly));
        EXPECT_EQ(cameraOnly.active, 1.0f);
    }
    // With both parts at 0 the shock is inactive within its lifetime, but its zoom stays at the
    // neutral 1 instead of the 0 of an ended one.
    Shock still = enabled();
    still.shockWave = still.shockCamera = 0.0;
    const ShockTap t = at(0.4, still);
    EXPECT_EQ(t.active, 0.0f);
    EXPECT_EQ(t.zoom, 1.0f);
}

TEST(ShockAt, CameraHitAndTremorFollowTheirEnvelopes)
{
    // Defaults: 2.2 s, force 100, camera 55, tremor 30, no tail; a quarter second after the impact.
    const ShockTap t = at(0.25, enabled());
    EXPECT_NEAR(t.shakeX, 0.007876779756117253, 1e-7);
    EXPECT_NEAR(t.shakeY, 0.0034822028944398995, 1e-7);
    EXPECT_NEAR(t.zoom, 1.0467346286023236, 1e-6);
    EXPECT_NEAR(t.rotation, -0.001547114814482771, 1e-7);
    // With a 1 s tail, after the hit has ended only the slower, wider tremor remains.
    Shock s = enabled();
    // The hit ends at 2.2 s and the tail at 3.2 s, so 2.5 s falls where only the tremor is left.
    s.shockTail = 1.0;
    const ShockTap tail = at(2.5, s);
    EXPECT_NEAR(tail.shakeX, -0.0001648748697332835, 1e-8);
    EXPECT_NEAR(tail.zoom, 1.0004650697274653, 1e-6);
    // Without a tail the same moment is still: the hit is over and the tremor goes with it.
    const ShockTap noTail = at(2.19, enabled());
    // 2.19 s is still within the 2.2 s life, so the stillness comes from the envelope running out
    // and not from an ended, all-zero record.
    EXPECT_NEAR(noTail.shakeX, 0.0, 1e-6);
}

TEST(ShockAt, GeometryAndMainWave)
{
    // Lengths are in project heights. From the middle the farthest corner is sqrt(0.8889² + 0.5²)
    // = 1.01986 away, which is the reach: 0.22 of it gives the width 0.2244, and 0.25 / 1.1 of it
    // the front 0.2318.
    const ShockTap t = at(0.25, enabled());
    EXPECT_FLOAT_EQ(t.aspect, 1920.0f / 1080.0f);
    EXPECT_EQ(t.sourceSpace, 0.0f);
    EXPECT_FLOAT_EQ(t.centerX, 0.5f);
    EXPECT_FLOAT_EQ(t.width, 0.22437017473060444f);  // 0.22 x the reach to the corner
    EXPECT_FLOAT_EQ(t.front, 0.23178737058946738f);  // reach x 0.25 s / 1.1 s of travel
    EXPECT_FLOAT_EQ(t.wave, 0.05787229275569418f);   // 0.18 tanh(1/3), fully risen
    EXPECT_EQ(t.front2, 0.0f);                       // the first replica leaves at 0.18 x 2.2 s
    EXPECT_EQ(t.wave2, 0.0f);
    // 0.4 s is just past the first replica's start at 0.396 s.
    EXPECT_GT(at(0.4, enabled()).wave2, 0.0f);

    // Width clamps: a corner impact reaches far (0.34 cap); a tall narrow project barely (0.12 floor).
    EXPECT_FLOAT_EQ(at(0.25, enabled(), 0.0, 0.0).width, 0.34f);
    // Calls shockAt directly because at() fixes the project size. Here the reach is about 0.5, and
    // 0.22 of that is 0.11, below the floor.
    EXPECT_FLOAT_EQ(shockAt(kImpact + 0.25, kImpact, 0.5, 0.5, 10, 1000, enabled()).width, 0.12f);
    // Force and waves clamp at 200 %: 0.18 tanh(2 x 2 x 1/3).
    Shock hard = enabled();
    hard.shockForce = hard.shockWave = 1000.0;
    EXPECT_FLOAT_EQ(at(0.25, hard).wave, 0.15661110f);
    hard.shockForce = hard.shockWave = 200.0;
    EXPECT_FLOAT_EQ(at(0.25, hard).wave, 0.15661110f);
}

TEST(ShockAt, ReplicasLeaveLaterWithSmallerAmplitudes)
{
    // 2.2 s of waves: replicas leave at 0.396, 0.814, 1.254 and 1.694 s with 48, 29, 16 and 8.5 % of
    // the main amplitude; until 80 % of the travel (0.88 s) and of the duration nothing fades.
    const float K = 0.05787229275569418f, reach = 1.0198644305936566f;
    // The times are picked between fades: at 1.5 s the third and fourth waves are 0.686 and 0.246
    // s old, both under 0.88 s, and 1.75 s lies just before 80 % of the duration, 1.76 s. Waves
    // that may be fading by then are marked -1.
    struct Case {
        double tau;
        float wave, wave2, wave3, wave4, wave5, front2;
    } cases[] = {
        {0.6, K, 0.48f * K, 0.0f, 0.0f, 0.0f, reach * (0.6f - 0.396f) / 1.1f},
        {1.5, 0.0f, -1.0f, 0.29f * K, 0.16f * K, 0.0f, -1.0f},
        {1.75, 0.0f, -1.0f, -1.0f, -1.0f, 0.085f * K, -1.0f},
    };
    EXPECT_NEAR(at(1.75, enabled()).front5, reach * (1.75f - 1.694f) / 1.1f, 1e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau);
        const ShockTap t = at(c.tau, enabled());
        const float got[6] = {t.wave2, t.wave3, t.wave4, t.wave5, t.front2, 0.0f};
        const float want[6] = {c.wave2, c.wave3, c.wave4, c.wave5, c.front2, 0.0f};
        for (int j = 0; j < 5; ++j) {
            if (want[j] < 0.0f) continue;  // -1: not checked at this time
            EXPECT_NEAR(got[j], want[j], 1e-6) << j;
        }
        // Past 0.88 s the main wave fades, so only the 0.6 s row checks it; the wave values of the
        // later rows are not compared.
        if (c.tau < 1.0) {
            EXPECT_NEAR(t.wave, c.wave, 1e-7);
        }
    }
}

TEST(ShockAt, SpeedIsClampedBetweenAQuarterAndThree)
{
    auto frontAt = [](double speed) {
        Shock s = enabled();
        s.shockSpeed = speed;
        return at(0.3, s).front;
    };
    // Exact equality is meant: a speed outside the range must give the very same front as the
    // limit itself.
    EXPECT_EQ(frontAt(0.1), frontAt(0.25));
    EXPECT_EQ(frontAt(-4.0), frontAt(0.25));
    EXPECT_EQ(frontAt(5.0), frontAt(3.0));
    // Shows that the upper limit is not already reached at speed 2.
    EXPECT_NE(frontAt(2.0), frontAt(3.0));
    // Speed factor 0.5 at the floor: half the travel speed of speed 1.
    EXPECT_FLOAT_EQ(frontAt(0.25), 0.5f * frontAt(1.0));
}

TEST(ShockAt, TextOrObjectTargetCentresOnTheBlockPlusTheOffset)
{
    Shock s = enabled();
    s.shockTarget = 1;
    s.shockX = 192.0;
    s.shockY = -54.0;
    // The offset is in project pixels: 192 / 1920 = 0.1 and -54 / 1080 = -0.05. Target 1 adds it
    // to the middle, giving 0.6 and 0.45, and ignores the end point; target 0 adds it to the end
    // point, giving 0.9 and 0.15.
    const ShockTap t = at(0.3, s, 0.8, 0.2);
    EXPECT_EQ(t.sourceSpace, 1.0f);
    EXPECT_FLOAT_EQ(t.centerX, 0.6f);
    EXPECT_FLOAT_EQ(t.centerY, 0.45f);
    s.shockTarget = 0;
    const ShockTap whole = at(0.3, s, 0.8, 0.2);
    EXPECT_EQ(whole.sourceSpace, 0.0f);
    EXPECT_FLOAT_EQ(whole.centerX, 0.9f);
    EXPECT_FLOAT_EQ(whole.centerY, 0.15f);
}

TEST(ShockAt, TheImpactCentreStaysFixedUnderTheWaves)
{
    Shock s = enabled();
    // Shake would move the centre as well, so the camera is off while the waves are tested alone.
    s.shockCamera = 0.0;
    for (double tau : {0.1, 0.5, 1.0, 1.7}) {
        const ShockTap t = at(tau, s, 0.3, 0.6);
        // An inactive record leaves points where they are, so without this check the comparisons
        // of the centre could pass with no waves at all.
        ASSERT_EQ(t.active, 1.0f);
        const ShockPoint p = shockWarp(t.centerX, t.centerY, t);
        EXPECT_EQ(p.x, t.centerX);
        EXPECT_EQ(p.y, t.centerY);
        // Elsewhere the waves do move the picture.
        const ShockPoint q = shockWarp(t.centerX + 0.1f, t.centerY, t);
        EXPECT_NE(q.x, t.centerX + 0.1f);
    }
    // With the camera on, the centre moves with the shake.
    const ShockTap shaken = at(0.25, enabled(), 0.3, 0.6);
    const ShockPoint p = shockWarp(shaken.centerX, shaken.centerY, shaken);
    EXPECT_NE(p.y, shaken.centerY);
}

}  // namespace
}  // namespace kinova::fx
