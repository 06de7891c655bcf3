/*
 * Fills a PropertySet with the typed properties and starting values a plug-in finds on each kind
 * of OFX object: the host, effects, clips, parameters, images and interacts. The functions keep no
 * state of their own; everything goes into the set they are given, and a name they leave out is
 * one the plug-in cannot use. Effects, clips, parameters and interacts come in two stages, a
 * descriptor and then an instance that adds to it or changes it. The effect and parameter instance
 * stages overwrite the type string, so the descriptor's properties must already be in the set. The
 * host's own setters still work on what is declared read-only here.
 */
#include "host/PropertyTables.h"

#include <cfloat>
#include <climits>

#include "host/HostOptions.h"
#include "host/ParamTypes.h"
#include "host/PropertySet.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxParametricParam.h"

namespace kinova::host {

namespace {
constexpr bool ro = true;  // read-only for the plug-in
}

// Mixes fixed capabilities with the few that depend on the options: name, label, overlays,
// temporal access and the GPU block. The effect descriptor declares many of the same names, but
// there they hold the plug-in's answers and are mostly writable.
void declareHostDescription(PropertySet& s, const HostOptions& o)
{
    s.addString(kOfxPropType, 1, {kOfxTypeImageEffectHost}, ro);
    s.addString(kOfxPropName, 1, {o.name}, ro);
    s.addString(kOfxPropLabel, 1, {o.label}, ro);
    // With dimension 0 the default list sets the length, so this property starts with two values
    // and the version below with three. Adding an element to the list changes what the plug-in
    // gets as the dimension.
    s.addInt(kOfxPropAPIVersion, 0, {1, 4}, ro);
    s.addInt(kOfxPropVersion, 0, {1, 0, 0}, ro);
    s.addString(kOfxPropVersionLabel, 1, {"1.0.0"}, ro);
    s.addPointer(kOfxPropHostOSHandle, 1, {nullptr}, ro);
    s.addInt(kOfxImageEffectHostPropIsBackground, 1, {0}, ro);
    s.addInt(kOfxImageEffectPropSupportsOverlays, 1, {o.overlays ? 1 : 0}, ro);
    s.addInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1}, ro);
    s.addInt(kOfxImageEffectPropSupportsTiles, 1, {1}, ro);
    s.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {o.temporalClipAccess ? 1 : 0}, ro);
    s.addInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {1}, ro);
    s.addInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0}, ro);
    s.addInt(kOfxImageEffectPropSetableFrameRate, 1, {0}, ro);
    s.addInt(kOfxImageEffectPropSetableFielding, 1, {0}, ro);
    s.addInt(kOfxImageEffectInstancePropSequentialRender, 1, {1}, ro);
    s.addInt(kOfxImageEffectPropRenderQualityDraft, 1, {0}, ro);
    s.addString(kOfxImageEffectHostPropNativeOrigin, 1, {kOfxHostNativeOriginBottomLeft}, ro);
    s.addInt(kOfxParamHostPropSupportsCustomAnimation, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsStringAnimation, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsChoiceAnimation, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsBooleanAnimation, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsStrChoice, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsStrChoiceAnimation, 1, {1}, ro);
    s.addInt(kOfxParamHostPropSupportsCustomInteract, 1, {0}, ro);
    s.addInt(kOfxParamHostPropSupportsParametricAnimation, 1, {0}, ro);
    s.addInt(kOfxParamHostPropMaxParameters, 1, {-1}, ro);
    s.addInt(kOfxParamHostPropMaxPages, 1, {maximumPages}, ro);
    s.addInt(kOfxParamHostPropPageRowColumnCount, 2, {0, 0}, ro);
    s.addString(kOfxImageEffectPropSupportedComponents, 0,
                {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha}, ro);
    s.addString(kOfxImageEffectPropSupportedContexts, 0, {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral},
                ro);
    s.addString(kOfxImageEffectPropSupportedPixelDepths, 0, {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat},
                ro);
    // When the option is off these names are not declared at all, so a plug-in's query is refused
    // instead of answering "false". Only the Metal entry follows an option; the other GPU routes
    // are declared as "false" whatever the options say.
    if (o.gpuRenderProperties) {
        s.addString(kOfxImageEffectPropOpenGLRenderSupported, 1, {"false"}, ro);
        s.addString(kOfxImageEffectPropCudaRenderSupported, 1, {"false"}, ro);
        s.addString(kOfxImageEffectPropCudaStreamSupported, 1, {"false"}, ro);
        s.addString(kOfxImageEffectPropMetalRenderSupported, 1, {o.metal ? "true" : "false"}, ro);
        s.addString(kOfxImageEffectPropOpenCLRenderSupported, 1, {"false"}, ro);
        s.addString(kOfxImageEffectPropOpenCLSupported, 1, {"false"}, ro);
    }
    // Closes the whole set to the plug-in, on top of the flag on each property, so a property
    // added above without ro still cannot be written by it.
    s.setPluginReadOnly(true);
}

