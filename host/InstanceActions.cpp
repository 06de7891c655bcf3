/*
 * Asks a plug-in instance the OpenFX questions that surround a render: identity, frames needed,
 * regions, time domain and clip preferences, plus the sequence, edit and cache calls. A query
 * fills a result set with the host's own defaults, makes the call and reads the same set back, so
 * whatever the plug-in leaves alone keeps its default. Queries about one frame run the call inside
 * an ActionScope carrying that time. Clip preferences go further: an accepted answer is written to
 * the clips, and accepted or refused it is stored under negotiatedMutex_ for negotiated() to copy.
 */
#include "host/Instance.h"

#include <algorithm>
#include <cctype>

#include "host/ActionScope.h"
#include "host/ClipFormats.h"
#include "host/Diagnostics.h"
#include "host/Host.h"
#include "host/Pixels.h"
#include "host/Plugin.h"
#include "host/Status.h"
#include "ofxGPURender.h"

namespace kinova::host {
namespace {

// "byte" for kOfxBitDepthByte, "RGBA" for kOfxImageComponentRGBA: the words a person reads.
std::string shortName(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, so rfind works here as a
    // starts-with test. "OfxBitDepthFloat" loses its 11-character prefix and becomes "float". The
    // size test guarantees a first letter to lower; a bare "OfxBitDepth" falls through and comes
    // back whole.
    const std::string depth = "OfxBitDepth", components = "OfxImageComponent";
    if (name.rfind(depth, 0) == 0 && name.size() > depth.size()) {
        std::string s = name.substr(depth.size());
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast to unsigned char.
        s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
        return s;
    }
    if (name.rfind(components, 0) == 0) return name.substr(components.size());
    return name;
}

// Joins the short names for a message: byte and float depths give "byte, float", and an empty list
// gives "none" so the sentence around it still reads.
std::string shortList(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& v : list) out += (out.empty() ? "" : ", ") + shortName(v);
    return out.empty() ? "none" : out;
}

// Why the host cannot give a clip the format the plug-in's preferences ask, or "".
std::string formatRefusal(const Clip& clip, const ClipPreference& p, const std::vector<std::string>& depths)
{
    const std::string who = "clip '" + clip.name() + "'";
    // What the host itself can render is tested first, since a zero count or size rules the format
    // out whatever the plug-in declares. The full names are printed here because shortName is of
    // little help with a format the host does not know.
    if (!componentCount(p.components) || !componentBytes(p.depth))
        return "clip preferences ask " + p.depth + " " + p.components + " for " + who +
               ", which the host does not render";
    // Components are declared per clip, whereas the depths passed in belong to the whole effect.
    // For both, an empty list means nothing was declared and so restricts nothing.
    const auto comps = clip.props().getStrings(kOfxImageEffectPropSupportedComponents);
    if (!comps.empty() && !listed(comps, p.components))
        return who + " would get " + shortName(p.components) +
               " images, components the plug-in does not support for it (it supports " + shortList(comps) + ")";
    if (!depths.empty() && !listed(depths, p.depth))
        return who + " would get " + shortName(p.depth) +
               " images, a depth the plug-in does not support (it supports " + shortList(depths) + ")";
    return "";
}

// Fills the arguments shared by the begin and end sequence actions. One scale serves both axes,
// and the interactive flag sets two properties that must agree.
void addSequenceArguments(PropertySet& in, double first, double last, double step, bool interactive, double scale)
{
    in.addDouble(kOfxImageEffectPropFrameRange, 2, {first, last});
    in.addDouble(kOfxImageEffectPropFrameStep, 1, {step});
    in.addInt(kOfxPropIsInteractive, 1, {interactive ? 1 : 0});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {scale, scale});
    in.addInt(kOfxImageEffectPropSequentialRenderStatus, 1, {1});
    in.addInt(kOfxImageEffectPropInteractiveRenderStatus, 1, {interactive ? 1 : 0});
    in.addInt(kOfxImageEffectPropRenderQualityDraft, 1, {0});
    // The plug-in is told that OpenGL, Cuda, Metal and OpenCL are all off for the sequence; the
    // stream and queues that go with the last three are therefore null.
    in.addInt(kOfxImageEffectPropOpenGLEnabled, 1, {0});
    in.addInt(kOfxImageEffectPropCudaEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropCudaStream, 1, {nullptr});
    in.addInt(kOfxImageEffectPropMetalEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropMetalCommandQueue, 1, {nullptr});
    in.addInt(kOfxImageEffectPropOpenCLEnabled, 1, {0});
    in.addPointer(kOfxImageEffectPropOpenCLCommandQueue, 1, {nullptr});
    // This host always renders with the effect's spatial effects.
    in.addString(kOfxImageEffectPropNoSpatialAwareness, 1, {"false"});
    // Comes last, once every argument is in place, because the set is meant for the plug-in to
    // read and not to write.
    in.setPluginReadOnly(true);
}

}  // namespace

