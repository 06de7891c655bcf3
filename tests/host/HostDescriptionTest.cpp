// What the host tells plug-ins about itself and about their clips, read by the names and values
// the published standard spells, so that a misspelt constant in the headers shows here.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Clip.h"
#include "host/Effect.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

// Every value of a property, as text joined by commas.
std::string text(const PropertySet& s, const std::string& name)
{
    // Absent names get a marker of their own, so a failing row shows whether the property is
    // missing or holds another value.
    if (!s.has(name)) return "<missing>";
    std::string out;
    // The comma goes in front of all but the first value, so the integers 1 and 4 read as 1,4.
    auto add = [&](const std::string& v) { out += (out.empty() ? "" : ",") + v; };
    switch (s.type(name)) {
    case PropType::Int:
        for (int v : s.getInts(name)) add(std::to_string(v));
        break;
    case PropType::String:
        for (const auto& v : s.getStrings(name)) add(v);
        break;
    // Other value types are not spelled out; the marker makes a row fail if the property has an
    // unexpected type.
    default: add("<other>");
    }
    return out;
}

// The expected value is in the form text() gives, with integers and strings alike written as plain
// text.
struct Row {
    const char* name;
    const char* value;
};

TEST(HostDescription, ReportsTheStandardsNamesAndValues)
{
    Host host(test::quietOptions());
    // Lists are compared in index order, so swapping two depths or contexts fails as well. The
    // flags differ in type: most are integers, 0 or 1, while the OpenGL one is the string false.
    const Row rows[] = {
        {"OfxPropType", "OfxTypeImageEffectHost"},
        {"OfxPropAPIVersion", "1,4"},
        {"OfxImageEffectHostPropNativeOrigin", "kOfxImageEffectHostPropNativeOriginBottomLeft"},
        {"OfxImageEffectPropMultipleClipDepths", "1"},
        {"OfxImageEffectPropSupportsMultipleClipPARs", "0"},
        {"OfxImageEffectPropSupportedPixelDepths", "OfxBitDepthByte,OfxBitDepthShort,OfxBitDepthFloat"},
        {"OfxImageEffectPropSupportedComponents", "OfxImageComponentRGBA,OfxImageComponentRGB,OfxImageComponentAlpha"},
        {"OfxImageEffectPropSupportedContexts", "OfxImageEffectContextFilter,OfxImageEffectContextGeneral"},
        {"OfxImageEffectPropTemporalClipAccess", "1"},
        {"OfxImageEffectInstancePropSequentialRender", "1"},
        {"OfxParamHostPropSupportsStrChoice", "1"},
        {"OfxParamHostPropSupportsStrChoiceAnimation", "1"},
        {"OfxParamHostPropSupportsParametricAnimation", "0"},
        {"OfxParamHostPropSupportsCustomAnimation", "1"},
        {"OfxImageEffectPropOpenGLRenderSupported", "false"},
    };
    for (const Row& r : rows) EXPECT_EQ(text(host.description(), r.name), r.value) << r.name;
}

// Checks a descriptor and both clips of a new instance without setting a source, so the values are
// those the host gives by itself.
TEST(HostDescription, DescriptorsAndClipInstancesCarryTheNewerProperties)
{
    Host host(test::quietOptions());
    Plugin& plugin = host.load(test::renderBundle());
    // A plug-in that says nothing renders on the CPU.
    EXPECT_EQ(text(plugin.descriptor().props(), "OfxImageEffectPropCPURenderSupported"), "true");
    Instance& instance = plugin.createInstance();
    const Row clipRows[] = {
        {"OfxImageEffectFrameVarying", "0"},
        {"OfxImageClipPropContinuousSamples", "0"},
        {"OfxImageClipPropConnected", "1"},
    };
    // Input and output clips must start out alike: connected, not varying by frame and without
    // continuous samples.
    for (const char* clip : {"Source", "Output"})
        for (const Row& r : clipRows)
            EXPECT_EQ(text(instance.clipNamed(clip).props(), r.name), r.value) << clip << " " << r.name;
}

}  // namespace
}  // namespace kinova::host