// Declares what a plug-in may fill in while describing itself. The type, file path and plug-in
// handle are read-only because they come from the host; the rest starts at a default that stands
// if the plug-in writes nothing.
void declareEffectDescriptor(PropertySet& s, const std::string& filePath, bool gpuRenderProperties)
{
    s.addString(kOfxPropType, 1, {kOfxTypeImageEffect}, ro);
    s.addString(kOfxPropLabel, 1, {""});
    s.addString(kOfxPropShortLabel, 1, {""});
    s.addString(kOfxPropLongLabel, 1, {""});
    s.addInt(kOfxPropVersion, 0, {});
    s.addString(kOfxPropVersionLabel, 1, {""});
    s.addString(kOfxPropPluginDescription, 1, {""});
    s.addString(kOfxPropIcon, 2, {"", ""});
    s.addString(kOfxPluginPropFilePath, 1, {filePath}, ro);
    s.addPointer(kOfxImageEffectPropPluginHandle, 1, {nullptr}, ro);
    // Starts empty with a variable dimension, so the plug-in states its contexts itself. The pixel
    // depths below work the same way, and an empty list there means that nothing has been declared
    // yet.
    s.addString(kOfxImageEffectPropSupportedContexts, 0, {});
    s.addString(kOfxImageEffectPluginPropGrouping, 1, {""});
    s.addInt(kOfxImageEffectPluginPropSingleInstance, 1, {0});
    s.addString(kOfxImageEffectPluginRenderThreadSafety, 1, {kOfxImageEffectRenderInstanceSafe});
    s.addInt(kOfxImageEffectPluginPropHostFrameThreading, 1, {1});
    s.addInt(kOfxImageEffectPropSupportsMultiResolution, 1, {1});
    s.addInt(kOfxImageEffectPropSupportsTiles, 1, {1});
    s.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
    s.addString(kOfxImageEffectPropSupportedPixelDepths, 0, {});
    s.addInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1, {1});
    s.addInt(kOfxImageEffectPropSupportsMultipleClipDepths, 1, {0});
    s.addInt(kOfxImageEffectPropSupportsMultipleClipPARs, 1, {0});
    s.addString(kOfxImageEffectPropClipPreferencesSlaveParam, 0, {});
    s.addInt(kOfxImageEffectInstancePropSequentialRender, 1, {0});
    // Null until the plug-in stores an entry point. Both versions are declared, so a plug-in can
    // set either one without being refused.
    s.addPointer(kOfxImageEffectPluginPropOverlayInteractV1, 1, {nullptr});
    s.addPointer(kOfxImageEffectPluginPropOverlayInteractV2, 1, {nullptr});
    // Should follow the same choice as the host description's GPU block, so that a plug-in which
    // finds those names on the host can also write them here. CPU support appears only on this
    // side and starts as "true".
    if (gpuRenderProperties) {
        s.addString(kOfxImageEffectPropCPURenderSupported, 1, {"true"});
        s.addString(kOfxImageEffectPropOpenGLRenderSupported, 1, {"false"});
        s.addString(kOfxOpenGLPropPixelDepth, 0, {});
        s.addString(kOfxImageEffectPropCudaRenderSupported, 1, {"false"});
        s.addString(kOfxImageEffectPropCudaStreamSupported, 1, {"false"});
        s.addString(kOfxImageEffectPropMetalRenderSupported, 1, {"false"});
        s.addString(kOfxImageEffectPropOpenCLRenderSupported, 1, {"false"});
        s.addString(kOfxImageEffectPropOpenCLSupported, 1, {"false"});
    }
    // 1.5: hidden from a host's browser in favour of another version of the same identifier.
    s.addInt(kOfxImageEffectPluginPropObsolete, 1, {0});
    // 1.5.1: "true" when the effect can render without its spatial effects, on the host's ask.
    s.addString(kOfxImageEffectPropNoSpatialAwareness, 1, {"false"});
}

