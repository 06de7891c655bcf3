// The catalogue and its name check, with the exact messages of each failure.

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TestNames.h"

#include "plugin/catalogue/PanelTables.h"
#include "plugin/catalogue/ParameterCatalogue.h"

using kinova::creative::Parameter;
using kinova::creative::ParameterKind;

namespace {

// Checks the parameter catalogue in two ways: by sampling known rows, and by giving
// validateDescriptorIds lists that it must refuse. Each refusal case takes a fresh list from
// parameters() and appends one bad row, so only that row can be the cause. A separate test shows
// that the unchanged list is accepted, without which the refusals would prove little. The last
// test checks the order of the preset menu against the 18 presets.
TEST(Catalogue, RowsPresetOptionsAndDefaults)
{
    const std::vector<Parameter> rows = kinova::creative::parameters();
    ASSERT_EQ(rows.size(), 81u);
    EXPECT_STREQ(rows[0].id, "preset");
    ASSERT_EQ(rows[0].options.size(), 18u);
    EXPECT_EQ(rows[0].options.front(), "Product Reveal - Naturel");
    EXPECT_EQ(rows[0].options.back(), "Rotative Elastic");
    EXPECT_EQ(rows[0].maximum, 0.0);
    EXPECT_STREQ(rows[1].id, "usage");
    EXPECT_EQ(rows[1].defaultValue, 1.0);
    EXPECT_EQ(rows[1].options[1], "Entree");
    EXPECT_STREQ(rows[80].id, "glowProcessA");
    std::set<std::string> ids;
    for (const Parameter& row : rows) ids.insert(row.id);
    EXPECT_EQ(ids.size(), 81u);
    // Every call builds an equal, independent list.
    std::vector<Parameter> again = kinova::creative::parameters();
    again[0].options.clear();
    EXPECT_EQ(kinova::creative::parameters()[0].options.size(), 18u);
}

// The quality labels name the sample counts the renderer takes for them.
TEST(Catalogue, BlurQualityLabelsNameTheirSampleCounts)
{
    for (const Parameter& row : kinova::creative::parameters()) {
        // The id is a C string, so it is wrapped in std::string to compare the text and not the
        // pointers.
        if (std::string(row.id) != "blurSamples") continue;
        EXPECT_EQ(row.options, (std::vector<std::string>{"Rapide - 4", "Equilibree - 8", "Finale - 12"}));
        // Leaving at the first match makes the FAIL below reachable only when no row has this id,
        // so a renamed row cannot let the test pass without checking anything.
        return;
    }
    FAIL() << "no blurSamples row";
}

TEST(Catalogue, PassesItsOwnCheck)
{
    EXPECT_NO_THROW(kinova::creative::validateDescriptorIds(kinova::creative::parameters()));
}

// One refusal case: a label for the test output, the row to append and the whole message expected
// back.
struct BadRow {
    const char* what;
    Parameter row;
    const char* message;
};

// Names the case in test output; the default printer would dump the row's bytes, pointers included.
void PrintTo(const BadRow& bad, std::ostream* out) { *out << bad.what; }

// Holds no state; it exists so that the cases can be passed in as parameters.
class CatalogueCheck : public ::testing::TestWithParam<BadRow> {};

TEST_P(CatalogueCheck, RefusesWithTheExactMessage)
{
    std::vector<Parameter> rows = kinova::creative::parameters();
    // The bad row goes last, behind a complete list. For "usage" this makes it the second row with
    // that id, since the catalogue already has one at index 1.
    rows.push_back(GetParam().row);
    try {
        kinova::creative::validateDescriptorIds(rows);
        // FAIL records the failure and returns without throwing, so the handler below does not see
        // it. An exception that is not a logic_error escapes the handler and fails the test as
        // well.
        FAIL() << "accepted " << GetParam().what;
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Four cases expect the duplicate message with the offending id at its end, though only "usage" is
// shown above as a catalogue row; the labels say what the other three names clash with. The
// unknown group has a fixed message without the id. The labels contain spaces, which GoogleTest
// does not allow in test names, so they go through testName first.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueCheck,
    ::testing::Values(BadRow{"a reserved name",
                             {"animationSpeed", "x", "", ParameterKind::Double, 0, 0, 1, "", {}},
                             "Duplicate OFX parameter: animationSpeed"},
                      BadRow{"a group parameter name",
                             {"uiGroup_timing", "x", "", ParameterKind::Boolean, 0, 0, 1, "", {}},
                             "Duplicate OFX parameter: uiGroup_timing"},
                      BadRow{"an unknown group",
                             {"fresh", "x", "nowhere", ParameterKind::Double, 0, 0, 1, "", {}},
                             "Unknown OFX group"},
                      BadRow{"a second row of the same id",
                             {"usage", "x", "", ParameterKind::Choice, 0, 0, 1, "", {}},
                             "Duplicate OFX parameter: usage"},
                      BadRow{"the page name",
                             {"MovaraVadeV2Engine", "x", "", ParameterKind::Double, 0, 0, 1, "", {}},
                             "Duplicate OFX parameter: MovaraVadeV2Engine"}),
    [](const ::testing::TestParamInfo<BadRow>& info) { return kinova::testing::testName(info.param.what); });

TEST(PanelTables, PresetMenuIsAPermutationOfThePresets)
{
    // The set drops repeats. Eighteen different integers with 0 as the smallest and 17 as the
    // largest can only be 0 to 17 without a gap, so no preset is left out.
    std::set<int> seen(kinova::creative::presetMenuOrder.begin(), kinova::creative::presetMenuOrder.end());
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 17);
    // Plain ascending order would also pass the checks above, so two entries are pinned. Entry 3
    // holds 17, the index of the last of the 18 preset options, where ascending order would hold
    // 3.
    EXPECT_EQ(kinova::creative::presetMenuOrder[3], 17);
    EXPECT_EQ(kinova::creative::presetMenuOrder[5], 15);
}

}  // namespace