// Asks whether the render at this time and window would merely pass a clip through. A missing
// window means the whole project bounds.
IdentityAnswer Instance::isIdentity(double time, std::optional<OfxRectI> window)
{
    const OfxRectI w = window.value_or(projectBounds());
    PropertySet in("is identity arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addString(kOfxImageEffectPropFieldToRender, 1, {kOfxImageFieldNone});
    in.addInt(kOfxImageEffectPropRenderWindow, 4, {w.x1, w.y1, w.x2, w.y2});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.setPluginReadOnly(true);
    PropertySet out("is identity results", &diagnostics());
    // The time is preset to the requested one, so a plug-in that names only a clip means that clip
    // at the same frame.
    out.addString(kOfxPropName, 1, {""});
    out.addDouble(kOfxPropTime, 1, {time});
    IdentityAnswer a;
    {
        // The inner block limits the scope to the call itself; it has ended before the results are
        // read.
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionIsIdentity, &in, &out);
    }
    // Only kOfxStatOK says identity. A default reply or an error leaves the flag false, though
    // clip and time are still copied out.
    a.identity = a.status == kOfxStatOK;
    a.clip = out.getString(kOfxPropName);
    a.time = out.getDouble(kOfxPropTime);
    // An unknown name is noted but does not change the answer: identity stays true, so a caller
    // must still look the clip up.
    if (a.identity && !clip(a.clip)) diagnostics().note("is identity named the unknown clip '" + a.clip + "'");
    return a;
}

FramesNeededAnswer Instance::framesNeeded(double time)
{
    FramesNeededAnswer a;
    PropertySet out("frames needed results", &diagnostics());
    for (const auto& c : clips()) {
        if (c->isOutput()) continue;
        // Every input starts with the single frame being rendered. This default is what the caller
        // gets when the plug-in is not asked or does not reply kOfxStatOK.
        a.ranges[c->name()] = {{time, time}};
        // Dimension 0 leaves the length open, as a plug-in may answer with several ranges, each a
        // pair of values.
        out.addDouble(("OfxImageClipPropFrameRange_" + c->name()).c_str(), 0, {time, time});
    }
    // Only effects with temporal access are asked; the others read the frame they render.
    const bool temporal = host().options().temporalClipAccess && props().getInt(kOfxImageEffectPropTemporalClipAccess);
    if (!temporal) return a;
    PropertySet in("frames needed arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.setPluginReadOnly(true);
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetFramesNeeded, &in, &out);
    }
    if (a.status != kOfxStatOK) return a;
    for (auto& [name, ranges] : a.ranges) {
        const auto v = out.getDoubles("OfxImageClipPropFrameRange_" + name);
        if (v.size() % 2) diagnostics().note("frames needed for clip '" + name + "' holds an odd number of values");
        ranges.clear();
        // Takes the values two by two: 0, 5, 10, 12, 20 gives the ranges 0 to 5 and 10 to 12, and
        // the unpaired 20 is dropped. Writing the test as i + 1 < size also holds for an empty
        // list, where size - 1 would wrap round; such a clip ends with no ranges.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) ranges.push_back({v[i], v[i + 1]});
    }
    return a;
}