// Adds the per-instance properties to a set that already holds the descriptor's. None of the names
// added here occurs in the descriptor, so the plug-in's described values stay as they are. Only
// the instance data pointer is writable by the plug-in.
void declareEffectInstance(PropertySet& s, const std::string& context)
{
    s.addString(kOfxImageEffectPropContext, 1, {context}, ro);
    s.addPointer(kOfxPropInstanceData, 1, {nullptr});
    s.addInt(kOfxPropIsInteractive, 1, {0}, ro);
    s.addDouble(kOfxImageEffectPropProjectSize, 2, {1920, 1080}, ro);
    s.addDouble(kOfxImageEffectPropProjectOffset, 2, {0, 0}, ro);
    s.addDouble(kOfxImageEffectPropProjectExtent, 2, {1920, 1080}, ro);
    s.addDouble(kOfxImageEffectPropProjectPixelAspectRatio, 1, {1}, ro);
    // The default duration matches the default clip range: frames 0 to 71 inclusive are 71 - 0 + 1
    // = 72 frames, or three seconds at 24 frames per second. Change these defaults together with
    // those in declareClipInstance.
    s.addDouble(kOfxImageEffectInstancePropEffectDuration, 1, {72}, ro);
    s.addDouble(kOfxImageEffectPropFrameRate, 1, {24}, ro);
    // Replaces the descriptor's type string, and comes through the host setter because the
    // property is read-only for the plug-in. The setter throws HostError if the property is
    // missing, so on a set without the descriptor's properties this call fails after the additions
    // above have been made.
    s.setString(kOfxPropType, kOfxTypeImageEffectInstance);
}

// The clip name seeds all three labels, so a plug-in that sets none still has something to show.
// The labels may be changed, while the name stays read-only because it identifies the clip.
void declareClipDescriptor(PropertySet& s, const std::string& name)
{
    s.addString(kOfxPropType, 1, {kOfxTypeClip}, ro);
    s.addString(kOfxPropName, 1, {name}, ro);
    s.addString(kOfxPropLabel, 1, {name});
    s.addString(kOfxPropShortLabel, 1, {name});
    s.addString(kOfxPropLongLabel, 1, {name});
    s.addString(kOfxImageEffectPropSupportedComponents, 0, {});
    s.addInt(kOfxImageEffectPropTemporalClipAccess, 1, {0});
    s.addInt(kOfxImageClipPropOptional, 1, {0});
    s.addString(kOfxImageClipPropFieldExtraction, 1, {kOfxImageFieldDoubled});
    s.addInt(kOfxImageClipPropIsMask, 1, {0});
    s.addInt(kOfxImageEffectPropSupportsTiles, 1, {1});
}

// Every property here is read-only for the plug-in, since it describes what is connected and not
// what the plug-in asks for. The type string is left alone, so a set that began as a clip
// descriptor keeps kOfxTypeClip.
void declareClipInstance(PropertySet& s)
{
    // Depth, components, premultiplication and pixel aspect start with the same values as in
    // declareImage, so a clip and an image with untouched defaults agree.
    s.addString(kOfxImageEffectPropPixelDepth, 1, {kOfxBitDepthFloat}, ro);
    s.addString(kOfxImageEffectPropComponents, 1, {kOfxImageComponentRGBA}, ro);
    s.addString(kOfxImageClipPropUnmappedPixelDepth, 1, {kOfxBitDepthFloat}, ro);
    s.addString(kOfxImageClipPropUnmappedComponents, 1, {kOfxImageComponentRGBA}, ro);
    s.addString(kOfxImageEffectPropPreMultiplication, 1, {kOfxImagePreMultiplied}, ro);
    s.addDouble(kOfxImagePropPixelAspectRatio, 1, {1}, ro);
    s.addDouble(kOfxImageEffectPropFrameRate, 1, {24}, ro);
    s.addDouble(kOfxImageEffectPropFrameRange, 2, {0, 71}, ro);
    s.addString(kOfxImageClipPropFieldOrder, 1, {kOfxImageFieldNone}, ro);
    s.addInt(kOfxImageClipPropConnected, 1, {1}, ro);
    s.addDouble(kOfxImageEffectPropUnmappedFrameRange, 2, {0, 71}, ro);
    s.addDouble(kOfxImageEffectPropUnmappedFrameRate, 1, {24}, ro);
    s.addInt(kOfxImageClipPropContinuousSamples, 1, {0}, ro);
    s.addInt(kOfxImageEffectFrameVarying, 1, {0}, ro);
}

