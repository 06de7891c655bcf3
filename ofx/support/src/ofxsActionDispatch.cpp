// The plug-in's main entry: turns each host action into a call on the factory or the instance,
// and every exception into a status, so nothing thrown ever crosses into the host.

#include <cstring>
#include <memory>
#include <new>

#include "ofxColour.h"
#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Colour-managed hosts (OFX 1.5) ask for the output colourspace with these.
constexpr const char* kPreferredColourspaces = "OfxImageClipPropPreferredColourspaces";
constexpr const char* kClipColourspace = "OfxImageClipPropColourspace";

// Compares the text, since the host's string and the plug-in's constant are separate objects with
// different addresses. Neither argument may be null; dispatch checks action before the first call.
bool is(const char* action, const char* name) { return std::strcmp(action, name) == 0; }

// Reads a pair or falls back as a whole: with fewer than two values present nothing is read, so a
// real x is never mixed with a default y. For the render scale the fallback {1, 1} means full
// resolution.
OfxPointD readPointD(const PropertySet& props, const char* property, OfxPointD fallback)
{
    if (props.propGetDimension(property, false) < 2) return fallback;
    return OfxPointD{props.propGetDouble(property, 0), props.propGetDouble(property, 1)};
}

// Relies on the property's order x1, y1, x2, y2 being the member order of OfxRectI. There is no
// fallback, so this is for properties the host must send.
OfxRectI readRectI(const PropertySet& props, const char* property)
{
    return OfxRectI{props.propGetInt(property, 0), props.propGetInt(property, 1), props.propGetInt(property, 2),
                    props.propGetInt(property, 3)};
}

OfxRectD readRectD(const PropertySet& props, const char* property)
{
    return OfxRectD{props.propGetDouble(property, 0), props.propGetDouble(property, 1),
                    props.propGetDouble(property, 2), props.propGetDouble(property, 3)};
}

RenderArguments renderArguments(const PropertySet& in)
{
    RenderArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    args.renderWindow = readRectI(in, kOfxImageEffectPropRenderWindow);
    args.fieldToRender = mapFieldStringToEnum(in.propGetString(kOfxImageEffectPropFieldToRender, false));
    // The rest is newer than OFX 1.0 and optional: a host that does not send it means "no".
    args.sequentialRenderStatus = in.propGetInt(kOfxImageEffectPropSequentialRenderStatus, false) != 0;
    args.interactiveRenderStatus = in.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, false) != 0;
    args.renderQualityDraft = in.propGetInt(kOfxImageEffectPropRenderQualityDraft, false) != 0;
    args.isEnabledOpenGLRender = in.propGetInt(kOfxImageEffectPropOpenGLEnabled, false) != 0;
    args.isEnabledCudaRender = in.propGetInt(kOfxImageEffectPropCudaEnabled, false) != 0;
    args.isEnabledMetalRender = in.propGetInt(kOfxImageEffectPropMetalEnabled, false) != 0;
    args.isEnabledOpenCLRender = in.propGetInt(kOfxImageEffectPropOpenCLEnabled, false) != 0;
    // The device pointers are read only when their flag is on; otherwise the member keeps the
    // value it was constructed with. An effect has to test the flag before using the pointer.
    if (args.isEnabledCudaRender) args.pCudaStream = in.propGetPointer(kOfxImageEffectPropCudaStream, false);
    if (args.isEnabledMetalRender) args.pMetalCmdQ = in.propGetPointer(kOfxImageEffectPropMetalCommandQueue, false);
    if (args.isEnabledOpenCLRender) args.pOpenCLCmdQ = in.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, false);
    return args;
}

