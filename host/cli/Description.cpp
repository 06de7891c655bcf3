/*
 * Writes a plug-in's descriptors as indented plain text. describePlugin prints the plug-in-wide
 * properties, then walks the contexts: the first gets its clips and panel in full, and a later one
 * gets them only when its signature differs from the first one's. For a panel, buildPanel supplies
 * the pages and a tree of nodes, tree() recurses over the nodes and parameter() prints each from
 * its property set. Numbers go through ParamValue::toString, so single values and tuples share one
 * format. The code only reads the descriptors and keeps no state between calls.
 */
#include "host/cli/Description.h"

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "host/Clip.h"
#include "host/Effect.h"
#include "host/Panel.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "host/cli/ValueParsing.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParametricParam.h"

namespace kinova::host::cli {
namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string number(double v) { return ParamValue(v).toString(); }

// Cuts the prefix only when the name starts with it: OfxBitDepthFloat with the prefix OfxBitDepth
// gives Float, while a name outside the convention is printed whole.
std::string shortName(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0 ? s.substr(prefix.size()) : s;
}

std::string joined(const std::vector<std::string>& items, const std::string& prefix = "")
{
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ", ") + shortName(i, prefix);
    // An empty list gives the word none, so a heading is not left without a value.
    return out.empty() ? "none" : out;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

std::string labels(const PropertySet& p)
{
    const std::string label = p.getString(kOfxPropLabel);
    const std::string shortLabel = p.getString(kOfxPropShortLabel), longLabel = p.getString(kOfxPropLongLabel);
    std::string out = quoted(label);
    // One differing label is enough to show both the short and the long one; when all three agree,
    // the main label stands alone.
    if (shortLabel != label || longLabel != label)
        out += " (short " + quoted(shortLabel) + ", long " + quoted(longLabel) + ")";
    return out;
}

}  // namespace

// A value list in the parameter's own numbers: "0.5" or "(0, 80)".
std::string values(const PropertySet& p, const char* name)
{
    // The property's stored type picks the getter. Integers are widened to double because
    // ParamValue holds its numbers that way, and a double represents every 32-bit int exactly.
    if (p.type(name) == PropType::Int) {
        const auto v = p.getInts(name);
        std::vector<double> d(v.begin(), v.end());
        ParamValue pv;
        // Copies at most four numbers, so a longer property is cut to its first four. A property
        // holding 0 and 80 gets a count of 2 and prints as a pair.
        pv.count = static_cast<int>(std::min<std::size_t>(d.size(), 4));
        for (int i = 0; i < pv.count; ++i) pv.numbers[i] = d[i];
        return pv.toString();
    }
    const auto d = p.getDoubles(name);
    ParamValue pv;
    pv.count = static_cast<int>(std::min<std::size_t>(d.size(), 4));
    for (int i = 0; i < pv.count; ++i) pv.numbers[i] = d[i];
    return pv.toString();
}

bool unbounded(const PropertySet& p, const char* lo, const char* hi)
{
    // The type of the minimum decides how both properties are read, so the pair must share one
    // type. A single component away from its limit makes the whole pair count as bounded, and a
    // property without values has nothing to contradict unbounded.
    if (p.type(lo) == PropType::Int) {
        for (int v : p.getInts(lo))
            if (v != INT_MIN) return false;
        for (int v : p.getInts(hi))
            if (v != INT_MAX) return false;
        return true;
    }
    // The lowest double is -DBL_MAX; DBL_MIN is the smallest positive normal number and would not
    // match an open minimum.
    for (double v : p.getDoubles(lo))
        if (v != -DBL_MAX) return false;
    for (double v : p.getDoubles(hi))
        if (v != DBL_MAX) return false;
    return true;
}

