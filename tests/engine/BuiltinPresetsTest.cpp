// The built-in preset table, its named indices and which presets carry style values, against the
// published table of presets: a preset moved, renamed or given other style values shows here.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/creative/BuiltinPresets.h"
#include "engine/creative/PresetStyle.h"

namespace {

using namespace kinova::creative;

// One expected row of the preset table. The same index is compared with the enumerator, looked up
// through preset() and applied through applyPresetStyle(), so a shift in one of the three shows up
// as a mismatch.
struct PresetCase {
    int index;
    BuiltinPreset named;
    const char* name;
    int style;
    int curve;
    int approach;
    bool hasStyleValues;  // the presets whose choice rewrites parameters
};

// Rows run from index 0 to 17 without gaps. A preset added to the engine needs a row here too,
// otherwise the size check stops the test.
const PresetCase kCases[] = {
    {0, kPresetProductRevealNatural, "Product Reveal - Naturel", 6, 0, 4, false},
    {1, kPresetProductRevealElastic, "Product Reveal - Elastique", 6, 0, 5, true},
    {2, kPresetProductRevealRebound, "Product Reveal - Rebond", 6, 0, 6, true},
    {3, kPresetElasticPop, "Elastic Pop", 9, 0, 5, true},
    {4, kPresetSlideLeft, "Slide Left", 3, 1, 4, false},
    {5, kPresetSlideRight, "Slide Right", 4, 1, 4, false},
    {6, kPresetFadeUp, "Fade Up", 1, 1, 4, false},
    {7, kPresetFadeDown, "Fade Down", 2, 1, 4, false},
    {8, kPresetSoftCard, "Soft Card", 7, 1, 4, false},
    {9, kPresetCameraPush, "Camera Push", 8, 2, 4, false},
    {10, kPresetSmoothBounce, "Smooth Bounce", 10, 0, 6, false},
    {11, kPresetScaleReveal, "Scale Reveal", 5, 1, 4, false},
    {12, kPresetBasicNatural, "Basic - Naturel", 0, 1, 4, false},
    {13, kPresetBasicElastic, "Basic - Elastique", 0, 1, 5, false},
    {14, kPresetBasicRebound, "Basic - Rebond", 0, 1, 6, false},
    {15, kPresetCartoonCar, "Cartoon Car", 11, 3, 5, true},
    {16, kPresetImpact, "Impact", 12, 0, 4, true},
    {17, kPresetRotativeElastic, "Rotative Elastic", 6, 0, 5, true},
};

TEST(BuiltinPresets, RowsNamesAndStyleValuesFollowThePresetTable)
{
    // ASSERT rather than EXPECT: with a different count the loop would leave presets unchecked or
    // look up rows that do not exist.
    ASSERT_EQ(std::size(kCases), static_cast<std::size_t>(kBuiltinPresetCount));
    for (const PresetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.named), c.index);
        const PresetRow& row = preset(c.index);
        EXPECT_EQ(std::string(row.name), c.name);
        EXPECT_EQ(row.style, c.style);
        EXPECT_EQ(row.curve, c.curve);
        EXPECT_EQ(row.approach, c.approach);

        // Fresh controls for each case, so values written by an earlier preset cannot hide or fake
        // a change.
        Controls controls;
        EXPECT_EQ(applyPresetStyle(controls, c.index), c.hasStyleValues);
        EXPECT_EQ(controls.preset, c.index);
        // Presets that do write values are only checked for the return value and index here;
        // PresetStyle.WritesOnlyItsOwnValues looks at some of their numbers.
        if (!c.hasStyleValues) {
            // Only the preset index changes: these act through the plan alone.
            const Controls untouched;
            EXPECT_EQ(controls.arrival, untouched.arrival);
            EXPECT_EQ(controls.rebound, untouched.rebound);
            EXPECT_EQ(controls.amplitude, untouched.amplitude);
            EXPECT_EQ(controls.fade, untouched.fade);
            EXPECT_EQ(controls.totalDuration, untouched.totalDuration);
            EXPECT_EQ(controls.material, untouched.material);
        }
    }
}

// Lookup clamps the index instead of failing: -1 gives row 0, and 18, one past the end, gives row
// 17.
TEST(BuiltinPresets, IndicesOutsideTheTableTakeTheNearestRow)
{
    EXPECT_EQ(std::string(preset(-1).name), "Product Reveal - Naturel");
    EXPECT_EQ(std::string(preset(kBuiltinPresetCount).name), "Rotative Elastic");
}

}  // namespace
