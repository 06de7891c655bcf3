/*
 * Checks the default snapshot against the parameter catalogue, then runs a table of names and
 * values through validate(). A row without an error must come back with its id and name unchanged
 * and its values laid over defaults(); a row with one must throw a std::runtime_error carrying
 * exactly that text. The expected values of the second test are built from defaults(), so the
 * first test is what ties them to the catalogue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "plugin/catalogue/ParameterCatalogue.h"
#include "presets/Defaults.h"
#include "presets/Validation.h"

namespace kinova::presets {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN compares false with both ends of a range, so a test for "below minimum or above maximum"
// would let it through. The table therefore expects the parameter error for it, not a bounds
// error.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// These texts are compared byte for byte with what() of the exception, so a change of wording in
// the validator has to be made here too.
const char* const kNameRequired = "Nom requis (240 octets maximum).";
const char* const kNameInvalid = "Nom de preset invalide.";
const char* const kParameterInvalid = "Parametre de preset invalide.";
const char* const kOutOfBounds = "Valeur hors limites dans le preset.";
const char* const kPositionOutOfBounds = "Position hors limites.";

TEST(PresetDefaults, HoldEveryCatalogueDefaultAndTheEightPositions)
{
    const Snapshot d = defaults();
    const auto rows = creative::parameters();
    EXPECT_TRUE(d.id.empty());
    EXPECT_TRUE(d.name.empty());
    // The total leaves no room for extra keys, as the catalogue ids and the eight positions are
    // looked up one by one below.
    EXPECT_EQ(d.values.size(), rows.size() + 8);
    for (const creative::Parameter& row : rows) {
        // ASSERT ends the test here on a missing id, before at() would throw without naming it.
        ASSERT_EQ(d.values.count(row.id), 1u) << row.id;
        EXPECT_EQ(d.values.at(row.id), row.defaultValue) << row.id;
    }
    const std::map<std::string, double> positions = {{"startX", 0}, {"startY", 80},  {"endX", 0},   {"endY", 0},
                                                     {"path1X", 0}, {"path1Y", 120}, {"path2X", 0}, {"path2Y", 120}};
    for (const auto& [key, value] : positions) EXPECT_EQ(d.values.at(key), value) << key;
    // Literal numbers, because the loop over the rows would still pass if a catalogue default
    // changed.
    EXPECT_EQ(d.values.at("arrival"), 0.65);
    EXPECT_EQ(d.values.at("usage"), 1.0);
    EXPECT_EQ(d.values.at("fade"), 1.0);
}

struct ValidationCase {
    const char* what;
    std::string name;
    std::map<std::string, double> values;
    const char* error;  // nullptr: the snapshot validates
};

// The table repeats a letter of two bytes: 120 times gives 240 bytes, exactly the limit, and one
// more "x" goes past it.
std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Many rows sit in pairs around a limit: preset 17 passes, 18 does not. The accented name is split
// before its last "e" because a hex escape swallows all hex digits that follow. In the last row
// startX sorts before usage in the map, yet the error of usage is expected, so a single pass in
// key order that mixed both checks would fail it.
const ValidationCase kCases[] = {
    {"240-byte name", std::string(240, 'n'), {}, nullptr},
    {"241-byte name", std::string(241, 'n'), {}, kNameRequired},
    {"empty name", "", {}, kNameRequired},
    {"120 accented letters are 240 bytes", repeat("\xC3\xA9", 120), {}, nullptr},
    {"length counts bytes, not letters", repeat("\xC3\xA9", 120) + "x", {}, kNameRequired},
    {"accented UTF-8 name",
     "\xC3\x89lan d'arriv\xC3\xA9"
     "e",
     {},
     nullptr},
    {"space and DEL pass", " \x7F", {}, nullptr},
    {"tab in name", "a\tb", {}, kNameInvalid},
    {"line feed in name", "a\nb", {}, kNameInvalid},
    {"unit separator in name", "a\x1F", {}, kNameInvalid},
    {"unknown key", "p", {{"bogus", 1}}, kParameterInvalid},
    {"panel-only preset menu is no key", "p", {{"presetMenu", 0}}, kParameterInvalid},
    {"panel-only speed is no key", "p", {{"animationSpeed", 1}}, kParameterInvalid},
    {"infinite value", "p", {{"arrival", kInf}}, kParameterInvalid},
    {"negative infinite position", "p", {{"startX", -kInf}}, kParameterInvalid},
    {"NaN value", "p", {{"amplitude", kNaN}}, kParameterInvalid},
    {"last preset index", "p", {{"preset", 17}}, nullptr},
    {"preset index past the options", "p", {{"preset", 18}}, kOutOfBounds},
    {"negative choice", "p", {{"usage", -1}}, kOutOfBounds},
    {"fractional choice", "p", {{"usage", 2.5}}, kOutOfBounds},
    {"last usage option", "p", {{"usage", 3}}, nullptr},
    {"fractional boolean", "p", {{"fade", 0.5}}, kOutOfBounds},
    {"boolean above one", "p", {{"fade", 2}}, kOutOfBounds},
    {"boolean off", "p", {{"fade", 0}}, nullptr},
    {"double at its minimum", "p", {{"arrival", 0.05}}, nullptr},
    {"double below its minimum", "p", {{"arrival", 0.04}}, kOutOfBounds},
    {"double at its maximum", "p", {{"arrival", 10}}, nullptr},
    {"double above its maximum", "p", {{"arrival", 10.000001}}, kOutOfBounds},
    {"doubles need not be whole", "p", {{"amplitude", 33.3}}, nullptr},
    {"position at the limit", "p", {{"startX", 32768}}, nullptr},
    {"position at the negative limit", "p", {{"path2Y", -32768}}, nullptr},
    {"position past the negative limit", "p", {{"startX", -32769}}, kPositionOutOfBounds},
    {"last position key past the limit", "p", {{"path2Y", 32768.5}}, kPositionOutOfBounds},
    {"partial snapshot completed", "p", {{"endX", 100}}, nullptr},
    // The first failing check wins.
    {"name length before keys", "", {{"bogus", 1}}, kNameRequired},
    {"name bytes before keys", "a\tb", {{"bogus", 1}}, kNameInvalid},
    {"keys before bounds", "p", {{"bogus", 1}, {"usage", 9}}, kParameterInvalid},
    {"finiteness before bounds", "p", {{"usage", kNaN}}, kParameterInvalid},
    {"finiteness before position bounds", "p", {{"startX", kNaN}}, kParameterInvalid},
    {"bounds before positions", "p", {{"startX", 40000}, {"usage", 9}}, kOutOfBounds},
};

TEST(PresetValidation, AcceptsOrRefusesWithTheMessageOfTheFirstFailingCheck)
{
    for (const ValidationCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Snapshot s{"SOME-ID.kvpreset", c.name, c.values};
        if (c.error != nullptr) {
            // Another type of exception is not caught here and fails the test as a whole.
            try {
                validate(s);
                ADD_FAILURE() << "validated, expected: " << c.error;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
            continue;
        }
        const Snapshot v = validate(s);
        Snapshot expected = defaults();
        // For {endX: 100} this gives all the defaults with endX alone changed, which is what
        // completing a partial snapshot means.
        for (const auto& [key, value] : c.values) expected.values[key] = value;
        EXPECT_EQ(v.id, "SOME-ID.kvpreset");
        EXPECT_EQ(v.name, c.name);
        // Comparing whole maps catches missing and extra keys, and the exact equality means that a
        // value such as 33.3 must not be rounded.
        EXPECT_EQ(v.values, expected.values);
    }
}

}  // namespace
}  // namespace kinova::presets