namespace {

std::string flagList(const PropertySet& p)
{
    struct Flag {
        const char* name;
        const char* property;
    };
    static const Flag list[] = {{"secret", kOfxParamPropSecret},
                                {"animating", kOfxParamPropAnimates},
                                {"persistent", kOfxParamPropPersistant},
                                {"enabled", kOfxParamPropEnabled},
                                {"evaluate-on-change", kOfxParamPropEvaluateOnChange}};
    std::string out = "flags:";
    // A flag is printed only when the property set has it, so a missing property is not mistaken
    // for one that is set to 0, which prints as no.
    for (const Flag& f : list)
        if (p.has(f.property)) out += std::string(" ") + f.name + "=" + yesNo(p.getInt(f.property) != 0);
    return out;
}

void parameter(std::ostream& out, const Param& param, const std::string& indent)
{
    const PropertySet& p = param.props();
    out << indent << shortTypeName(param.type()) << " " << param.name() << " " << labels(p);
    if (param.kind() == ValueKind::Group) {
        // A group's own settings stay on its line, above its members.
        out << (p.getInt(kOfxParamPropGroupOpen) ? ", open" : ", closed") << "; " << flagList(p) << "\n";
        return;
    }
    out << "\n";
    // Settings are indented four spaces past their parameter, while tree() indents children by
    // two, which keeps the two apart on the page.
    const std::string more = indent + "    ";
    std::string line;
    // Puts the separator before every part but the first, so the cases below can leave out
    // optional parts without stray semicolons.
    auto part = [&](const std::string& s) { line += (line.empty() ? "" : "; ") + s; };
    switch (param.kind()) {
    case ValueKind::Double:
    case ValueKind::Int:
        part("default " + values(p, kOfxParamPropDefault));
        // Open limits are left out, since the widest doubles would only add noise. Limits of 0 and
        // 1 print as "range 0 to 1".
        if (!unbounded(p, kOfxParamPropMin, kOfxParamPropMax))
            part("range " + values(p, kOfxParamPropMin) + " to " + values(p, kOfxParamPropMax));
        if (!unbounded(p, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax))
            part("display range " + values(p, kOfxParamPropDisplayMin) + " to " + values(p, kOfxParamPropDisplayMax));
        if (p.has(kOfxParamPropIncrement)) part("increment " + number(p.getDouble(kOfxParamPropIncrement)));
        if (p.has(kOfxParamPropDigits)) part("digits " + std::to_string(p.getInt(kOfxParamPropDigits)));
        // Plain doubles need no remark; another type is shown without its common prefix, so
        // OfxParamDoubleTypeAngle prints as Angle.
        if (p.has(kOfxParamPropDoubleType) && p.getString(kOfxParamPropDoubleType) != kOfxParamDoubleTypePlain)
            part("type " + shortName(p.getString(kOfxParamPropDoubleType), "OfxParamDoubleType"));
        break;
    case ValueKind::Bool: part(std::string("default ") + (p.getInt(kOfxParamPropDefault) ? "on" : "off")); break;
    case ValueKind::Choice: {
        const auto options = p.getStrings(kOfxParamPropChoiceOption);
        const int d = p.getInt(kOfxParamPropDefault);
        std::string def = "default " + std::to_string(d);
        // The index is checked against the options before it is used, and one outside them is
        // printed alone. With the options A, B and C, a default of 2 prints as 2 "C".
        if (d >= 0 && d < static_cast<int>(options.size())) def += " " + quoted(options[d]);
        part(def);
        std::string list;
        for (std::size_t i = 0; i < options.size(); ++i)
            list += (i ? ", " : "") + std::to_string(i) + " " + quoted(options[i]);
        part("options " + (list.empty() ? std::string("none") : list));
        break;
    }
    case ValueKind::String:
        part("default " + quoted(p.getString(kOfxParamPropDefault)));
        if (p.getString(kOfxParamPropStringMode) != kOfxParamStringIsSingleLine)
            part("mode " + shortName(p.getString(kOfxParamPropStringMode), "OfxParamStringIs"));
        break;
    case ValueKind::Custom: part("default " + quoted(p.getString(kOfxParamPropDefault))); break;
    case ValueKind::Bytes: {
        // The default is a pointer to an OfxBytes. A null pointer or null data counts as 0 bytes,
        // and only the length is printed, not the content.
        const auto* b = static_cast<const OfxBytes*>(p.getPointer(kOfxParamPropDefault));
        part("default " + std::to_string(b && b->data ? b->length : 0) + " bytes");
        break;
    }
    case ValueKind::StrChoice: {
        part("default " + quoted(p.getString(kOfxParamPropDefault)));
        // The default of this kind is one of the enum strings, not an index. Enum strings and
        // labels are paired by position, and a string without a label is printed alone. These
        // locals hide the functions values() and labels() until the end of the case.
        const auto values = p.getStrings(kOfxParamPropChoiceEnum), labels = p.getStrings(kOfxParamPropChoiceOption);
        std::string list;
        for (std::size_t i = 0; i < values.size(); ++i)
            list += (i ? ", " : "") + values[i] + (i < labels.size() ? " " + quoted(labels[i]) : "");
        part("options " + (list.empty() ? std::string("none") : list));
        break;
    }
    case ValueKind::Parametric: {
        std::string curves;
        for (int c = 0; c < param.curveCount(); ++c) {
            std::string points;
            // Each point is written key:value, so a curve through (0, 0) and (1, 1) becomes (0:0
            // 1:1). A curve without points still prints its empty parentheses; none appears only
            // when there are no curves.
            for (const auto& k : param.controlPoints(c))
                points += (points.empty() ? "" : " ") + number(k.key) + ":" + number(k.value);
            curves += (c ? ", " : "") + std::string("(") + points + ")";
        }
        part(std::to_string(param.curveCount()) + " curve" + (param.curveCount() == 1 ? "" : "s") + " over " +
             values(p, kOfxParamPropParametricRange) + "; control points " + (curves.empty() ? "none" : curves));
        break;
    }
    // Other kinds add no parts, so their settings line is skipped, but the hint and the flags
    // below are still printed.
    default: break;
    }
    if (!line.empty()) out << more << line << "\n";
    const std::string hint = p.getString(kOfxParamPropHint);
    if (!hint.empty()) out << more << "hint " << quoted(hint) << "\n";
    out << more << flagList(p) << "\n";
}

// Prints depth first, each parent before its children and two spaces further in per level. A node
// without children ends the recursion.
void tree(std::ostream& out, const std::vector<PanelNode>& nodes, const std::string& indent)
{
    for (const PanelNode& n : nodes) {
        parameter(out, *n.param, indent);
        tree(out, n.children, indent + "  ");
    }
}

void clips(std::ostream& out, const Effect& d)
{
    out << "Clips (" << shortName(d.context(), "OfxImageEffectContext") << "):\n";
    for (const auto& c : d.clips()) {
        const PropertySet& p = c->props();
        out << "  " << c->name() << " " << labels(p) << ": components "
            << joined(p.getStrings(kOfxImageEffectPropSupportedComponents), "OfxImageComponent") << "; temporal access "
            << yesNo(p.getInt(kOfxImageEffectPropTemporalClipAccess)) << "; tiles "
            << yesNo(p.getInt(kOfxImageEffectPropSupportsTiles)) << "; optional "
            << yesNo(p.getInt(kOfxImageClipPropOptional)) << "\n";
    }
}

// The names, types and parents of a descriptor's clips and parameters, to compare contexts.
std::string signature(const Effect& d)
{
    // Every string, int and double value of a parameter goes in too, so a different default, range
    // or hint makes two contexts differ. Order counts as well: the same parameters declared in
    // another order give another signature.
    std::string s;
    for (const auto& c : d.clips()) s += "clip " + c->name() + "\n";
    for (const auto& p : d.params().all()) {
        s += p->type() + " " + p->name() + " " + p->props().getString(kOfxParamPropParent) + "\n";
        for (const auto& n : p->props().names()) {
            const PropertySet& props = p->props();
            switch (props.type(n)) {
            case PropType::String:
                for (const auto& v : props.getStrings(n)) s += v + ";";
                break;
            case PropType::Int:
                for (int v : props.getInts(n)) s += std::to_string(v) + ";";
                break;
            case PropType::Double:
                for (double v : props.getDoubles(n)) s += number(v) + ";";
                break;
            // Pointers are left out because an address does not tell whether the things pointed to
            // are alike.
            case PropType::Pointer: break;
            }
        }
    }
    return s;
}

void panel(std::ostream& out, const Plugin& plugin, const Effect& d)
{
    const Panel panel = buildPanel(d.params());
    int parameters = 0, groups = 0;
    for (const auto& p : d.params().all()) {
        // Pages are counted in neither total; their number comes from the built panel. Ten entries
        // with two groups and one page give 7 parameters and 2 groups.
        if (p->kind() == ValueKind::Group)
            ++groups;
        else if (p->kind() != ValueKind::Page)
            ++parameters;
    }
    out << "Panel (" << shortName(d.context(), "OfxImageEffectContext") << "): " << parameters << " parameters, "
        << groups << " groups, " << panel.pages.size() << " page" << (panel.pages.size() == 1 ? "" : "s") << "\n";
    for (const PanelPage& page : panel.pages)
        out << "  Page " << page.param->name() << " " << labels(page.param->props()) << ", " << page.children.size()
            << " children\n";
    tree(out, panel.tree, "  ");
    // Problems that buildPanel recorded come after the tree, so they do not keep the rest of the
    // panel from being shown.
    for (const auto& problem : panel.problems) out << "  problem: " << problem << "\n";
    (void)plugin;
}

}  // namespace

