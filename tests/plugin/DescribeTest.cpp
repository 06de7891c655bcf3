// The effect as the host receives it from the built bundle: identity, capabilities, clips, and
// the whole panel with its order, parentage and per-parameter settings.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "DescribedPanel.h"
#include "host/Clip.h"
#include "host/Param.h"
#include "host/ParamSet.h"
#include "ofxGPURender.h"
#include "plugin/catalogue/PanelTables.h"
#include "plugin/catalogue/ParameterCatalogue.h"

using plugintest::DescribedPanel;
using Names = std::vector<std::string>;

namespace {

// The first checks use the plug-in as the test host loaded it. The later ones open the same binary
// directly with dlopen and call its exported C functions, so the result does not depend on how the
// host reads them.
TEST_F(DescribedPanel, IdentityOfTheOnePlugin)
{
    // A fatal check, because the checks that follow speak of the single plug-in that the fixture
    // got back from load().
    ASSERT_EQ(host().plugins().size(), 1u);
    EXPECT_EQ(plugin().identifier(), "com.ardentis.MovaraVadeV2.Engine");
    EXPECT_EQ(plugin().versionMajor(), 2u);
    EXPECT_EQ(plugin().versionMinor(), 0u);
    // The binary as a host opens it: one image effect plug-in, OfxSetHost, and only the entry points
    // visible from outside.
    void* binary = dlopen(KINOVA_BUNDLE_BINARY, RTLD_NOW | RTLD_LOCAL);
    // Fatal, because on Linux dlsym takes a null handle as a request to search the whole program,
    // and the lookups below would then no longer be about this binary.
    ASSERT_NE(binary, nullptr);
    // dlsym returns an untyped pointer, so each result is cast to the function type that the OFX
    // headers give for that entry point.
    const auto count = reinterpret_cast<OfxGetNumberOfPluginsFn>(dlsym(binary, "OfxGetNumberOfPlugins"));
    const auto get = reinterpret_cast<OfxGetPluginFn>(dlsym(binary, "OfxGetPlugin"));
    // Both pointers are called below, so a null one has to end the test here.
    ASSERT_TRUE(count && get);
    ASSERT_EQ(count(), 1);
    // EXPECT_STREQ compares the characters. The string lives in the loaded binary and the constant
    // in this program, so comparing the pointers would fail even for equal text.
    EXPECT_STREQ(get(0)->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(get(0)->apiVersion, 1);
    EXPECT_NE(dlsym(binary, "OfxSetHost"), nullptr);
    EXPECT_EQ(dlsym(binary, "_ZN4OFX26throwSuiteStatusExceptionEi"), nullptr);
}

TEST_F(DescribedPanel, LabelsGroupingContextsAndDepth)
{
    const kinova::host::PropertySet& d = plugin().descriptor().props();
    // The short, normal and long labels all carry the same text; the streamed property name tells
    // which of them differs.
    for (const char* label : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel})
        EXPECT_EQ(d.getString(label), "Movara Zedi V2 Engine") << label;
    EXPECT_EQ(d.getString(kOfxImageEffectPluginPropGrouping), "Ardentis/Internal");
    EXPECT_EQ(d.getString(kOfxPropPluginDescription),
              "Animations natives avec matieres, trajectoires courbes, anticipation et freinage Cartoon Car.");
    // Comparing whole vectors checks the order and the number of entries as well as the names, so
    // an extra context fails just as an absent one does.
    EXPECT_EQ(d.getStrings(kOfxImageEffectPropSupportedContexts),
              (Names{"OfxImageEffectContextFilter", "OfxImageEffectContextGeneral"}));
    // Float is the one depth in the list; adding a second would fail here.
    EXPECT_EQ(d.getStrings(kOfxImageEffectPropSupportedPixelDepths), (Names{"OfxBitDepthFloat"}));
}

TEST_F(DescribedPanel, CapabilityFlags)
{
    const kinova::host::PropertySet& d = plugin().descriptor().props();
    // These are integer properties and share one loop. Only temporal clip access is on, which lets
    // a render ask for source frames at other times than its own.
    const std::map<std::string, int> flags = {
        {"OfxImageEffectPluginPropSingleInstance", 0},     {"OfxImageEffectPluginPropHostFrameThreading", 0},
        {"OfxImageEffectPropSupportsMultiResolution", 0},  {"OfxImageEffectPropSupportsTiles", 0},
        {"OfxImageEffectPropTemporalClipAccess", 1},       {"OfxImageEffectPluginPropFieldRenderTwiceAlways", 0},
        {"OfxImageEffectPropSupportsMultipleClipPARs", 0},
    };
    for (const auto& f : flags) EXPECT_EQ(d.getInt(f.first), f.second) << f.first;
    // Metal support is a string property in OFX, with the value "true" and not 1, so it cannot
    // join the integer map above.
    EXPECT_EQ(d.getString("OfxImageEffectPropMetalRenderSupported"), "true");
    // Left at the API's defaults.
    EXPECT_EQ(d.getString(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderInstanceSafe);
    EXPECT_EQ(d.getInt(kOfxImageEffectPropSupportsMultipleClipDepths), 0);
    EXPECT_EQ(d.getInt(kOfxImageEffectInstancePropSequentialRender), 0);
}

TEST_F(DescribedPanel, SourceAndOutputClips)
{
    // The clips come back in the order they were defined, so this fixes Source before Output and
    // also rules out a third clip.
    EXPECT_EQ(clipOrder(filter()), (Names{"Source", "Output"}));
    const kinova::host::PropertySet& source = filter().clip("Source")->props();
    EXPECT_EQ(source.getStrings(kOfxImageEffectPropSupportedComponents), (Names{"OfxImageComponentRGBA"}));
    // Temporal access is set on the clip as well as on the effect, where CapabilityFlags checks
    // it.
    EXPECT_EQ(source.getInt(kOfxImageEffectPropTemporalClipAccess), 1);
    EXPECT_EQ(source.getInt(kOfxImageEffectPropSupportsTiles), 0);
    const kinova::host::PropertySet& output = filter().clip("Output")->props();
    EXPECT_EQ(output.getStrings(kOfxImageEffectPropSupportedComponents), (Names{"OfxImageComponentRGBA"}));
    EXPECT_EQ(output.getInt(kOfxImageEffectPropSupportsTiles), 0);
}

// The panel, group by group, in order.
const std::vector<std::pair<std::string, Names>> kPanel = {
    {"myPresets", {"savedPresetList", "savedPresetName", "savePreset", "loadPreset", "refreshPresets", "presetStatus"}},
    {"",
     {"presetMenu", "preset", "usage", "animationSpeed", "arrival", "totalDuration", "amplitude", "rebound",
      "exitForce", "exitSpeed", "timingSummary"}},
    {"placement",
     {"endSize", "endAngle", "customStart", "startSize", "startAngle", "startPosition", "endPosition",
      "departureSummary", "resetBase"}},
    {"timing", {"delay", "exitDuration", "margin", "fit", "refreshTiming"}},
    {"material", {"material", "gelContinuous", "gelForce", "deformation", "deformationAmount", "deformationSmooth"}},
    {"path", {"pathEnabled", "pathFollow", "pathControl1", "pathControl2"}},
    {"anticipation", {"anticipation", "anticipationAmount", "anticipationDuration"}},
    {"movement", {"movement", "loopPeriod", "loopAmount"}},
    {"fx", {}},
    {"fxPhysical",
     {"radialBlur", "radialAmount", "chromaticAberration", "chromaticAmount", "physicalReaction", "physicalRecovery"}},
    {"fxShock",
     {"shockEnabled", "shockTarget", "shockDuration", "shockWaveDuration", "shockTail", "shockForce", "shockWave",
      "shockSpeed", "shockCamera", "shockTremor", "shockX", "shockY"}},
    {"fxStop", {"stopMotion", "stopFps", "stopScope"}},
    {"fxGlow", {"glow",         "glowChannel",  "glowLow",        "glowHigh",    "glowOnly",      "glowExposure",
                "glowRadius",   "glowSoftness", "glowSaturation", "glowTint",    "glowRed",       "glowGreen",
                "glowBlue",     "glowGain",     "glowTintMode",   "glowMode",    "glowComposite", "glowOpacity",
                "glowProcessR", "glowProcessG", "glowProcessB",   "glowProcessA"}},
    {"finish", {"fade", "motionBlur", "shutterAngle", "blurSamples", "edgeMode"}},
    {"expert", {"workflow", "progress"}},
};

// Turns a key of kPanel into the parent name stored on a parameter: "fx" becomes "uiGroup_fx". The
// empty key stays empty, which is the parent value of parameters that sit at the top level.
std::string groupParam(const std::string& group) { return group.empty() ? "" : "uiGroup_" + group; }

// The expected page is built from three runs: 17 names written out here, the catalogue rows that
// belong to a group in catalogue order, and 7 names that close the page. With a total of 97, the
// middle run has to supply 73.
TEST_F(DescribedPanel, PageListsEveryParameterInDeclarationOrder)
{
    Names expected = {"savedPresetList", "savedPresetName", "savePreset", "loadPreset", "refreshPresets",
                      "presetStatus",    "presetMenu",      "preset",     "usage",      "animationSpeed",
                      "arrival",         "totalDuration",   "amplitude",  "rebound",    "exitForce",
                      "exitSpeed",       "timingSummary"};
    // group is a C string, so its first character tells whether it is empty. Rows without a group
    // are left out because the parameters outside any group are already written in the list above.
    for (const kinova::creative::Parameter& row : kinova::creative::parameters())
        if (row.group[0] != '\0') expected.push_back(row.id);
    for (const char* last : {"startPosition", "endPosition", "pathControl1", "pathControl2", "departureSummary",
                             "resetBase", "refreshTiming"})
        expected.push_back(last);
    // The middle run comes from the catalogue itself, so a row added there could lengthen both the
    // page and the expectation. The fixed total makes such a change show.
    ASSERT_EQ(expected.size(), 97u);
    EXPECT_EQ(pageChildren(), expected);
}

// Page order and panel order differ. The page declares startPosition, endPosition,
// departureSummary and resetBase near its end, yet they belong to "placement", so they come last
// among that group's children.
TEST_F(DescribedPanel, EachGroupHoldsItsChildrenInPanelOrder)
{
    std::map<std::string, Names> byParent;
    // Walking the page from first to last and appending to the parent's list keeps the page order
    // inside each group.
    for (const std::string& name : pageChildren()) byParent[param(name).getString(kOfxParamPropParent)].push_back(name);
    // operator[] gives an empty list for a parent that no page entry names. That is the expected
    // result for "fx", which holds subgroups and no parameters of its own.
    for (const auto& group : kPanel) EXPECT_EQ(byParent[groupParam(group.first)], group.second) << group.first;
}

// Walks the whole parameter set rather than the page, because groups are parameters too but must
// not be listed as page children.
TEST_F(DescribedPanel, FourteenClosedGroupsOffThePageWithTheFxSubgroupsInsideFx)
{
    const Names page = pageChildren();
    int groups = 0;
    for (const auto& p : filter().params().all()) {
        // Pages and ordinary parameters are skipped, so the counter below counts groups alone.
        if (p->type() != kOfxParamTypeGroup) continue;
        ++groups;
        EXPECT_EQ(std::count(page.begin(), page.end(), p->name()), 0) << p->name();
        EXPECT_EQ(p->props().getInt(kOfxParamPropGroupOpen), 0) << p->name();
        // rfind with position 0 is a starts-with test. "uiGroup_fxShock" passes and must have
        // "uiGroup_fx" as its parent; "uiGroup_finish" does not match; "uiGroup_fx" matches its
        // own prefix and is therefore excluded by name.
        const bool inFx = p->name().rfind("uiGroup_fx", 0) == 0 && p->name() != "uiGroup_fx";
        EXPECT_EQ(p->props().getString(kOfxParamPropParent), inFx ? "uiGroup_fx" : "") << p->name();
    }
    EXPECT_EQ(groups, 14);
    // Goes from the table to the descriptor, so a table entry without a group parameter makes
    // param() throw and the test fail.
    for (const kinova::creative::ParameterGroup& g : kinova::creative::parameterGroups)
        EXPECT_EQ(param(groupParam(g.id)).getString(kOfxPropLabel), g.label);
    // The page, the 14 groups and the 97 parameters, nothing else.
    EXPECT_EQ(filter().params().all().size(), 112u);
}

// Parameters are compared by position, so the two contexts must agree on the order of declaration
// and not only on the set of names.
TEST_F(DescribedPanel, FilterAndGeneralDeclareTheSameSet)
{
    const kinova::host::Effect& general = context(kOfxImageEffectContextGeneral);
    const auto& inFilter = filter().params().all();
    const auto& inGeneral = general.params().all();
    // Fatal because the loop uses one index for both lists.
    ASSERT_EQ(inFilter.size(), inGeneral.size());
    for (std::size_t i = 0; i < inFilter.size(); ++i) {
        const kinova::host::Param& a = *inFilter[i];
        const kinova::host::Param& b = *inGeneral[i];
        EXPECT_EQ(a.name(), b.name());
        EXPECT_EQ(a.type(), b.type());
        // The property names have to match first, since the loop reads both sides by the names
        // found on the filter side.
        ASSERT_EQ(a.props().names(), b.props().names()) << a.name();
        for (const std::string& prop : a.props().names()) {
            const kinova::host::PropertySet& x = a.props();
            const kinova::host::PropertySet& y = b.props();
            // The type taken from the filter side picks the getter for both, so a difference in
            // type must stop the test before any value is read.
            ASSERT_EQ(x.type(prop), y.type(prop));
            bool same = true;
            // The plural getters return all the values of a property, so a 2D default or a list of
            // choice options is compared in full.
            switch (x.type(prop)) {
            case kinova::host::PropType::Int: same = x.getInts(prop) == y.getInts(prop); break;
            case kinova::host::PropType::Double: same = x.getDoubles(prop) == y.getDoubles(prop); break;
            case kinova::host::PropType::String: same = x.getStrings(prop) == y.getStrings(prop); break;
            default: same = x.dimension(prop) == y.dimension(prop); break;  // pointers differ by object
            }
            EXPECT_TRUE(same) << a.name() << " " << prop;
        }
    }
    EXPECT_EQ(clipOrder(filter()), clipOrder(general));
}

// The menu shows the same presets as the hidden choice in another order. presetMenuOrder[m] gives
// the index in "preset" of menu entry m: entry 3 leads to 17 and entry 5 to 15.
TEST_F(DescribedPanel, PresetMenuListsTheHiddenPresetsInMenuOrder)
{
    const Names menu = param("presetMenu").getStrings(kOfxParamPropChoiceOption);
    const Names hidden = param("preset").getStrings(kOfxParamPropChoiceOption);
    // Both sizes are checked fatally because the loop and the literals below index into the two
    // lists.
    ASSERT_EQ(menu.size(), 18u);
    ASSERT_EQ(hidden.size(), 18u);
    for (std::size_t m = 0; m < menu.size(); ++m) EXPECT_EQ(menu[m], hidden[kinova::creative::presetMenuOrder[m]]) << m;
    // These names are written out because the loop above relies on the order table. If the table
    // and the menu changed together, the loop would still pass and these lines would not.
    EXPECT_EQ(menu[3], "Rotative Elastic");
    EXPECT_EQ(menu[5], "Cartoon Car");
    EXPECT_EQ(hidden[17], "Rotative Elastic");
    EXPECT_EQ(hidden[15], "Cartoon Car");
    EXPECT_EQ(menu.front(), "Product Reveal - Naturel");
    EXPECT_EQ(menu.back(), "Impact");
}

// presetMenu and animationSpeed are checked apart from the catalogue rows, because their flags are
// the opposite of what the rows keep.
TEST_F(DescribedPanel, CompanionsAreInterfaceOnly)
{
    const kinova::host::PropertySet& speed = param("animationSpeed");
    // EXPECT_EQ on doubles is exact. The literal and the quotient 0.5 / 0.65 on the next line must
    // be the very same double, not merely close.
    EXPECT_EQ(speed.getDouble(kOfxParamPropDefault), 0.7692307692307692);
    EXPECT_EQ(speed.getDouble(kOfxParamPropDefault), 0.5 / 0.65);
    EXPECT_EQ(speed.getDouble(kOfxParamPropMin), 0.05);
    EXPECT_EQ(speed.getDouble(kOfxParamPropMax), 10.0);
    // The display range equals the hard range, so the slider reaches every value that can be
    // typed.
    EXPECT_EQ(speed.getDouble(kOfxParamPropDisplayMin), 0.05);
    EXPECT_EQ(speed.getDouble(kOfxParamPropDisplayMax), 10.0);
    EXPECT_EQ(speed.getString(kOfxPropLabel), "Vitesse de l'animation");
    EXPECT_EQ(param("presetMenu").getInt(kOfxParamPropDefault), 0);
    EXPECT_EQ(param("presetMenu").getString(kOfxParamPropHint), "");
    // All four flags are off: the two controls take no keys, are not stored with the project, add
    // no undo step and do not cause a render when they change.
    for (const char* name : {"presetMenu", "animationSpeed"})
        for (const char* flag :
             {kOfxParamPropAnimates, kOfxParamPropPersistant, kOfxParamPropCanUndo, kOfxParamPropEvaluateOnChange})
            EXPECT_EQ(param(name).getInt(flag), 0) << name << " " << flag;
}

TEST_F(DescribedPanel, Increments)
{
    // The increment is the step a host uses when the user nudges a value. The sample covers the
    // three sizes 1, 0.01 and 0.001, and both catalogue rows and the companion animationSpeed.
    const std::map<std::string, double> increments = {
        {"loopAmount", 1.0}, {"glowOpacity", 0.01}, {"stopFps", 0.01}, {"glowLow", 0.001},  {"glowHigh", 0.001},
        {"arrival", 0.01},   {"amplitude", 1.0},    {"shockX", 1.0},   {"exitSpeed", 0.01}, {"animationSpeed", 0.01},
    };
    for (const auto& i : increments) EXPECT_EQ(param(i.first).getDouble(kOfxParamPropIncrement), i.second) << i.first;
}

// The expected values come from the catalogue, so this test shows that the rows reach the host
// unchanged. Labels, hint and flags are common to all rows; the rest depends on the row's kind.
TEST_F(DescribedPanel, EveryCatalogueRowAsItsKindDeclaresIt)
{
    for (const kinova::creative::Parameter& row : kinova::creative::parameters()) {
        const kinova::host::PropertySet& p = param(row.id);
        EXPECT_EQ(p.getString(kOfxPropLabel), row.label) << row.id;
        EXPECT_EQ(p.getString(kOfxPropLongLabel), row.label) << row.id;
        EXPECT_EQ(p.getString(kOfxParamPropHint), row.hint) << row.id;
        // Catalogue rows keep the OFX defaults: animated, stored, undoable, re-rendering.
        for (const char* flag :
             {kOfxParamPropAnimates, kOfxParamPropPersistant, kOfxParamPropCanUndo, kOfxParamPropEvaluateOnChange})
            EXPECT_EQ(p.getInt(flag), 1) << row.id << " " << flag;
        switch (row.kind) {
        case kinova::creative::ParameterKind::Double:
            EXPECT_EQ(p.getString(kOfxParamPropType), kOfxParamTypeDouble) << row.id;
            EXPECT_EQ(p.getDouble(kOfxParamPropDefault), row.defaultValue) << row.id;
            EXPECT_EQ(p.getDouble(kOfxParamPropMin), row.minimum) << row.id;
            EXPECT_EQ(p.getDouble(kOfxParamPropMax), row.maximum) << row.id;
            // Catalogue rows have one range, used both as the hard limit and as the slider's
            // range. The 2D offsets differ: they show a narrower range than they accept.
            EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMin), row.minimum) << row.id;
            EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMax), row.maximum) << row.id;
            break;
        case kinova::creative::ParameterKind::Choice:
            EXPECT_EQ(p.getString(kOfxParamPropType), kOfxParamTypeChoice) << row.id;
            // A row stores its default as a double whatever its kind. For a choice it is the
            // option's index, so it is converted to int before the comparison.
            EXPECT_EQ(p.getInt(kOfxParamPropDefault), int(row.defaultValue)) << row.id;
            EXPECT_EQ(p.getStrings(kOfxParamPropChoiceOption), row.options) << row.id;
            break;
        // Rows that are neither Double nor Choice are declared as booleans, and a default other
        // than zero means checked.
        default:
            EXPECT_EQ(p.getString(kOfxParamPropType), kOfxParamTypeBoolean) << row.id;
            EXPECT_EQ(p.getInt(kOfxParamPropDefault), row.defaultValue != 0.0 ? 1 : 0) << row.id;
        }
    }
    // These three values are literals because the loop above takes its expectations from the
    // catalogue and would follow a changed row without failing.
    EXPECT_EQ(param("shockX").getDouble(kOfxParamPropDisplayMin), -32768.0);
    EXPECT_EQ(param("usage").getInt(kOfxParamPropDefault), 1);
    EXPECT_EQ(param("fade").getInt(kOfxParamPropDefault), 1);
}