// A template because the begin and end actions use separate argument types, filled here from the
// same properties.
template <class Args>
Args sequenceArguments(const PropertySet& in)
{
    Args args;
    args.frameRange = OfxRangeD{in.propGetDouble(kOfxImageEffectPropFrameRange, 0),
                                in.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
    // The false marks the property as optional, whereas the integers above are value indexes.
    // Writing 0 here would read as an index instead.
    args.frameStep = in.propGetDouble(kOfxImageEffectPropFrameStep, false);
    args.isInteractive = in.propGetInt(kOfxPropIsInteractive, false) != 0;
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    args.sequentialRenderStatus = in.propGetInt(kOfxImageEffectPropSequentialRenderStatus, false) != 0;
    args.interactiveRenderStatus = in.propGetInt(kOfxImageEffectPropInteractiveRenderStatus, false) != 0;
    return args;
}

// desc lives only for this call. What lasts is what the factory writes to the host through it, so
// a factory must not keep its address.
OfxStatus describe(OfxImageEffectHandle handle, PluginFactory& factory)
{
    ImageEffectDescriptor desc(handle);
    factory.describe(desc);
    return kOfxStatOK;
}

// Works on a fresh descriptor, so nothing held in the object from describe carries over; the
// factory has to define what this context needs again.
OfxStatus describeInContext(OfxImageEffectHandle handle, const PropertySet& in, PluginFactory& factory)
{
    const ContextEnum context = mapContextStringToEnum(in.propGetString(kOfxImageEffectPropContext));
    ImageEffectDescriptor desc(handle);
    factory.describeInContext(desc, context);
    return kOfxStatOK;
}

OfxStatus createInstance(OfxImageEffectHandle handle, PluginFactory& factory)
{
    PropertySet props(Private::fetchEffectProps(handle));
    const ContextEnum context = mapContextStringToEnum(props.propGetString(kOfxImageEffectPropContext));
    try {
        // The unique_ptr lives inside the try block, so if a later step throws, the instance is
        // already destroyed when the catch block runs.
        std::unique_ptr<ImageEffect> instance(factory.createInstance(handle, context));
        if (!instance) return kOfxStatFailed;
        // Stores the pointer that retrieveImageEffectPointer looks up for later actions on this
        // handle.
        props.propSetPointer(kOfxPropInstanceData, instance.get());
        // Ownership is given up only once the pointer is stored. From here destroyInstance is what
        // deletes the object; releasing earlier would leak it if storing threw.
        instance.release();
    } catch (...) {
        // The base constructor stored its pointer on the handle; it must not outlive the object.
        props.propSetPointer(kOfxPropInstanceData, nullptr, false);
        // Passes the original exception on for mainEntry to turn into a status. The clearing above
        // is told not to throw, so it cannot replace that exception.
        throw;
    }
    return kOfxStatOK;
}

OfxStatus destroyInstance(OfxImageEffectHandle handle, ImageEffect* instance)
{
    // The handle's instance data still points at the object while its destructor runs, and is
    // cleared straight after so that no later action finds a dead pointer.
    delete instance;
    PropertySet(Private::fetchEffectProps(handle)).propSetPointer(kOfxPropInstanceData, nullptr, false);
    return kOfxStatOK;
}

OfxStatus isIdentity(ImageEffect& effect, const PropertySet& in, PropertySet& out)
{
    IsIdentityArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    args.renderWindow = readRectI(in, kOfxImageEffectPropRenderWindow);
    args.fieldToRender = mapFieldStringToEnum(in.propGetString(kOfxImageEffectPropFieldToRender, false));
    Clip* clip = nullptr;
    // Starts at the requested time, so an effect that sets only the clip passes on the same frame.
    // At time 10, setting just clip answers frame 10; also setting time to 9 answers frame 9 of
    // that clip.
    double time = args.time;
    // isIdentity has to run first because it fills clip. A true result without a clip names no
    // source, so it is answered like a false one and the host renders as usual.
    if (!effect.isIdentity(args, clip, time) || !clip) return kOfxStatReplyDefault;
    out.propSetString(kOfxPropName, clip->name());
    out.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
}

OfxStatus framesNeeded(ImageEffect& effect, const PropertySet& in, PropertySet& out)
{
    FramesNeededArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    FramesNeededSetter setter;
    effect.getFramesNeeded(args, setter);
    // An effect that sets no ranges leaves the choice of frames to the host's default.
    if (setter.ranges().empty()) return kOfxStatReplyDefault;
    for (const auto& clip : setter.ranges()) {
        // The host has one property per clip, with the clip's name as the suffix: a clip called
        // Source gives OfxImageClipPropFrameRange_Source.
        const std::string property = "OfxImageClipPropFrameRange_" + clip.first;
        // Runs on across all ranges of the clip, which are stored flat as min, max pairs: 1..3 and
        // 7..7 become 1, 3, 7, 7 at indexes 0 to 3. It restarts at 0 for the next clip.
        int idx = 0;
        for (const OfxRangeD& range : clip.second) {
            out.propSetDouble(property.c_str(), range.min, idx++);
            out.propSetDouble(property.c_str(), range.max, idx++);
        }
    }
    return kOfxStatOK;
}

OfxStatus regionOfDefinition(ImageEffect& effect, const PropertySet& in, PropertySet& out)
{
    RegionOfDefinitionArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    OfxRectD rod{0.0, 0.0, 0.0, 0.0};
    // On false the rectangle is dropped, even if the effect wrote to it, and the host works out
    // its own region.
    if (!effect.getRegionOfDefinition(args, rod)) return kOfxStatReplyDefault;
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.x1, 0);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.y1, 1);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.x2, 2);
    out.propSetDouble(kOfxImageEffectPropRegionOfDefinition, rod.y2, 3);
    return kOfxStatOK;
}

