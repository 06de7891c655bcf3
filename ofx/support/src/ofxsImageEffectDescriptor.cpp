// Effect and clip descriptors: what describe and describe-in-context declare to the host.

#include <memory>

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Declares an effect and its clips to the host by writing properties while the effect is being
// described. ImageEffectDescriptor wraps the effect's own property set, obtains its parameter set
// on construction, and creates one ClipDescriptor per clip name, which it keeps and owns. Each
// ClipDescriptor then writes to the property set the host returned for that clip. Most switches
// are stored as the integers 1 and 0, but the render support properties take the strings this
// helper returns. Properties that a host may not know are written with a final false argument, so
// their absence does not stop the description.
const char* boolString(bool v) { return v ? "true" : "false"; }

}  // namespace

// ---------------------------------------------------------------------------------------------

ClipDescriptor::ClipDescriptor(const std::string& name, OfxPropertySetHandle props) : _clipName(name), _clipProps(props)
{
}

void ClipDescriptor::setLabel(const std::string& label) { _clipProps.propSetString(kOfxPropLabel, label); }

// Writes all three forms of the label, whereas setLabel writes the plain one and leaves the short
// and long ones as they are.
void ClipDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel)
{
    _clipProps.propSetString(kOfxPropLabel, label);
    _clipProps.propSetString(kOfxPropShortLabel, shortLabel);
    _clipProps.propSetString(kOfxPropLongLabel, longLabel);
}

void ClipDescriptor::setOptional(bool v) { _clipProps.propSetInt(kOfxImageClipPropOptional, v ? 1 : 0); }

void ClipDescriptor::setIsMask(bool v) { _clipProps.propSetInt(kOfxImageClipPropIsMask, v ? 1 : 0); }

// The explicit std::string selects the overload below, which does the actual write. That overload
// can also be called directly with a component name the enum does not cover.
void ClipDescriptor::addSupportedComponent(PixelComponentEnum v)
{
    addSupportedComponent(std::string(mapPixelComponentEnumToString(v)));
}

void ClipDescriptor::addSupportedComponent(const std::string& v)
{
    // Adds to the list and does not replace it, so a clip that takes several components needs one
    // call for each. Nothing here filters out a repeated value.
    _clipProps.propAppendString(kOfxImageEffectPropSupportedComponents, v);
}

// Applies to this clip alone; ImageEffectDescriptor has a setter that writes the same property on
// the effect. Neither call changes the other's property set.
void ClipDescriptor::setTemporalClipAccess(bool v)
{
    _clipProps.propSetInt(kOfxImageEffectPropTemporalClipAccess, v ? 1 : 0);
}

void ClipDescriptor::setSupportsTiles(bool v) { _clipProps.propSetInt(kOfxImageEffectPropSupportsTiles, v ? 1 : 0); }

void ClipDescriptor::setFieldExtraction(FieldExtractionEnum v)
{
    const char* s = v == eFieldExtractSingle    ? kOfxImageFieldSingle
                    : v == eFieldExtractDoubled ? kOfxImageFieldDoubled
                                                : kOfxImageFieldBoth;
    _clipProps.propSetString(kOfxImageClipPropFieldExtraction, s);
}

// ---------------------------------------------------------------------------------------------

ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : _effectHandle(handle), _effectProps(Private::fetchEffectProps(handle))
{
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(
        Private::require(Private::gEffectSuite, kOfxImageEffectSuite)->getParamSet(handle, &paramSet));
    setParamSetHandle(paramSet);
}

// Frees the clip descriptors, so pointers returned by defineClip are valid only as long as this
// object.
ImageEffectDescriptor::~ImageEffectDescriptor()
{
    for (auto& clip : _definedClips) delete clip.second;
}

void ImageEffectDescriptor::setLabel(const std::string& label) { _effectProps.propSetString(kOfxPropLabel, label); }

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel)
{
    _effectProps.propSetString(kOfxPropLabel, label);
    _effectProps.propSetString(kOfxPropShortLabel, shortLabel);
    _effectProps.propSetString(kOfxPropLongLabel, longLabel);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& group)
{
    _effectProps.propSetString(kOfxImageEffectPluginPropGrouping, group);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description)
{
    // Older hosts do not know the description; the effect still loads there.
    _effectProps.propSetString(kOfxPropPluginDescription, description, false);
}

// Call once for each context, since the values are appended. Supported bit depths work the same
// way.
void ImageEffectDescriptor::addSupportedContext(ContextEnum v)
{
    _effectProps.propAppendString(kOfxImageEffectPropSupportedContexts, mapContextEnumToString(v));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum v)
{
    _effectProps.propAppendString(kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToString(v));
}