RegionAnswer Instance::regionOfDefinition(double time)
{
    PropertySet in("region of definition arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.setPluginReadOnly(true);
    PropertySet out("region of definition results", &diagnostics());
    // Serves twice: as the preset the plug-in sees in the result set, and as the region returned
    // when the status is not kOfxStatOK.
    const OfxRectD fallback = sourceRegion(time);
    out.addDouble(kOfxImageEffectPropRegionOfDefinition, 4, {fallback.x1, fallback.y1, fallback.x2, fallback.y2});
    RegionAnswer a;
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetRegionOfDefinition, &in, &out);
    }
    a.region = fallback;
    if (a.status == kOfxStatOK) {
        const auto v = out.getDoubles(kOfxImageEffectPropRegionOfDefinition);
        // Indexing up to 3 relies on the property having been added above with four values.
        a.region = {v[0], v[1], v[2], v[3]};
    }
    return a;
}

RegionsOfInterestAnswer Instance::regionsOfInterest(double time, OfxRectD window)
{
    PropertySet in("regions of interest arguments", &diagnostics());
    in.addDouble(kOfxPropTime, 1, {time});
    in.addDouble(kOfxImageEffectPropRenderScale, 2, {renderScale(), renderScale()});
    in.addDouble(kOfxImageEffectPropRegionOfInterest, 4, {window.x1, window.y1, window.x2, window.y2});
    in.setPluginReadOnly(true);
    PropertySet out("regions of interest results", &diagnostics());
    RegionsOfInterestAnswer a;
    for (const auto& c : clips()) {
        if (c->isOutput()) continue;
        // Without a better answer each input is asked for the same region as the output window.
        // The output clip gets no entry, as it is what is being rendered.
        a.regions[c->name()] = window;
        out.addDouble(("OfxImageClipPropRoI_" + c->name()).c_str(), 4, {window.x1, window.y1, window.x2, window.y2});
    }
    {
        ActionScope scope(&renderDepth_, actionHasTime_, actionTime_, time);
        a.status = call(kOfxImageEffectActionGetRegionsOfInterest, &in, &out);
    }
    if (a.status == kOfxStatOK)
        for (auto& [name, r] : a.regions) {
            // The map filled before the call supplies the names, so each property read here was
            // added above under the same spelling.
            const auto v = out.getDoubles("OfxImageClipPropRoI_" + name);
            r = {v[0], v[1], v[2], v[3]};
        }
    return a;
}

// Works out the frames the effect covers: first the host's own answer from the connected inputs,
// then, where the context allows, the plug-in's.
TimeDomainAnswer Instance::timeDomain()
{
    TimeDomainAnswer a;
    bool any = false;
    for (const auto& c : clips()) {
        if (c->isOutput() || !c->connected()) continue;
        const OfxRangeD r = c->frameRange();
        // The first clip sets the range and later ones widen it: 1 to 50 and 20 to 100 give 1 to
        // 100. The flag is needed because merging with the initial range could pull in frames no
        // clip has.
        a.range = any ? OfxRangeD{std::min(a.range.min, r.min), std::max(a.range.max, r.max)} : r;
        any = true;
    }
    // With no connected input, as in a generator, the project's frame span stands in.
    if (!any) a.range = {host().project().firstFrame, host().project().lastFrame};
    // The standard asks only effects in the general context.
    if (context() != kOfxImageEffectContextGeneral) return a;
    PropertySet out("time domain results", &diagnostics());
    out.addDouble(kOfxImageEffectPropFrameRange, 2, {a.range.min, a.range.max});
    // This action takes no arguments and concerns no particular frame, so no ActionScope is
    // opened.
    a.status = call(kOfxImageEffectActionGetTimeDomain, nullptr, &out);
    if (a.status == kOfxStatOK) {
        const auto v = out.getDoubles(kOfxImageEffectPropFrameRange);
        a.range = {v[0], v[1]};
    }
    return a;
}