void declareParamSet(PropertySet& s)
{
    // The variable dimension lets the plug-in list as many pages as it defines; the order starts
    // empty.
    s.addString(kOfxPluginPropParamPageOrder, 0, {});
    s.addInt(kOfxPropParamSetNeedsSyncing, 1, {0});
}

namespace {

// Gives each component its own hard and display limits, all wide open. Every kind other than
// Double takes the integer branch, so call this only for Double and Int parameters.
void declareNumericRange(PropertySet& s, const ParamTypeInfo& t)
{
    const int n = t.components;
    if (t.kind == ValueKind::Double) {
        // The lower limit is -DBL_MAX because DBL_MIN is the smallest positive normal double and
        // would shut out zero and negative values. The parentheses matter too: with braces, n and
        // the limit would become two list elements instead of n copies.
        s.addDouble(kOfxParamPropMin, n, std::vector<double>(n, -DBL_MAX));
        s.addDouble(kOfxParamPropMax, n, std::vector<double>(n, DBL_MAX));
        s.addDouble(kOfxParamPropDisplayMin, n, std::vector<double>(n, -DBL_MAX));
        s.addDouble(kOfxParamPropDisplayMax, n, std::vector<double>(n, DBL_MAX));
    } else {
        s.addInt(kOfxParamPropMin, n, std::vector<int>(n, INT_MIN));
        s.addInt(kOfxParamPropMax, n, std::vector<int>(n, INT_MAX));
        s.addInt(kOfxParamPropDisplayMin, n, std::vector<int>(n, INT_MIN));
        s.addInt(kOfxParamPropDisplayMax, n, std::vector<int>(n, INT_MAX));
    }
}

}  // namespace