OfxStatus regionsOfInterest(ImageEffect& effect, const PropertySet& in, PropertySet& out)
{
    RegionsOfInterestArguments args;
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    args.regionOfInterest = readRectD(in, kOfxImageEffectPropRegionOfInterest);
    RegionOfInterestSetter setter;
    effect.getRegionsOfInterest(args, setter);
    // With no region set, the host applies its default to every clip. When some are set, just
    // those clips get a property below and the others are left as they were.
    if (setter.regions().empty()) return kOfxStatReplyDefault;
    for (const auto& clip : setter.regions()) {
        const std::string property = "OfxImageClipPropRoI_" + clip.first;
        out.propSetDouble(property.c_str(), clip.second.x1, 0);
        out.propSetDouble(property.c_str(), clip.second.y1, 1);
        out.propSetDouble(property.c_str(), clip.second.x2, 2);
        out.propSetDouble(property.c_str(), clip.second.y2, 3);
    }
    return kOfxStatOK;
}

// Takes the raw handle because the setter writes to outArgs while the effect calls it.
// didSomething then tells whether there is an answer or the host should keep its defaults.
OfxStatus clipPreferences(ImageEffect& effect, OfxPropertySetHandle outArgs)
{
    ClipPreferencesSetter setter(outArgs);
    effect.getClipPreferences(setter);
    return setter.didSomething() ? kOfxStatOK : kOfxStatReplyDefault;
}

OfxStatus timeDomain(ImageEffect& effect, PropertySet& out)
{
    OfxRangeD range{0.0, 0.0};
    // The zero range is only a starting value; it is not sent unless the effect returns true.
    if (!effect.getTimeDomain(range)) return kOfxStatReplyDefault;
    out.propSetDouble(kOfxImageEffectPropFrameRange, range.min, 0);
    out.propSetDouble(kOfxImageEffectPropFrameRange, range.max, 1);
    return kOfxStatOK;
}

OfxStatus instanceChanged(ImageEffect& effect, const PropertySet& in)
{
    InstanceChangedArgs args;
    args.reason = mapInstanceChangedReasonStringToEnum(in.propGetString(kOfxPropChangeReason));
    args.time = in.propGetDouble(kOfxPropTime);
    args.renderScale = readPointD(in, kOfxImageEffectPropRenderScale, OfxPointD{1.0, 1.0});
    const std::string type = in.propGetString(kOfxPropType);
    const std::string name = in.propGetString(kOfxPropName);
    // Parameters and clips can share a name, so the type decides which callback receives it. A
    // change to any other kind of object gets the default reply.
    if (type == kOfxTypeParameter)
        effect.changedParam(args, name);
    else if (type == kOfxTypeClip)
        effect.changedClip(args, name);
    else
        return kOfxStatReplyDefault;
    return kOfxStatOK;
}

OfxStatus outputColourspace(ImageEffect& effect, const PropertySet& in, PropertySet& out)
{
    std::vector<std::string> preferred;
    // If the host sends no list, the loop does not run and the effect is asked with an empty
    // vector, so getOutputColourspace has to cope with one.
    const int n = in.propGetDimension(kPreferredColourspaces, false);
    for (int i = 0; i < n; ++i) preferred.push_back(in.propGetString(kPreferredColourspaces, i));
    std::string colourspace;
    if (!effect.getOutputColourspace(preferred, colourspace)) return kOfxStatReplyDefault;
    out.propSetString(kClipColourspace, colourspace);
    return kOfxStatOK;
}