// Negotiates clip formats in four steps: propose, call the plug-in, check the whole answer, then
// apply it. No clip property is written until every check has passed, so a refusal leaves the
// clips as they were.
ClipPreferencesAnswer Instance::clipPreferences()
{
    // The host proposes its working depth for every clip (the deepest the plug-in supports when
    // it has none), the footage's components where the clip takes them, and lets the plug-in
    // change what it needs.
    const std::string depth = workingDepth_.empty() ? preferredDepth(props()) : workingDepth_;
    PropertySet out("clip preferences results", &diagnostics());
    for (const auto& c : clips()) {
        std::string comps = c->components();
        // A clip with a fixed format is offered exactly what it already has, and is skipped again
        // when the answer is checked clip by clip and applied.
        if (!c->formatFixed) {
            const std::string footage = c->props().getString(kOfxImageClipPropUnmappedComponents);
            const auto supported = c->props().getStrings(kOfxImageEffectPropSupportedComponents);
            // Footage components suit only an input whose list is empty or contains them. The
            // output has no footage to follow, so it always starts from its preferred components.
            comps = !c->isOutput() && (supported.empty() || listed(supported, footage))
                        ? footage
                        : preferredComponents(c->props());
        }
        out.addString(("OfxImageClipPropComponents_" + c->name()).c_str(), 1, {comps});
        out.addString(("OfxImageClipPropDepth_" + c->name()).c_str(), 1, {c->formatFixed ? c->depth() : depth});
        out.addDouble(("OfxImageClipPropPAR_" + c->name()).c_str(), 1,
                      {c->props().getDouble(kOfxImagePropPixelAspectRatio)});
    }
    Clip* output = clip(kOfxImageEffectOutputClipName);
    out.addDouble(kOfxImageEffectPropFrameRate, 1, {host().project().frameRate});
    out.addString(kOfxImageClipPropFieldOrder, 1, {kOfxImageFieldNone});
    out.addString(kOfxImageEffectPropPreMultiplication, 1,
                  {output ? output->props().getString(kOfxImageEffectPropPreMultiplication) : kOfxImagePreMultiplied});
    out.addInt(kOfxImageClipPropContinuousSamples, 1, {0});
    out.addInt(kOfxImageEffectFrameVarying, 1, {0});
    ClipPreferencesAnswer a;
    a.status = call(kOfxImageEffectActionGetClipPreferences, nullptr, &out);
    // Reads every clip back whatever the status, so the answer is complete even when refused and
    // shows the host's proposal wherever the plug-in changed nothing.
    for (const auto& c : clips())
        a.clips[c->name()] = {out.getString("OfxImageClipPropComponents_" + c->name()),
                              out.getString("OfxImageClipPropDepth_" + c->name()),
                              out.getDouble("OfxImageClipPropPAR_" + c->name())};
    a.frameRate = out.getDouble(kOfxImageEffectPropFrameRate);
    a.premultiplication = out.getString(kOfxImageEffectPropPreMultiplication);
    a.fieldOrder = out.getString(kOfxImageClipPropFieldOrder);
    a.continuousSamples = out.getInt(kOfxImageClipPropContinuousSamples) != 0;
    a.frameVarying = out.getInt(kOfxImageEffectFrameVarying) != 0;

    // Refuse the whole answer when any part of it is something the plug-in did not declare.
    const auto depths = props().getStrings(kOfxImageEffectPropSupportedPixelDepths);
    const bool mixedDepths = props().getInt(kOfxImageEffectPropSupportsMultipleClipDepths) != 0;
    if (!succeeded(a.status)) a.refusal = "the clip preferences action failed with " + describeStatus(a.status);
    for (const auto& c : clips()) {
        // The first reason found is kept; once the refusal text is set, the later checks are
        // skipped.
        if (!a.refusal.empty()) break;
        if (c->formatFixed) continue;
        a.refusal = formatRefusal(*c, a.clips[c->name()], depths);
    }
    // Comparing each clip with the first is enough to prove all depths equal: byte, byte, float is
    // refused at the third. Fixed clips count here too, since the plug-in would receive their
    // images alongside the others.
    if (a.refusal.empty() && !mixedDepths)
        for (const auto& [name, p] : a.clips)
            if (p.depth != a.clips.begin()->second.depth) {
                a.refusal = "clip '" + a.clips.begin()->first + "' would get " +
                            shortName(a.clips.begin()->second.depth) + " images and clip '" + name + "' " +
                            shortName(p.depth) + " images, but the plug-in does not support multiple clip depths";
                break;
            }
    if (a.refusal.empty() && a.premultiplication != kOfxImageOpaque && a.premultiplication != kOfxImagePreMultiplied &&
        a.premultiplication != kOfxImageUnPreMultiplied)
        a.refusal =
            "clip preferences ask the premultiplication '" + a.premultiplication + "', which is none of the standard's";
    // The refused answer is stored as well, so negotiated() can report why. Returning here leaves
    // preferencesDirty_ and clipGeneration_ untouched.
    if (!a.refusal.empty()) {
        diagnostics().note("clip preferences refused: " + a.refusal);
        std::lock_guard lock(negotiatedMutex_);
        negotiated_ = a;
        return a;
    }
    for (const auto& c : clips()) {
        if (c->formatFixed) continue;
        c->props().setString(kOfxImageEffectPropComponents, a.clips[c->name()].components);
        c->props().setString(kOfxImageEffectPropPixelDepth, a.clips[c->name()].depth);
    }
    if (output) {
        output->props().setString(kOfxImageEffectPropPreMultiplication, a.premultiplication);
        output->props().setInt(kOfxImageEffectFrameVarying, a.frameVarying ? 1 : 0);
        output->props().setInt(kOfxImageClipPropContinuousSamples, a.continuousSamples ? 1 : 0);
    }
    {
        // Locked only for the copy, so negotiated() on another thread sees either the old answer
        // or the new one, never a mixture.
        std::lock_guard lock(negotiatedMutex_);
        negotiated_ = a;
    }
    // Cleared only after an accepted answer has been applied; raiseChange sets it again when a
    // parameter that the preferences depend on changes.
    preferencesDirty_ = false;
    ++clipGeneration_;
    return a;
}

