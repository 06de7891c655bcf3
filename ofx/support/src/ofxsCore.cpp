// Exceptions, status names and the string forms of the support layer's enums.

#include "ofxsCore.h"

#include "ofxsParam.h"

namespace OFX {

namespace Exception {

// Turns suite status codes into exceptions and readable names, and translates between the support
// layer's enums and the strings OFX uses for them. Each enum has one table of pairs, searched by
// enumToString in one direction and stringToEnum in the other, so a new value needs one new row to
// work both ways. A lookup without a match does not fail but yields the fallback chosen in the map
// function, which is why callers have to know those fallbacks.
Suite::Suite(OfxStatus status, const std::string& message) : _status(status)
{
    // The status name is kept in the text in both cases. With kOfxStatErrBadHandle, an empty
    // message gives "OFX suite error kOfxStatErrBadHandle", while "cannot lock" gives "cannot lock
    // (kOfxStatErrBadHandle)".
    _what = message.empty() ? std::string("OFX suite error ") + mapStatusToString(status)
                            : message + " (" + mapStatusToString(status) + ")";
}

}  // namespace Exception

void throwSuiteStatusException(OfxStatus status)
{
    switch (status) {
    case kOfxStatOK:
    case kOfxStatReplyYes:
    case kOfxStatReplyNo:
    case kOfxStatReplyDefault: return;
    default: throw Exception::Suite(status);
    }
}

void throwHostMissingSuiteException(const std::string& suiteName)
{
    throw Exception::HostInadequate("the host does not offer the suite " + suiteName);
}

// Returns string literals, so the pointer stays valid for good and must not be freed. It is never
// null, which lets the Suite constructor append it directly.
const char* mapStatusToString(OfxStatus status)
{
    switch (status) {
    case kOfxStatOK: return "kOfxStatOK";
    case kOfxStatFailed: return "kOfxStatFailed";
    case kOfxStatErrFatal: return "kOfxStatErrFatal";
    case kOfxStatErrUnknown: return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature: return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported: return "kOfxStatErrUnsupported";
    case kOfxStatErrExists: return "kOfxStatErrExists";
    case kOfxStatErrFormat: return "kOfxStatErrFormat";
    case kOfxStatErrMemory: return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle: return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex: return "kOfxStatErrBadIndex";
    case kOfxStatErrValue: return "kOfxStatErrValue";
    case kOfxStatReplyYes: return "kOfxStatReplyYes";
    case kOfxStatReplyNo: return "kOfxStatReplyNo";
    case kOfxStatReplyDefault: return "kOfxStatReplyDefault";
    case kOfxStatErrImageFormat: return "kOfxStatErrImageFormat";
    case kOfxStatGPUOutOfMemory: return "kOfxStatGPUOutOfMemory";
    case kOfxStatGPURenderFailed: return "kOfxStatGPURenderFailed";
    default: return "unknown OFX status";
    }
}

namespace {

// N is deduced from the array, so rows can be added without keeping a count. The search is linear
// and the first matching row wins.
template <class E, std::size_t N>
const char* enumToString(const std::pair<E, const char*> (&table)[N], E value, const char* fallback)
{
    for (const auto& row : table)
        if (row.first == value) return row.second;
    return fallback;
}

template <class E, std::size_t N>
E stringToEnum(const std::pair<E, const char*> (&table)[N], const std::string& text, E fallback)
{
    // Compares contents, not pointers, because text is a std::string; case and spelling must match
    // exactly.
    for (const auto& row : table)
        if (text == row.second) return row.first;
    return fallback;
}

const std::pair<ContextEnum, const char*> kContexts[] = {
    {eContextGenerator, kOfxImageEffectContextGenerator},   {eContextFilter, kOfxImageEffectContextFilter},
    {eContextTransition, kOfxImageEffectContextTransition}, {eContextPaint, kOfxImageEffectContextPaint},
    {eContextGeneral, kOfxImageEffectContextGeneral},       {eContextRetimer, kOfxImageEffectContextRetimer},
    {eContextReader, kOfxImageEffectContextReader},         {eContextWriter, kOfxImageEffectContextWriter},
};

const std::pair<BitDepthEnum, const char*> kDepths[] = {
    {eBitDepthNone, kOfxBitDepthNone}, {eBitDepthUByte, kOfxBitDepthByte},  {eBitDepthUShort, kOfxBitDepthShort},
    {eBitDepthHalf, kOfxBitDepthHalf}, {eBitDepthFloat, kOfxBitDepthFloat},
};

const std::pair<PixelComponentEnum, const char*> kComponents[] = {
    {ePixelComponentNone, kOfxImageComponentNone},
    {ePixelComponentRGBA, kOfxImageComponentRGBA},
    {ePixelComponentRGB, kOfxImageComponentRGB},
    {ePixelComponentAlpha, kOfxImageComponentAlpha},
};

const std::pair<PreMultiplicationEnum, const char*> kPremults[] = {
    {eImageOpaque, kOfxImageOpaque},
    {eImagePreMultiplied, kOfxImagePreMultiplied},
    {eImageUnPreMultiplied, kOfxImageUnPreMultiplied},
};

const std::pair<FieldEnum, const char*> kFields[] = {
    {eFieldNone, kOfxImageFieldNone},   {eFieldBoth, kOfxImageFieldBoth},     {eFieldLower, kOfxImageFieldLower},
    {eFieldUpper, kOfxImageFieldUpper}, {eFieldSingle, kOfxImageFieldSingle}, {eFieldDoubled, kOfxImageFieldDoubled},
};

const std::pair<InstanceChangeReason, const char*> kReasons[] = {
    {eChangeUserEdit, kOfxChangeUserEdited},
    {eChangePluginEdit, kOfxChangePluginEdited},
    {eChangeTime, kOfxChangeTime},
};

const std::pair<ParamTypeEnum, const char*> kParamTypes[] = {
    {eStringParam, kOfxParamTypeString},
    {eIntParam, kOfxParamTypeInteger},
    {eInt2DParam, kOfxParamTypeInteger2D},
    {eInt3DParam, kOfxParamTypeInteger3D},
    {eDoubleParam, kOfxParamTypeDouble},
    {eDouble2DParam, kOfxParamTypeDouble2D},
    {eDouble3DParam, kOfxParamTypeDouble3D},
    {eRGBParam, kOfxParamTypeRGB},
    {eRGBAParam, kOfxParamTypeRGBA},
    {eBooleanParam, kOfxParamTypeBoolean},
    {eChoiceParam, kOfxParamTypeChoice},
    {eCustomParam, kOfxParamTypeCustom},
    {eGroupParam, kOfxParamTypeGroup},
    {ePageParam, kOfxParamTypePage},
    {ePushButtonParam, kOfxParamTypePushButton},
    {eStrChoiceParam, kOfxParamTypeStrChoice},
    {eParametricParam, kOfxParamTypeParametric},
};

}  // namespace

const char* mapContextEnumToString(ContextEnum context) { return enumToString(kContexts, context, ""); }
ContextEnum mapContextStringToEnum(const std::string& context)
{
    return stringToEnum(kContexts, context, eContextNone);
}
const char* mapBitDepthEnumToString(BitDepthEnum depth) { return enumToString(kDepths, depth, kOfxBitDepthNone); }
BitDepthEnum mapBitDepthStringToEnum(const std::string& depth) { return stringToEnum(kDepths, depth, eBitDepthCustom); }
const char* mapPixelComponentEnumToString(PixelComponentEnum components)
{
    return enumToString(kComponents, components, kOfxImageComponentNone);
}
PixelComponentEnum mapPixelComponentStringToEnum(const std::string& components)
{
    return stringToEnum(kComponents, components, ePixelComponentCustom);
}
const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premult)
{
    return enumToString(kPremults, premult, kOfxImageOpaque);
}
PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& premult)
{
    return stringToEnum(kPremults, premult, eImageOpaque);
}
const char* mapFieldEnumToString(FieldEnum field) { return enumToString(kFields, field, kOfxImageFieldNone); }
FieldEnum mapFieldStringToEnum(const std::string& field) { return stringToEnum(kFields, field, eFieldNone); }
InstanceChangeReason mapInstanceChangedReasonStringToEnum(const std::string& reason)
{
    // An unknown reason is not taken for a user edit, which would start reactions.
    return stringToEnum(kReasons, reason, eChangePluginEdit);
}
const char* mapParamTypeEnumToString(ParamTypeEnum type) { return enumToString(kParamTypes, type, ""); }
ParamTypeEnum mapParamTypeStringToEnum(const std::string& type) { return stringToEnum(kParamTypes, type, eDummyParam); }

}  // namespace OFX
