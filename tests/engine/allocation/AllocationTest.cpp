// The pose functions must not allocate: this binary counts every operator new while they run.

#include <gtest/gtest.h>

#include "CountedAllocations.h"
#include "engine/Evaluate.h"
#include "engine/creative/CreativeEvaluate.h"
#include "engine/creative/PresetStyle.h"
#include "engine/creative/Resolve.h"

namespace kinova::creative {
namespace {

TEST(Allocation, CounterSeesAnAllocation)
{
    const long before = kinova::testing::allocationsSoFar();
    // Kept in a volatile so that the compiler cannot elide the pair (clang does at -O2).
    double* volatile p = new double(1.0);
    EXPECT_EQ(kinova::testing::allocationsSoFar() - before, 1);
    delete p;
}

TEST(Allocation, ResolveAndEvaluateAllocateNothing)
{
    for (int preset : {0, 3, 10, 15, 16, 17}) {
        for (int material : {0, 2, 3, 4}) {
            Controls c;
            applyPresetStyle(c, preset);
            c.usage = 3;
            c.material = material;
            c.deformation = true;
            c.gelContinuous = true;
            c.deformationSmooth = 40.0;
            c.movement = preset % 5;
            c.pathEnabled = preset % 2 == 1;
            c.anticipation = true;

            const long before = kinova::testing::allocationsSoFar();
            const Plan plan = resolve(c, 4.0, 25.0, 1920.0, 1080.0);
            double sink = 0.0;
            for (double t : {0.0, 0.3, 1.0, 3.7}) {
                sink += kinova::evaluate(t * 25.0, 0.0, 100.0, 25.0, plan.controls).x;
                sink += evaluate(t, 4.0, 25.0, 1920.0, 1080.0, c).y;
            }
            EXPECT_EQ(kinova::testing::allocationsSoFar() - before, 0)
                << "preset " << preset << " material " << material;
            EXPECT_TRUE(sink == sink);
        }
    }
}

}  // namespace
}  // namespace kinova::creative