ClipPreferencesAnswer Instance::negotiated() const
{
    std::lock_guard lock(negotiatedMutex_);
    return negotiated_;
}

OfxStatus Instance::beginSequenceRender(double first, double last, double step, bool interactive)
{
    PropertySet in("begin sequence render arguments", &diagnostics());
    addSequenceArguments(in, first, last, step, interactive, renderScale());
    // Raised by hand because a sequence spans a range and has no single time to give an
    // ActionScope. The count covers just this call, not the frames rendered between begin and end.
    ++renderDepth_;
    const OfxStatus s = call(kOfxImageEffectActionBeginSequenceRender, &in, nullptr);
    --renderDepth_;
    return s;
}

OfxStatus Instance::endSequenceRender(double first, double last, double step, bool interactive)
{
    // The arguments are rebuilt from what the caller passes, since nothing is remembered from the
    // begin call; the caller must repeat the same range, step and interactive flag.
    PropertySet in("end sequence render arguments", &diagnostics());
    addSequenceArguments(in, first, last, step, interactive, renderScale());
    ++renderDepth_;
    const OfxStatus s = call(kOfxImageEffectActionEndSequenceRender, &in, nullptr);
    --renderDepth_;
    return s;
}

// These four actions carry no arguments or results, and the plug-in's status is returned
// unaltered. Nothing here counts edits, so pairing beginEdit with endEdit is up to the caller.
OfxStatus Instance::beginEdit() { return call(kOfxActionBeginInstanceEdit, nullptr, nullptr); }
OfxStatus Instance::endEdit() { return call(kOfxActionEndInstanceEdit, nullptr, nullptr); }
OfxStatus Instance::syncPrivateData() { return call(kOfxActionSyncPrivateData, nullptr, nullptr); }
OfxStatus Instance::purgeCaches() { return call(kOfxActionPurgeCaches, nullptr, nullptr); }

}  // namespace kinova::host