// Builds the set in layers: properties common to all types, then those shared by parameters with a
// control, then those of one kind. Simpler kinds return as soon as their layer is complete, so a
// declaration's position decides which types receive it. Returns false for an unknown type before
// touching the set.
bool declareParamDescriptor(PropertySet& s, const std::string& type, const std::string& name)
{
    const ParamTypeInfo* t = paramTypeInfo(type);
    if (!t) return false;
    s.addString(kOfxPropType, 1, {kOfxTypeParameter}, ro);
    s.addString(kOfxPropName, 1, {name}, ro);
    s.addString(kOfxParamPropType, 1, {type}, ro);
    s.addString(kOfxPropLabel, 1, {name});
    s.addString(kOfxPropShortLabel, 1, {name});
    s.addString(kOfxPropLongLabel, 1, {name});
    s.addString(kOfxPropIcon, 2, {"", ""});
    s.addString(kOfxParamPropScriptName, 1, {name});
    s.addString(kOfxParamPropHint, 1, {""});
    s.addInt(kOfxParamPropSecret, 1, {0});
    s.addInt(kOfxParamPropEnabled, 1, {1});
    s.addString(kOfxParamPropParent, 1, {""});
    s.addPointer(kOfxParamPropDataPtr, 1, {nullptr});
    // Pages and groups only organise other parameters, so they leave here without a default value,
    // animation or undo properties.
    if (t->kind == ValueKind::Page) {
        s.addString(kOfxParamPropPageChild, 0, {});
        return true;
    }
    if (t->kind == ValueKind::Group) {
        s.addInt(kOfxParamPropGroupOpen, 1, {1});
        return true;
    }
    s.addPointer(kOfxParamPropInteractV1, 1, {nullptr});
    s.addDouble(kOfxParamPropInteractSize, 2, {0, 0});
    s.addDouble(kOfxParamPropInteractSizeAspect, 1, {1});
    s.addInt(kOfxParamPropInteractMinimumSize, 2, {10, 10});
    s.addInt(kOfxParamPropInteractPreferedSize, 2, {10, 10});
    s.addInt(kOfxParamPropEvaluateOnChange, 1, {1});
    s.addInt(kOfxParamPropPersistant, 1, {1});
    s.addInt(kOfxParamPropCanUndo, 1, {1});
    s.addString(kOfxParamPropCacheInvalidation, 1, {kOfxParamInvalidateValueChange});
    s.addInt(kOfxParamPropPluginMayWrite, 1, {0});
    if (t->kind == ValueKind::None) return true;  // push button
    // Bytes and parametric parameters return before the shared animation block further down, so
    // each declares its own three animation properties. A new shared property placed below has to
    // be repeated in both branches if they need it.
    if (t->kind == ValueKind::Bytes) {
        s.addPointer(kOfxParamPropDefault, 1, {nullptr});
        s.addInt(kOfxParamPropAnimates, 1, {0});
        s.addInt(kOfxParamPropIsAnimating, 1, {0}, ro);
        s.addInt(kOfxParamPropIsAutoKeying, 1, {0}, ro);
        return true;
    }
    if (t->kind == ValueKind::Parametric) {
        // The host keeps the curves as they are at every time: it does not animate them.
        s.addInt(kOfxParamPropAnimates, 1, {0});
        s.addInt(kOfxParamPropIsAnimating, 1, {0}, ro);
        s.addInt(kOfxParamPropIsAutoKeying, 1, {0}, ro);
        // The plug-in may raise the number of curves after this point, so the colours and
        // dimension labels below have a variable dimension instead of one fixed to the initial
        // single curve.
        s.addInt(kOfxParamPropParametricDimension, 1, {1});
        s.addDouble(kOfxParamPropParametricUIColour, 0, {});
        s.addPointer(kOfxParamPropParametricInteractBackground, 1, {nullptr});
        s.addDouble(kOfxParamPropParametricRange, 2, {0, 1});
        s.addString(kOfxParamPropDimensionLabel, 0, {});
        return true;
    }

    // The standard's defaults: numbers and colours animate; booleans, choices, strings and
    // custom parameters may (this host supports it) but do not unless the plug-in says so.
    const bool numeric = t->kind == ValueKind::Double || t->kind == ValueKind::Int;
    s.addInt(kOfxParamPropAnimates, 1, {numeric ? 1 : 0});
    s.addInt(kOfxParamPropIsAnimating, 1, {0}, ro);
    s.addInt(kOfxParamPropIsAutoKeying, 1, {0}, ro);
    // The component count sets the dimension of the default, the limits and the labels together,
    // so the plug-in sees one entry per component in each of them.
    const int n = t->components;
    switch (t->kind) {
    case ValueKind::Double:
        s.addDouble(kOfxParamPropDefault, n, std::vector<double>(n, 0.0));
        declareNumericRange(s, *t);
        s.addDouble(kOfxParamPropIncrement, 1, {1});
        s.addInt(kOfxParamPropDigits, 1, {2});
        // RGB and RGBA parameters are of kind Double too, but a colour has no spatial meaning, so
        // the double type, coordinate system and overlay handle properties are left out for them.
        if (type != kOfxParamTypeRGB && type != kOfxParamTypeRGBA) {
            s.addString(kOfxParamPropDoubleType, 1, {kOfxParamDoubleTypePlain});
            s.addString(kOfxParamPropDefaultCoordinateSystem, 1, {kOfxParamCoordinatesCanonical});
            s.addInt(kOfxParamPropHasHostOverlayHandle, 1, {0}, ro);
            s.addInt(kOfxParamPropUseHostOverlayHandle, 1, {0});
        }
        // Only a one-component value can be read as a time, so a two-component double does not get
        // this property.
        if (n == 1) s.addInt(kOfxParamPropShowTimeMarker, 1, {0});
        break;
    case ValueKind::Int:
        s.addInt(kOfxParamPropDefault, n, std::vector<int>(n, 0));
        declareNumericRange(s, *t);
        break;
    case ValueKind::Bool: s.addInt(kOfxParamPropDefault, 1, {0}); break;
    // The default of a Choice is an integer index into the options, while that of a StrChoice is a
    // string, with a separate enum list beside the option labels. Option lists start empty and
    // grow as the plug-in adds entries.
    case ValueKind::Choice:
        s.addInt(kOfxParamPropDefault, 1, {0});
        s.addString(kOfxParamPropChoiceOption, 0, {});
        s.addInt(kOfxParamPropChoiceOrder, 0, {});
        break;
    case ValueKind::StrChoice:
        s.addString(kOfxParamPropDefault, 1, {""});
        s.addString(kOfxParamPropChoiceOption, 0, {});
        s.addString(kOfxParamPropChoiceEnum, 0, {});
        s.addInt(kOfxParamPropChoiceOrder, 0, {});
        break;
    case ValueKind::String:
        s.addString(kOfxParamPropDefault, 1, {""});
        s.addString(kOfxParamPropStringMode, 1, {kOfxParamStringIsSingleLine});
        s.addInt(kOfxParamPropStringFilePathExists, 1, {1});
        break;
    case ValueKind::Custom:
        s.addString(kOfxParamPropDefault, 1, {""});
        s.addPointer(kOfxParamPropCustomInterpCallbackV1, 1, {nullptr});
        break;
    // Page, Group, None, Bytes and Parametric have already returned and do not get this far.
    default: break;
    }
    // Labels each component by position: RGB with n = 3 gives "r", "g", "b", and a two-component
    // type gives "x", "y". Since xyz holds three names and rgba four, a type that is not a colour
    // must have at most three components. The plug-in may change the labels but not their number.
    if (n >= 2) {
        static const char* const xyz[] = {"x", "y", "z"};
        static const char* const rgba[] = {"r", "g", "b", "a"};
        const bool colour = type == kOfxParamTypeRGB || type == kOfxParamTypeRGBA;
        std::vector<std::string> labels;
        for (int i = 0; i < n; ++i) labels.push_back(colour ? rgba[i] : xyz[i]);
        s.addString(kOfxParamPropDimensionLabel, n, labels);
    }
    return true;
}

