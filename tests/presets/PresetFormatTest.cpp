/*
 * Checks the text form of a preset in both directions. Encoding is compared with an exact text,
 * then sent through decoding to show that name and values survive unchanged. A table of
 * hand-written inputs then fixes what decoding accepts, with a refused input giving an empty
 * optional. Accepted presets are compared with the full defaults plus the overrides of their case,
 * so a value that is lost or wrongly filled in shows up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "presets/Defaults.h"
#include "presets/PresetFormat.h"
#include "presets/Validation.h"

namespace kinova::presets {
namespace {

// A preset with name "A"; `members` follows the name.
std::string presetJson(const std::string& members, const std::string& version = "1")
{
    // The version is inserted as raw JSON, so a case can pass a fraction, a quoted string or a
    // number too large for a double.
    return "{\"format\":\"MovaraVadeV2EnginePreset\",\"version\":" + version + ",\"name\":\"A\"" + members + "}";
}

// A valid preset padded with trailing spaces to exactly `size` bytes.
std::string paddedTo(size_t size)
{
    // The size must be at least the length of this text, because the unsigned subtraction below
    // would wrap around otherwise. Trailing spaces are legal JSON, so only the length changes, not
    // the meaning.
    std::string text = presetJson(",\"values\":{\"endX\":100}");
    text.append(size - text.size(), ' ');
    return text;
}

TEST(PresetFormat, WritesTheFourMembersPrettyPrintedWithSortedKeys)
{
    const Snapshot s{"", "A", {{"startX", -12.5}, {"arrival", 0.65}}};
    // The whole text is compared, so indentation, key order and number form are all fixed. The
    // snapshot's id does not appear in it.
    EXPECT_EQ(encodePreset(s).value_or("<none>"),
              "{\n"
              "  \"format\": \"MovaraVadeV2EnginePreset\",\n"
              "  \"name\": \"A\",\n"
              "  \"values\": {\n"
              "    \"arrival\": 0.65,\n"
              "    \"startX\": -12.5\n"
              "  },\n"
              "  \"version\": 1\n"
              "}");
}

TEST(PresetFormat, RefusesToEncodeANameThatIsNotUtf8)
{
    // E9 opens a three-byte sequence in UTF-8 but nothing follows it here. The refusal is an empty
    // optional, not an exception.
    EXPECT_FALSE(encodePreset(Snapshot{"", "caf\xE9", {}}).has_value());
}

TEST(PresetFormat, ReadsBackExactlyWhatItWrote)
{
    Snapshot s = defaults();
    // Mixes a two-byte character with quotes and a backslash, which JSON must escape.
    s.name = "\xC3\x89lan \"rapide\" \\ 100 %";
    s.values["arrival"] = 0.1 + 0.2;  // needs all 17 digits to come back
    s.values["amplitude"] = 100.0 / 3.0;
    s.values["startX"] = -32768;
    // Validation comes before encoding, so the decoded preset is compared with validated values.
    s = validate(s);
    // The file text carries no id, so decoding takes it from the second argument.
    const std::optional<Snapshot> back = decodePreset(encodePreset(s).value(), "F.kvpreset");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->id, "F.kvpreset");
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->values, s.values);
}

// One input for decoding and its expected outcome. Only values that differ from the defaults need
// naming, and a refused case leaves them empty.
struct DecodeCase {
    const char* what;
    std::string bytes;
    bool listed;
    std::map<std::string, double> values;  // expected overrides of the defaults when listed
};

// Besides single faults, the table holds the limits of what is accepted: version 1.75 counts as 1
// while 0.5 and 2 do not, and 65536 bytes pass while 65537 do not. 1e999 is well-formed JSON but
// exceeds the range of a double. An unknown member beside the values is ignored, even one nested
// 30000 deep, but an unknown key inside them refuses the preset.
const DecodeCase kDecodeCases[] = {
    {"empty values take every default", presetJson(",\"values\":{}"), true, {}},
    {"missing keys take their default",
     presetJson(",\"values\":{\"endX\":100,\"usage\":3}"),
     true,
     {{"endX", 100}, {"usage", 3}}},
    {"any member order, whitespace and unknown members",
     " {\n\t\"values\" : { \"fade\" : 0 } , \"author\": [1, {}], \"name\": \"A\", \"version\": 1,"
     " \"format\": \"MovaraVadeV2EnginePreset\" }\n",
     true,
     {{"fade", 0}}},
    {"integers and exponents are numbers",
     presetJson(",\"values\":{\"startX\":-3e2,\"shockX\":12}"),
     true,
     {{"startX", -300}, {"shockX", 12}}},
    {"version whose integer part is 1", presetJson(",\"values\":{}", "1.75"), true, {}},
    {"version 2", presetJson(",\"values\":{}", "2"), false, {}},
    {"version below 1", presetJson(",\"values\":{}", "0.5"), false, {}},
    {"version as text", presetJson(",\"values\":{}", "\"1\""), false, {}},
    {"version too large to hold", presetJson(",\"values\":{}", "1e999"), false, {}},
    {"version missing", "{\"format\":\"MovaraVadeV2EnginePreset\",\"name\":\"A\",\"values\":{}}", false, {}},
    {"format spelled differently",
     "{\"format\":\"MovaraVadeV2EnginePresets\",\"version\":1,\"name\":\"A\",\"values\":{}}",
     false,
     {}},
    {"format missing", "{\"version\":1,\"name\":\"A\",\"values\":{}}", false, {}},
    {"name not a string", "{\"format\":\"MovaraVadeV2EnginePreset\",\"version\":1,\"name\":7,\"values\":{}}", false, {}},
    {"name refused by validation",
     "{\"format\":\"MovaraVadeV2EnginePreset\",\"version\":1,\"name\":\"a\\u0009b\",\"values\":{}}",
     false,
     {}},
    {"name not UTF-8",
     "{\"format\":\"MovaraVadeV2EnginePreset\",\"version\":1,\"name\":\"caf\xE9\",\"values\":{}}",
     false,
     {}},
    {"values missing", presetJson(""), false, {}},
    {"values not an object", presetJson(",\"values\":[]"), false, {}},
    {"a string value drops the file", presetJson(",\"values\":{\"endX\":100,\"arrival\":\"0.65\"}"), false, {}},
    {"a boolean value drops the file", presetJson(",\"values\":{\"fade\":true}"), false, {}},
    {"a null value drops the file", presetJson(",\"values\":{\"fade\":null}"), false, {}},
    {"out-of-range value", presetJson(",\"values\":{\"usage\":9}"), false, {}},
    {"value too large to hold", presetJson(",\"values\":{\"startX\":1e999}"), false, {}},
    {"unknown key", presetJson(",\"values\":{\"bogus\":1}"), false, {}},
    {"not JSON", "{\"format\":", false, {}},
    {"nothing at all", "", false, {}},
    {"top value not an object", "[" + presetJson(",\"values\":{}") + "]", false, {}},
    {"trailing garbage", presetJson(",\"values\":{}") + "x", false, {}},
    {"deep nesting", presetJson(",\"values\":{},\"x\":" + std::string(30000, '[') + std::string(30000, ']')), true, {}},
    {"65536 bytes", paddedTo(65536), true, {{"endX", 100}}},
    {"65537 bytes", paddedTo(65537), false, {}},
};

TEST(PresetFormat, ReadsOnlyCompleteValidPresetsOfThisFormatAndVersion)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        const std::optional<Snapshot> s = decodePreset(c.bytes, "F.kvpreset");
        // A mismatch ends the test here, which also keeps the code below from reading an empty
        // optional.
        ASSERT_EQ(s.has_value(), c.listed);
        if (!s) continue;
        Snapshot expected = defaults();
        // With endX 100 and usage 3, for example, those two entries are replaced and the rest must
        // equal the defaults.
        for (const auto& [key, value] : c.values) expected.values[key] = value;
        EXPECT_EQ(s->id, "F.kvpreset");
        EXPECT_EQ(s->name, "A");
        EXPECT_EQ(s->values, expected.values);
    }
}

}  // namespace
}  // namespace kinova::presets
