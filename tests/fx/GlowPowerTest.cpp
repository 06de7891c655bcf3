#include "fx/GlowPower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "TestImages.h"
#include "fx/GlowCPU.h"

namespace kinova::fx {
namespace {

// The fast powers are an accepted change of float rounding against the C library's powf. Per value,
// for results in the normal float range: a relative error of at most 1e-6, and above 2.5e-7 (about
// two units in the last place) for at most 5 % of the values. Through the whole glow (blur, blends,
// saturation), per output channel: a relative error of at most 4e-6 (errors measured against
// max(|exact|, 1e-6)), and above 5e-7 for at most 2 % of the channels.
constexpr double kPowerMaxRelative = 1e-6;
constexpr double kPowerLooseRelative = 2.5e-7;
constexpr double kPowerLooseShare = 0.05;
constexpr double kGlowMaxRelative = 4e-6;
constexpr double kGlowLooseRelative = 5e-7;
constexpr double kGlowLooseShare = 0.02;

std::vector<float> powerInputs()
{
    std::vector<float> v;
    std::mt19937 gen(7u);
    for (int k = 0; k < 200000; ++k) {
        switch (k % 4) {
        case 0: v.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(gen)); break;
        case 1: v.push_back(std::uniform_real_distribution<float>(0.0f, 4.0f)(gen)); break;
        case 2: v.push_back(std::exp2(std::uniform_real_distribution<float>(-40.0f, 40.0f)(gen))); break;
        default: {
            // Any finite non-negative bit pattern, subnormals included.
            uint32_t b = static_cast<uint32_t>(gen()) & 0x7fffffffu;
            if ((b >> 23) == 0xffu) b &= 0x7f7fffffu;
            float f;
            std::memcpy(&f, &b, sizeof f);
            v.push_back(f);
        }
        }
    }
    return v;
}

TEST(GlowPower, FastPowersStayWithinTheStatedToleranceOfPowf)
{
    const std::vector<float> inputs = powerInputs();
    for (float y : {1.0f / 2.2f, 2.2f, 0.5f, 2.0f, 0.1f, 10.0f, 1.0f / 0.3f, 0.3f, 1.0f / 7.5f, 1.3f}) {
        SCOPED_TRACE(y);
        std::vector<float> fast = inputs, exact = inputs;
        glowPowers(fast.data(), static_cast<long long>(fast.size()), y, GlowPower::fast);
        glowPowers(exact.data(), static_cast<long long>(exact.size()), y, GlowPower::exact);
        double worst = 0.0;
        long long loose = 0, counted = 0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            ASSERT_EQ(exact[i], std::pow(inputs[i], y));  // the exact path is powf itself
            const double e = exact[i];
            if (!(e >= std::numeric_limits<float>::min()) || std::isinf(e)) continue;
            const double r = std::fabs(fast[i] - e) / e;
            worst = std::max(worst, r);
            loose += r > kPowerLooseRelative ? 1 : 0;
            ++counted;
        }
        EXPECT_GT(counted, 100000);
        EXPECT_LE(worst, kPowerMaxRelative);
        EXPECT_LE(static_cast<double>(loose) / static_cast<double>(counted), kPowerLooseShare);
    }
}

TEST(GlowPower, FastPowersKeepTheSpecialValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (float y : {0.1f, 1.0f / 2.2f, 2.2f, 10.0f}) {
        std::vector<float> v = {0.0f, 1.0f, inf, std::nanf(""), 1e-45f, 3e38f, 1e-30f};
        glowPowers(v.data(), static_cast<long long>(v.size()), y, GlowPower::fast);
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[1], 1.0f);
        EXPECT_EQ(v[2], inf);
        EXPECT_TRUE(std::isnan(v[3]));
        EXPECT_NEAR(v[4], std::pow(1e-45f, y), 1e-6 * std::pow(1e-45f, y) + 1e-38);
        if (std::isinf(std::pow(3e38f, y)))
            EXPECT_EQ(v[5], inf);
        else
            EXPECT_NEAR(v[5], std::pow(3e38f, y), 1e-6 * std::pow(3e38f, y));
        EXPECT_NEAR(v[6], std::pow(1e-30f, y), 1e-6 * std::pow(1e-30f, y) + 1e-38);
    }
    // Exponents outside the fast range fall back to powf.
    for (float y : {std::numeric_limits<float>::infinity(), 2000.0f}) {
        std::vector<float> v = {0.5f, 1.0f, 1.5f}, w = v;
        glowPowers(v.data(), 3, y, GlowPower::fast);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i], std::pow(w[i], y));
    }
}

// Eight values that lie close together take shorter steps than a value on its own (one value goes through
// the steps for any input); both give the same bits. The groups sweep the whole normal range, so that the
// groups at the edges of the shorter steps' range, where results near 2^-121 and 2^121 or beyond, are met
// for every exponent.
TEST(GlowPower, GroupsOfCloseValuesGetTheBitsOfValuesOnTheirOwn)
{
    std::mt19937 gen(11u);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f);
    for (float y : {1.0f / 2.2f, 2.2f, 0.1f, 0.9f, 1.0f, 1.3f, 5.0f, 10.0f, 57.0f, 999.0f}) {
        SCOPED_TRACE(y);
        std::vector<float> grouped;
        for (float e = -126.0f; e <= 127.5f; e += 0.125f)
            for (int k = 0; k < 8; ++k)
                grouped.push_back(std::exp2(std::min(127.9f, std::max(-126.0f, e + jitter(gen)))));
        const std::vector<float> inputs = grouped;
        std::vector<float> alone = grouped;
        glowPowers(grouped.data(), static_cast<long long>(grouped.size()), y, GlowPower::fast);
        for (float& v : alone) glowPowers(&v, 1, y, GlowPower::fast);
        for (size_t i = 0; i < grouped.size(); ++i) {
            uint32_t a, b;
            std::memcpy(&a, &grouped[i], sizeof a);
            std::memcpy(&b, &alone[i], sizeof b);
            ASSERT_EQ(a, b) << "x = " << inputs[i];
        }
    }
}