// Changes only the type string, so the set must already hold a parameter descriptor's properties;
// without the type property the setter throws HostError.
void declareParamInstance(PropertySet& s) { s.setString(kOfxPropType, kOfxTypeParameterInstance); }

// No property is marked read-only on its own here; the call at the end closes the whole set to the
// plug-in, so that call must stay. The host can still write the real values.
void declareImage(PropertySet& s)
{
    s.addString(kOfxPropType, 1, {kOfxTypeImage});
    s.addString(kOfxImageEffectPropPixelDepth, 1, {kOfxBitDepthFloat});
    s.addString(kOfxImageEffectPropComponents, 1, {kOfxImageComponentRGBA});
    s.addString(kOfxImageEffectPropPreMultiplication, 1, {kOfxImagePreMultiplied});
    s.addDouble(kOfxImageEffectPropRenderScale, 2, {1, 1});
    s.addDouble(kOfxImagePropPixelAspectRatio, 1, {1});
    // The null pointer, empty bounds and zero row bytes describe an image without pixels. They
    // belong together: the host has to set all three before a plug-in can address a pixel.
    s.addPointer(kOfxImagePropData, 1, {nullptr});
    s.addInt(kOfxImagePropBounds, 4, {0, 0, 0, 0});
    s.addInt(kOfxImagePropRegionOfDefinition, 4, {0, 0, 0, 0});
    s.addInt(kOfxImagePropRowBytes, 1, {0});
    s.addString(kOfxImagePropField, 1, {kOfxImageFieldNone});
    s.addString(kOfxImagePropUniqueIdentifier, 1, {""});
    s.setPluginReadOnly(true);
}

// Both values are fixed facts about the drawing surface, eight bits per component with alpha,
// which the plug-in can read but not choose.
void declareInteractDescriptor(PropertySet& s)
{
    s.addInt(kOfxInteractPropHasAlpha, 1, {1}, ro);
    s.addInt(kOfxInteractPropBitDepth, 1, {8}, ro);
}

// The plug-in can write only its instance data and the list of parameters the interact follows;
// the effect handle, scale, colours and viewport come from the host.
void declareInteractInstance(PropertySet& s)
{
    s.addPointer(kOfxPropEffectInstance, 1, {nullptr}, ro);
    s.addPointer(kOfxPropInstanceData, 1, {nullptr});
    s.addDouble(kOfxInteractPropPixelScale, 2, {1, 1}, ro);
    s.addDouble(kOfxInteractPropBackgroundColour, 3, {0, 0, 0}, ro);
    s.addDouble(kOfxInteractPropSuggestedColour, 3, {1, 1, 1}, ro);
    s.addInt(kOfxInteractPropViewportSize, 2, {1920, 1080}, ro);
    s.addString(kOfxInteractPropSlaveToParam, 0, {});
}

}  // namespace kinova::host