// Handles the actions that need a living instance, by comparing the action with each name in turn.
// Results go into out; an action without a result just reports OK once the effect's method
// returns.
OfxStatus instanceAction(const char* action, OfxImageEffectHandle handle, ImageEffect& effect,
                         OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs)
{
    PropertySet in(inArgs);
    PropertySet out(outArgs);
    // Returns at once because effect refers to a deleted object afterwards; nothing may use it
    // after this call.
    if (is(action, kOfxActionDestroyInstance)) return destroyInstance(handle, &effect);
    if (is(action, kOfxImageEffectActionRender)) {
        effect.render(renderArguments(in));
        return kOfxStatOK;
    }
    if (is(action, kOfxImageEffectActionIsIdentity)) return isIdentity(effect, in, out);
    if (is(action, kOfxImageEffectActionGetFramesNeeded)) return framesNeeded(effect, in, out);
    if (is(action, kOfxImageEffectActionGetRegionOfDefinition)) return regionOfDefinition(effect, in, out);
    if (is(action, kOfxImageEffectActionGetRegionsOfInterest)) return regionsOfInterest(effect, in, out);
    if (is(action, kOfxImageEffectActionGetClipPreferences)) return clipPreferences(effect, outArgs);
    if (is(action, kOfxImageEffectActionGetTimeDomain)) return timeDomain(effect, out);
    if (is(action, kOfxActionInstanceChanged)) return instanceChanged(effect, in);
    if (is(action, kOfxActionBeginInstanceChanged)) {
        effect.beginChanged(mapInstanceChangedReasonStringToEnum(in.propGetString(kOfxPropChangeReason)));
        return kOfxStatOK;
    }
    if (is(action, kOfxActionEndInstanceChanged)) {
        effect.endChanged(mapInstanceChangedReasonStringToEnum(in.propGetString(kOfxPropChangeReason)));
        return kOfxStatOK;
    }
    if (is(action, kOfxImageEffectActionBeginSequenceRender)) {
        // The template argument has to be named, since it appears only in the return type and
        // cannot be deduced.
        effect.beginSequenceRender(sequenceArguments<BeginSequenceRenderArguments>(in));
        return kOfxStatOK;
    }
    if (is(action, kOfxImageEffectActionEndSequenceRender)) {
        effect.endSequenceRender(sequenceArguments<EndSequenceRenderArguments>(in));
        return kOfxStatOK;
    }
    if (is(action, kOfxActionPurgeCaches)) {
        effect.purgeCaches();
        return kOfxStatOK;
    }
    if (is(action, kOfxActionSyncPrivateData)) {
        effect.syncPrivateData();
        return kOfxStatOK;
    }
    if (is(action, kOfxActionBeginInstanceEdit)) {
        effect.beginEdit();
        return kOfxStatOK;
    }
    if (is(action, kOfxActionEndInstanceEdit)) {
        effect.endEdit();
        return kOfxStatOK;
    }
    if (is(action, kOfxImageEffectActionGetOutputColourspace)) return outputColourspace(effect, in, out);
    // An action not listed above gets the default reply rather than an error, so the host carries
    // on with its own behaviour.
    return kOfxStatReplyDefault;
}

// The order of the steps matters: load and unload come before the suite check, because load is
// what obtains the suites, and describe and create come before the instance lookup, because no
// instance exists yet.
OfxStatus dispatch(const char* action, const void* rawHandle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                   PluginFactory* factory)
{
    // Has to precede the first is() call, which would pass a null action to strcmp.
    if (!action || !factory) return kOfxStatFailed;
    // The entry point receives a const pointer while the suites take a non-const handle, hence the
    // const_cast.
    OfxImageEffectHandle handle = static_cast<OfxImageEffectHandle>(const_cast<void*>(rawHandle));

    if (is(action, kOfxActionLoad)) {
        // The suites are fetched first so that the factory's own load can already use them.
        Private::loadAction();
        try {
            factory->load();
        } catch (...) {
            // Undoes loadAction, so a load that fails in the factory does not stay half done; the
            // exception then goes on to become the status.
            Private::unloadAction();
            throw;
        }
        return kOfxStatOK;
    }
    if (is(action, kOfxActionUnload)) {
        // The reverse of loading: the factory cleans up while the suites are still there.
        factory->unload();
        Private::unloadAction();
        return kOfxStatOK;
    }
    // Everything below needs the suites of a successful load.
    if (!Private::gEffectSuite || !Private::gPropSuite || !Private::gParamSuite) return kOfxStatErrMissingHostFeature;
    if (!handle) return kOfxStatErrBadHandle;
    if (is(action, kOfxActionDescribe)) return describe(handle, *factory);
    if (is(action, kOfxImageEffectActionDescribeInContext))
        return describeInContext(handle, PropertySet(inArgs), *factory);
    if (is(action, kOfxActionCreateInstance)) return createInstance(handle, *factory);

    // Finds the pointer that createInstance stored. It is null before creation and after
    // destruction, and the action is then refused as a bad handle.
    ImageEffect* effect = Private::retrieveImageEffectPointer(handle);
    if (!effect) return kOfxStatErrBadHandle;
    return instanceAction(action, handle, *effect, inArgs, outArgs);
}

}  // namespace

namespace Private {

// Because of noexcept, an exception escaping from here would end the process, so the whole
// dispatch runs inside statusOf, which turns it into a status code.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                    PluginFactory* factory) noexcept
{
    return statusOf([&] { return dispatch(action, handle, inArgs, outArgs, factory); });
}

}  // namespace Private

}  // namespace OFX