void ImageEffectDescriptor::setSingleInstance(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPluginPropSingleInstance, v ? 1 : 0);
}

void ImageEffectDescriptor::setHostFrameThreading(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, v ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultiResolution, v ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsTiles(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPropSupportsTiles, v ? 1 : 0);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPropTemporalClipAccess, v ? 1 : 0);
}

void ImageEffectDescriptor::setRenderTwiceAlways(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, v ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultipleClipDepths(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultipleClipDepths, v ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, v ? 1 : 0);
}

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum v)
{
    // Only unsafe and instance safe are tested; everything else is declared fully safe, the
    // strongest promise to the host. A new enumerator therefore needs its own branch here.
    const char* s = v == eRenderUnsafe         ? kOfxImageEffectRenderUnsafe
                    : v == eRenderInstanceSafe ? kOfxImageEffectRenderInstanceSafe
                                               : kOfxImageEffectRenderFullySafe;
    _effectProps.propSetString(kOfxImageEffectPluginRenderThreadSafety, s);
}

void ImageEffectDescriptor::setSequentialRender(bool v)
{
    _effectProps.propSetInt(kOfxImageEffectInstancePropSequentialRender, v ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsCPURender(bool v)
{
    // The property holds a string, so an integer 1 or 0 would be the wrong type here. The final
    // false lets a host without this property go on loading the effect, and the other render
    // setters below do the same.
    _effectProps.propSetString(kOfxImageEffectPropCPURenderSupported, boolString(v), false);
}
void ImageEffectDescriptor::setSupportsOpenGLRender(bool v)
{
    _effectProps.propSetString(kOfxImageEffectPropOpenGLRenderSupported, boolString(v), false);
}

void ImageEffectDescriptor::setSupportsCudaRender(bool v)
{
    _effectProps.propSetString(kOfxImageEffectPropCudaRenderSupported, boolString(v), false);
}

// Stream support is a separate property from Cuda rendering, so setting one does not imply the
// other.
void ImageEffectDescriptor::setSupportsCudaStream(bool v)
{
    _effectProps.propSetString(kOfxImageEffectPropCudaStreamSupported, boolString(v), false);
}

void ImageEffectDescriptor::setSupportsMetalRender(bool v)
{
    _effectProps.propSetString(kOfxImageEffectPropMetalRenderSupported, boolString(v), false);
}

void ImageEffectDescriptor::setSupportsOpenCLRender(bool v)
{
    _effectProps.propSetString(kOfxImageEffectPropOpenCLRenderSupported, boolString(v), false);
}

// Takes ownership of desc, so the caller must not delete it. A later call with another descriptor,
// or with null, releases this one, but null does not clear overlay properties already written to
// the host.
void ImageEffectDescriptor::setOverlayInteractDescriptor(EffectOverlayDescriptor* desc)
{
    // Stored before any early return, so the descriptor is owned and freed even when the host has
    // no overlays.
    _overlayDescriptor.reset(desc);
    if (!desc || !getImageEffectHostDescription()->supportsOverlays) return;
    OfxPluginEntryPoint* entry = desc->getMainEntry();
    // With no entry point there is nothing for the host to call, so no overlay is declared.
    if (!entry) return;
    // The property set stores plain void pointers, and turning a function pointer into one takes a
    // reinterpret_cast.
    void* pointer = reinterpret_cast<void*>(entry);
    // The draw-suite property is newer than many hosts; the first one is standard everywhere.
    _effectProps.propSetPointer(kOfxImageEffectPluginPropOverlayInteractV2, pointer, false);
    _effectProps.propSetPointer(kOfxImageEffectPluginPropOverlayInteractV1, pointer);
}

// Defining the same name twice returns the first descriptor without a second host call, so
// properties set through either pointer land on the same clip. If the host refuses the clip, an
// exception carries its status and nothing is cached.
ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name)
{
    auto found = _definedClips.find(name);
    if (found != _definedClips.end()) return found->second;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status =
        Private::require(Private::gEffectSuite, kOfxImageEffectSuite)->clipDefine(_effectHandle, name.c_str(), &props);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host refused to define the clip " + name);
    // The unique_ptr covers the gap until the map holds the pointer; if the insertion throws, the
    // descriptor is freed and not leaked.
    auto clip = std::make_unique<ClipDescriptor>(name, props);
    _definedClips[name] = clip.get();
    return clip.release();
}

}  // namespace OFX
