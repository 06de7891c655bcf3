#include "render/TimeCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kinova::render {
namespace {

TEST(TimeCache, AnswersOnlyForTheVeryTimeStored)
{
    TimeCache<int> cache(4);
    EXPECT_EQ(cache.find(1.0), nullptr);
    cache.insert(0.1 + 0.2, 1);
    cache.insert(-0.0, 2);
    cache.insert(std::numeric_limits<double>::quiet_NaN(), 3);
    ASSERT_NE(cache.find(0.1 + 0.2), nullptr);
    EXPECT_EQ(*cache.find(0.1 + 0.2), 1);
    EXPECT_EQ(cache.find(0.3), nullptr);  // a different double, however close
    EXPECT_EQ(*cache.find(-0.0), 2);
    EXPECT_EQ(cache.find(0.0), nullptr);
    ASSERT_NE(cache.find(std::numeric_limits<double>::quiet_NaN()), nullptr);
    EXPECT_EQ(*cache.find(std::numeric_limits<double>::quiet_NaN()), 3);
}

TEST(TimeCache, KeepsEveryValueAsItGrows)
{
    TimeCache<double> cache(8);
    // Frame times a jelly filter asks for: close together, differing in their last bits.
    for (int k = 0; k < 50000; ++k) cache.insert(1440.0 - 0.1332 * k, k * 0.5);
    EXPECT_EQ(cache.size(), 50000u);
    for (int k = 0; k < 50000; ++k) {
        const double* v = cache.find(1440.0 - 0.1332 * k);
        ASSERT_NE(v, nullptr) << k;
        ASSERT_EQ(*v, k * 0.5) << k;
    }
    EXPECT_EQ(cache.find(1440.0 + 0.1332), nullptr);
}

TEST(TimeCache, ANewCacheStartsEmptyOnTheSameThread)
{
    {
        TimeCache<int> first(4);
        first.insert(5.0, 1);
    }
    TimeCache<int> second(4);  // may reuse the first one's memory, never its values
    EXPECT_EQ(second.find(5.0), nullptr);
    EXPECT_EQ(second.size(), 0u);
}

}  // namespace
}  // namespace kinova::render
