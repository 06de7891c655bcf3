// Choosing a preset from the menu renders what setting that preset's values by hand renders.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "EffectHost.h"
#include "host/ImageBuffer.h"

namespace kinova::interaction::testing {
namespace {

using Values = std::vector<std::pair<const char*, host::ParamValue>>;

// Checks, for each of the 18 entries of the preset menu, that picking the entry gives the same
// pixels as setting the preset index and its values one at a time. menu() holds the expected
// table: the entry's place and label, the preset index it leads to and the further values, built
// partly by productReveal() and impact(). The test gives three instances the same picture from
// square(): one is edited through the menu, one is set by hand and one keeps its defaults.
// difference() compares their renders at six frames, and the untouched instance shows whether the
// preset changed anything.
struct MenuEntry {
    int position;
    const char* name;
    int preset;
    Values values;  // what the preset sets besides its index
};

const Values kImpactSet = {
    {"shockEnabled", true},      {"shockTarget", 0},      {"shockForce", 200.0},
    {"shockWave", 200.0},        {"shockCamera", 65.1},   {"shockDuration", 0.23},
    {"shockWaveDuration", 0.62}, {"shockTail", 0.736},    {"shockTremor", 200.0},
    {"shockSpeed", 1.87},        {"shockX", 0.0},         {"shockY", 0.0},
    {"radialBlur", true},        {"radialAmount", 100.0}, {"chromaticAberration", true},
    {"chromaticAmount", 100.0},  {"physicalReaction", 2}, {"physicalRecovery", 0.12},
};

// The four arguments are all doubles, so swapped ones still compile: menu position 2 passes
// arrival 0.05, total duration 7.67, amplitude 217.1 and rebound 200, in that order.
Values productReveal(double arrival, double total, double amplitude, double rebound)
{
    return {{"usage", 1},           {"material", 0},          {"customStart", false},   {"pathEnabled", false},
            {"deformation", false}, {"anticipation", false},  {"movement", 0},          {"fade", true},
            {"arrival", arrival},   {"totalDuration", total}, {"amplitude", amplitude}, {"rebound", rebound}};
}

Values impact()
{
    Values v = {{"usage", 1},
                {"material", 2},
                {"customStart", false},
                {"pathEnabled", false},
                {"deformation", true},
                {"deformationAmount", 320.0},
                {"deformationSmooth", 25.0},
                {"anticipation", false},
                {"movement", 0},
                {"fade", false},
                {"arrival", 0.05},
                {"totalDuration", 0.0},
                {"amplitude", 100.0},
                {"rebound", 0.0},
                {"endPosition", {0.0, 0.0}},
                {"endSize", 100.0}};
    // No name stands in both lists, so setting the joined list in order never overwrites a value
    // from the first part.
    v.insert(v.end(), kImpactSet.begin(), kImpactSet.end());
    return v;
}

const std::vector<MenuEntry>& menu()
{
    // Built at the first call, which comes from a test body, so kImpactSet is already initialised
    // when impact() copies it. An entry's position must equal its index here, since the test picks
    // it by index, while the preset number is independent: position 3 leads to preset 17. An empty
    // list means that the preset index alone is set by hand.
    static const std::vector<MenuEntry> entries = {
        {0, "Product Reveal - Naturel", 0, {}},
        {1, "Product Reveal - Elastique", 1, productReveal(0.05, 13.02, 400, 200)},
        {2, "Product Reveal - Rebond", 2, productReveal(0.05, 7.67, 217.1, 200)},
        {3,
         "Rotative Elastic",
         17,
         {{"usage", 1},
          {"material", 2},
          {"customStart", true},
          {"pathEnabled", false},
          {"deformation", true},
          {"deformationAmount", 25.0},
          {"deformationSmooth", 0.0},
          {"anticipation", false},
          {"movement", 0},
          {"fade", true},
          {"arrival", 0.7352941176470588},
          {"totalDuration", 30.0},
          {"rebound", 100.0},
          {"endPosition", {0.0, 0.0}},
          {"endSize", 100.0},
          {"endAngle", 0.0},
          {"startPosition", {0.0, 422.4}},
          {"startSize", 80.1},
          {"startAngle", -720.0},
          {"motionBlur", true}}},
        {4, "Elastic Pop", 3, productReveal(0.07153075822603719, 18.37, 170.5, 170.5)},
        {5,
         "Cartoon Car",
         15,
         {{"usage", 1},
          {"material", 3},
          {"customStart", false},
          {"pathEnabled", false},
          {"deformation", true},
          {"deformationAmount", 1000.0},
          {"deformationSmooth", 100.0},
          {"anticipation", true},
          {"anticipationAmount", 25.0},
          {"anticipationDuration", 0.12},
          {"fade", false},
          {"arrival", 0.05},
          {"totalDuration", 0.0},
          {"rebound", 94.6},
          {"radialBlur", false},
          {"chromaticAberration", false},
          {"physicalReaction", 0},
          {"physicalRecovery", 0.12}}},
        {6, "Slide Left", 4, {}},
        {7, "Slide Right", 5, {}},
        {8, "Fade Up", 6, {}},
        {9, "Fade Down", 7, {}},
        {10, "Soft Card", 8, {}},
        {11, "Camera Push", 9, {}},
        {12, "Smooth Bounce", 10, {}},
        {13, "Scale Reveal", 11, {}},
        {14, "Basic - Naturel", 12, {}},
        {15, "Basic - Elastique", 13, {}},
        {16, "Basic - Rebond", 14, {}},
        {17, "Impact", 16, impact()},
    };
    return entries;
}

// A bright square on transparency, off centre so that moves, turns and scales all show.
host::ImageBuffer square(OfxRectI bounds)
{
    host::ImageBuffer img(bounds);
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            const bool inside = x >= 20 && x < 40 && y >= 10 && y < 24;
            float* p = img.at(x, y);
            p[0] = inside ? 0.9f : 0;
            // A ramp from 0 at x = 20 to 0.57 at x = 39, so a mirrored square differs from the
            // original. The float factor comes first, which keeps the division from truncating.
            p[1] = inside ? 0.6f * (x - 20) / 20 : 0;
            p[2] = inside ? 0.3f : 0;
            p[3] = inside ? 1.0f : 0;
        }
    return img;
}

double difference(const host::ImageBuffer& a, const host::ImageBuffer& b)
{
    // Largest absolute channel difference over the bounds of a. The buffer b is read at the same
    // coordinates and so must cover them; empty bounds give 0.
    double worst = 0;
    for (int y = a.bounds.y1; y < a.bounds.y2; ++y)
        for (int x = a.bounds.x1; x < a.bounds.x2; ++x)
            for (int c = 0; c < 4; ++c) worst = std::max(worst, double(std::fabs(a.at(x, y)[c] - b.at(x, y)[c])));
    return worst;
}

class PresetMenuRender : public EffectHost, public ::testing::WithParamInterface<int> {};

TEST_P(PresetMenuRender, MenuChoiceRendersAsThePresetsValuesSetByHand)
{
    const MenuEntry& entry = menu()[GetParam()];
    SCOPED_TRACE(entry.name);
    host::Instance& chosen = start({}, 64, 36);
    host::Instance& byHand = newInstance();
    host::Instance& defaults = newInstance();
    for (host::Instance* i : {&chosen, &byHand, &defaults}) i->setSource("Source", square(i->projectBounds()));
    ASSERT_EQ(options("presetMenu")[entry.position], entry.name);

    edit("presetMenu", entry.position, &chosen);
    ASSERT_EQ(chosen.value("preset")[0], entry.preset);
    // The index goes in first and the listed values after it, without touching the menu parameter,
    // so this instance reaches its state by a path independent of edit().
    byHand.param("preset").setConstant(entry.preset);
    for (const auto& [name, value] : entry.values) byHand.param(name).setConstant(value);

    bool differsFromDefaults = false;
    for (double frame : {0.0, 3.0, 8.0, 16.0, 30.0, 60.0}) {
        SCOPED_TRACE(frame);
        const host::RenderOutcome a = chosen.render(frame), b = byHand.render(frame), d = defaults.render(frame);
        ASSERT_EQ(a.status, kOfxStatOK);
        ASSERT_EQ(b.status, kOfxStatOK);
        ASSERT_EQ(d.status, kOfxStatOK);
        EXPECT_EQ(difference(a.image, b.image), 0.0);
        if (difference(a.image, d.image) > 1e-3) differsFromDefaults = true;
    }
    // Guards against a comparison that passes because neither instance reacted to the preset. One
    // frame that differs by more than 1e-3 is enough, since some frames may look alike; preset 0
    // must stay within that limit at all six frames.
    EXPECT_EQ(differsFromDefaults, entry.preset != 0);
}

// The end is exclusive, so this runs indices 0 to 17. It has to grow with the table in menu(), or
// a new entry goes untested.
INSTANTIATE_TEST_SUITE_P(EveryMenuEntry, PresetMenuRender, ::testing::Range(0, 18));

}  // namespace
}  // namespace kinova::interaction::testing