// Every parameter is asked, pages and groups included, and the sets are compared whole: a third
// hidden parameter fails as surely as one of these two becoming visible.
TEST_F(DescribedPanel, OnlyPresetAndArrivalAreSecret)
{
    std::set<std::string> secret;
    for (const auto& p : filter().params().all())
        if (p->props().getInt(kOfxParamPropSecret) != 0) secret.insert(p->name());
    EXPECT_EQ(secret, (std::set<std::string>{"preset", "arrival"}));
}

// Covers the parameters that the effect declares itself and whose settings therefore cannot be
// compared with a catalogue row.
TEST_F(DescribedPanel, OwnParametersAsDeclared)
{
    // "Aucun" comes first, so index 0 stands for no saved preset.
    EXPECT_EQ(param("savedPresetList").getStrings(kOfxParamPropChoiceOption), (Names{"Aucun", "Rotative Elastic"}));
    EXPECT_EQ(param("savedPresetList").getInt(kOfxParamPropAnimates), 0);
    EXPECT_EQ(param("savedPresetList").getInt(kOfxParamPropEvaluateOnChange), 0);
    EXPECT_EQ(param("savedPresetName").getString(kOfxParamPropDefault), "Mon preset");
    EXPECT_EQ(param("presetStatus").getString(kOfxParamPropDefault),
              "Aucun preset selectionne. Reglages actuels conserves.");
    // In label mode the host shows the string as plain text with no field to edit. With evaluation
    // off, updating such a text does not ask for a new render.
    for (const char* text : {"presetStatus", "timingSummary", "departureSummary"}) {
        EXPECT_EQ(param(text).getString(kOfxParamPropStringMode), kOfxParamStringIsLabel) << text;
        EXPECT_EQ(param(text).getInt(kOfxParamPropAnimates), 0) << text;
        EXPECT_EQ(param(text).getInt(kOfxParamPropEvaluateOnChange), 0) << text;
    }
    EXPECT_EQ(param("savedPresetName").getString(kOfxParamPropStringMode), kOfxParamStringIsSingleLine);
    EXPECT_EQ(param("timingSummary").getString(kOfxPropLabel), "Timing effectif");
    EXPECT_EQ(param("resetBase").getString(kOfxParamPropType), kOfxParamTypePushButton);
    EXPECT_EQ(param("refreshTiming").getString(kOfxPropShortLabel), "Actualiser le resume");

    // One expected 2D offset: its default as x and y, and its label.
    struct Offset {
        const char* name;
        double x, y;
        const char* label;
    };
    // Each element names its type because the loop deduces the list's type from the elements,
    // which bare braces would not allow.
    for (const Offset& o :
         {Offset{"startPosition", 0, 80, "Depart - offset (px)"}, Offset{"endPosition", 0, 0, "Arrivee - offset (px)"},
          Offset{"pathControl1", 0, 120, "Courbe 1 (px)"}, Offset{"pathControl2", 0, 120, "Courbe 2 (px)"}}) {
        const kinova::host::PropertySet& p = param(o.name);
        EXPECT_EQ(p.getString(kOfxParamPropType), kOfxParamTypeDouble2D) << o.name;
        EXPECT_EQ(p.getString(kOfxPropLabel), o.label);
        // The index picks the dimension of the default: 0 is x and 1 is y.
        EXPECT_EQ(p.getDouble(kOfxParamPropDefault, 0), o.x) << o.name;
        EXPECT_EQ(p.getDouble(kOfxParamPropDefault, 1), o.y) << o.name;
        EXPECT_EQ(p.getString(kOfxParamPropDoubleType), kOfxParamDoubleTypePlain);
        // Both dimensions have the same limits. The accepted range is plus or minus 32768 pixels,
        // while the slider shows plus or minus 2000.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(p.getDouble(kOfxParamPropMin, i), -32768.0);
            EXPECT_EQ(p.getDouble(kOfxParamPropMax, i), 32768.0);
            EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMin, i), -2000.0);
            EXPECT_EQ(p.getDouble(kOfxParamPropDisplayMax, i), 2000.0);
        }
    }
}

// A host without GPU rendering or overlays still gets the whole effect.
TEST(PlainHost, DescribesWithoutGpuPropertiesOrOverlays)
{
    // This test builds a host of its own because the options are handed over at construction, and
    // the fixture's shared host keeps its own settings.
    kinova::host::HostOptions options;
    options.gpuRenderProperties = false;
    options.overlays = false;
    options.echoMessages = false;
    kinova::host::Host plain(options);
    kinova::host::Plugin& plugin = plain.load(KINOVA_BUNDLE_BINARY);
    // The property must be absent altogether, not present with a false value, on a host that does
    // not offer it.
    EXPECT_FALSE(plugin.descriptor().props().has(kOfxImageEffectPropMetalRenderSupported));
    ASSERT_NE(plugin.contextDescriptor(kOfxImageEffectContextGeneral), nullptr);
    // The same total as in the filter context of the full host: 1 page, 14 groups and 97
    // parameters.
    EXPECT_EQ(plugin.contextDescriptor(kOfxImageEffectContextGeneral)->params().all().size(), 112u);
    // Creating an instance goes beyond the description and also runs the effect's construction on
    // this reduced host.
    EXPECT_NO_THROW(plugin.createInstance(kOfxImageEffectContextGeneral));
}

}  // namespace