// Every form of the fast path this processor runs: within the stated tolerance of powf, and bit for bit
// the form it must agree with (eight-lane with plain lanes, sixteen-lane fused with eight-lane fused),
// whatever the count of values (whole groups, a last partial group, or both).
TEST(GlowPower, EveryProcessorFormKeepsTheBitsOfItsPartner)
{
    using detail::PowerLanes;
    // Any values, and colours as frames hold them (all within the range of the shortest steps).
    std::vector<float> any = powerInputs(), colours;
    any.resize(100003);
    std::mt19937 gen(5u);
    for (int k = 0; k < 100003; ++k) colours.push_back(std::uniform_real_distribution<float>(0.01f, 4.0f)(gen));
    const std::pair<PowerLanes, PowerLanes> partners[] = {{PowerLanes::wide, PowerLanes::plain},
                                                          {PowerLanes::fused16, PowerLanes::fused}};
    for (const std::vector<float>* set : {&any, &colours})
        for (float y : {1.0f / 2.2f, 2.2f, 0.1f, 10.0f, 999.0f})
            for (long long count : {100003LL, 16LL, 13LL, 7LL, 1LL}) {
                const std::vector<float>& inputs = *set;
                SCOPED_TRACE(::testing::Message()
                             << (set == &any ? "any" : "colours") << ", y " << y << ", " << count << " values");
                std::vector<float> exact(inputs.begin(), inputs.begin() + count);
                glowPowers(exact.data(), count, y, GlowPower::exact);
                for (const auto& [form, partner] : partners) {
                    if (!detail::powerLanesRun(form)) continue;
                    std::vector<float> a(inputs.begin(), inputs.begin() + count), b = a;
                    detail::fastPowersOn(form, a.data(), count, y);
                    detail::fastPowersOn(partner, b.data(), count, y);
                    for (long long i = 0; i < count; ++i) {
                        uint32_t bitsA, bitsB;
                        std::memcpy(&bitsA, &a[i], sizeof bitsA);
                        std::memcpy(&bitsB, &b[i], sizeof bitsB);
                        ASSERT_EQ(bitsA, bitsB) << "form " << static_cast<int>(form) << ", x = " << inputs[i];
                        const double e = exact[i];
                        // The tolerance is stated for the glow's exponents, up to 10.
                        if (y <= 10.0f && e >= std::numeric_limits<float>::min() && !std::isinf(e)) {
                            ASSERT_LE(std::fabs(a[i] - e) / e, kPowerMaxRelative) << "x = " << inputs[i];
                        }
                    }
                }
            }
}

TEST(GlowPower, SplittingTheValuesIntoCallsChangesNoBit)
{
    const std::vector<float> inputs = powerInputs();
    std::vector<float> whole(inputs.begin(), inputs.begin() + 1001), parts = whole;
    glowPowers(whole.data(), 1001, 2.2f, GlowPower::fast);
    for (long long at = 0, step = 1; at < 1001; at += step, step = step % 13 + 1)
        glowPowers(parts.data() + at, std::min(step, 1001 - at), 2.2f, GlowPower::fast);
    EXPECT_EQ(std::memcmp(whole.data(), parts.data(), whole.size() * sizeof(float)), 0);
}

TEST(GlowPower, FastGlowStaysWithinTheStatedToleranceOfTheExactPath)
{
    const int w = 701, h = 297;
    std::vector<float> original = testing::noiseImage(w, h, 21u);
    for (size_t i = 0; i < original.size(); ++i)
        if (i % 4 != 3) original[i] *= 2.5f;  // colours above 1 as well
    for (double softness : {2.2, 0.37, 1.3, 5.0, 10.0})
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(softness * 10 + mode);
            Glow g;
            g.glow = true;
            g.glowSoftness = softness;
            g.glowMode = mode;
            g.glowComposite = 2 - mode;
            g.glowLow = 0.05;
            g.glowHigh = 0.6;
            std::vector<float> fast = original, exact = original;
            glowCPU(fast.data(), w, h, g, SerialRows(), GlowPower::fast);
            glowCPU(exact.data(), w, h, g, SerialRows(), GlowPower::exact);
            double worst = 0.0;
            long long loose = 0;
            for (size_t i = 0; i < fast.size(); ++i) {
                const double r = std::fabs(static_cast<double>(fast[i]) - exact[i]) /
                                 std::max(std::fabs(static_cast<double>(exact[i])), 1e-6);
                worst = std::max(worst, r);
                loose += r > kGlowLooseRelative ? 1 : 0;
            }
            EXPECT_LE(worst, kGlowMaxRelative);
            EXPECT_LE(static_cast<double>(loose) / static_cast<double>(fast.size()), kGlowLooseShare);
            // The fast path is used: some bits do change.
            EXPECT_NE(std::memcmp(fast.data(), exact.data(), fast.size() * sizeof(float)), 0);
        }
}

}  // namespace
}  // namespace kinova::fx