void describePlugin(std::ostream& out, const Plugin& plugin)
{
    const PropertySet& p = plugin.descriptor().props();
    out << "Plug-in " << plugin.identifier() << ", version " << plugin.versionMajor() << "." << plugin.versionMinor();
    if (!p.getString(kOfxPropVersionLabel).empty()) out << " (" << p.getString(kOfxPropVersionLabel) << ")";
    out << "\n";
    out << "  Labels: " << labels(p) << "\n";
    out << "  Grouping: " << quoted(p.getString(kOfxImageEffectPluginPropGrouping)) << "\n";
    out << "  Description: " << quoted(p.getString(kOfxPropPluginDescription)) << "\n";
    out << "  Binary: " << plugin.binaryPath() << "\n";
    out << "  Contexts: " << joined(plugin.contexts(), "OfxImageEffectContext") << "\n";
    out << "  Pixel depths: " << joined(p.getStrings(kOfxImageEffectPropSupportedPixelDepths), "OfxBitDepth") << "\n";
    // These capabilities are integer properties, and any value but 0 reads as yes.
    out << "  Capabilities: single instance " << yesNo(p.getInt(kOfxImageEffectPluginPropSingleInstance))
        << "; host frame threading " << yesNo(p.getInt(kOfxImageEffectPluginPropHostFrameThreading))
        << "; multi-resolution " << yesNo(p.getInt(kOfxImageEffectPropSupportsMultiResolution)) << "; tiles "
        << yesNo(p.getInt(kOfxImageEffectPropSupportsTiles)) << "; temporal clip access "
        << yesNo(p.getInt(kOfxImageEffectPropTemporalClipAccess)) << "; render twice always "
        << yesNo(p.getInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways)) << "; multiple clip depths "
        << yesNo(p.getInt(kOfxImageEffectPropSupportsMultipleClipDepths)) << "; multiple clip PARs "
        << yesNo(p.getInt(kOfxImageEffectPropSupportsMultipleClipPARs)) << "; render thread safety "
        << shortName(p.getString(kOfxImageEffectPluginRenderThreadSafety), "OfxImageEffectRender") << "\n";
    // GPU support is held in string properties, so the text is printed as it stands; OpenGL can
    // also say needed, which a yes or no would lose.
    out << "  GPU: OpenGL " << p.getString(kOfxImageEffectPropOpenGLRenderSupported) << "; CUDA "
        << p.getString(kOfxImageEffectPropCudaRenderSupported) << "; Metal "
        << p.getString(kOfxImageEffectPropMetalRenderSupported) << "; OpenCL "
        << p.getString(kOfxImageEffectPropOpenCLRenderSupported) << "\n";
    // Only the presence of an overlay entry point is tested; it is not called.
    const bool v2 = p.getPointer(kOfxImageEffectPluginPropOverlayInteractV2) != nullptr;
    const bool v1 = p.getPointer(kOfxImageEffectPluginPropOverlayInteractV1) != nullptr;
    out << "  Overlay: " << (v2 && v1 ? "draw suite (V2) and V1" : v2 ? "draw suite (V2)" : v1 ? "V1" : "none") << "\n";
    for (const auto& context : plugin.contexts()) {
        // The first context is the reference. Later ones are compared with it and not with each
        // other, so a third context that equals the second but not the first is again printed in
        // full.
        if (plugin.contexts().front() == context) {
            clips(out, *plugin.contextDescriptor(context));
            panel(out, plugin, *plugin.contextDescriptor(context));
        } else if (signature(*plugin.contextDescriptor(context)) ==
                   signature(*plugin.contextDescriptor(plugin.contexts().front()))) {
            out << "Context " << shortName(context, "OfxImageEffectContext") << ": the same clips and panel as "
                << shortName(plugin.contexts().front(), "OfxImageEffectContext") << "\n";
        } else {
            clips(out, *plugin.contextDescriptor(context));
            panel(out, plugin, *plugin.contextDescriptor(context));
        }
    }
}

}  // namespace kinova::host::cli
