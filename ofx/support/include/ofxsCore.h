#pragma once
// Core of the OFX C++ support layer: the shared enums, the exceptions and the property set wrapper.

#include <exception>
#include <string>

#include "ofxCore.h"
#include "ofxDrawSuite.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

namespace OFX {

enum BitDepthEnum {
    eBitDepthNone = 0,
    eBitDepthUByte,
    eBitDepthUShort,
    eBitDepthHalf,
    eBitDepthFloat,
    eBitDepthCustom,
};

enum PixelComponentEnum {
    ePixelComponentNone = 0,
    ePixelComponentRGBA,
    ePixelComponentRGB,
    ePixelComponentAlpha,
    ePixelComponentCustom,
};

enum PreMultiplicationEnum {
    eImageOpaque = 0,
    eImagePreMultiplied,
    eImageUnPreMultiplied,
};

enum FieldEnum {
    eFieldNone = 0,
    eFieldBoth,
    eFieldLower,
    eFieldUpper,
    eFieldSingle,
    eFieldDoubled,
};

enum FieldExtractionEnum {
    eFieldExtractBoth = 0,
    eFieldExtractSingle,
    eFieldExtractDoubled,
};

enum ContextEnum {
    eContextNone = 0,
    eContextGenerator,
    eContextFilter,
    eContextTransition,
    eContextPaint,
    eContextGeneral,
    eContextRetimer,
    eContextReader,
    eContextWriter,
};

// Where the host's own image coordinates have their origin; OFX coordinates are always bottom-left.
enum NativeOriginEnum {
    eNativeOriginBottomLeft = 0,
    eNativeOriginTopLeft,
    eNativeOriginCenter,
};

enum RenderSafetyEnum {
    eRenderUnsafe = 0,
    eRenderInstanceSafe,
    eRenderFullySafe,
};

enum InstanceChangeReason {
    eChangeUserEdit = 0,
    eChangePluginEdit,
    eChangeTime,
};

namespace Exception {

// A host call answered with an error status; the action dispatcher hands that status back to the host.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status, const std::string& message = std::string());
    OfxStatus status() const noexcept { return _status; }
    const char* what() const noexcept override { return _what.c_str(); }

private:
    OfxStatus _status;
    std::string _what;
};

// The host lacks a suite or a property the plug-in cannot do without.
class HostInadequate : public std::exception {
public:
    explicit HostInadequate(const std::string& what) : _what(what) {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// A property the plug-in asked for is unknown to the host.
class PropertyUnknownToHost : public std::exception {
public:
    explicit PropertyUnknownToHost(const std::string& what) : _what(what) {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// The host refused a value for a property it knows.
class PropertyValueIllegalToHost : public std::exception {
public:
    explicit PropertyValueIllegalToHost(const std::string& what) : _what(what) {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

// A parameter or clip was fetched as a type it does not have.
class TypeRequest : public std::exception {
public:
    explicit TypeRequest(const std::string& what) : _what(what) {}
    const char* what() const noexcept override { return _what.c_str(); }

private:
    std::string _what;
};

}  // namespace Exception

// Throws Exception::Suite for any error status; OK and the three reply statuses pass.
void throwSuiteStatusException(OfxStatus status);
void throwHostMissingSuiteException(const std::string& suiteName);

// The OFX name of a status, for messages ("kOfxStatErrUnknown").
const char* mapStatusToString(OfxStatus status);

const char* mapContextEnumToString(ContextEnum context);
ContextEnum mapContextStringToEnum(const std::string& context);
const char* mapBitDepthEnumToString(BitDepthEnum depth);
BitDepthEnum mapBitDepthStringToEnum(const std::string& depth);
const char* mapPixelComponentEnumToString(PixelComponentEnum components);
PixelComponentEnum mapPixelComponentStringToEnum(const std::string& components);
const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premult);
PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& premult);
const char* mapFieldEnumToString(FieldEnum field);
FieldEnum mapFieldStringToEnum(const std::string& field);
InstanceChangeReason mapInstanceChangedReasonStringToEnum(const std::string& reason);

// A host property set seen through the property suite. Errors become exceptions with the
// property's name in the message; with throwOnFailure false a getter returns 0 / "" / null instead.
class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : _propHandle(handle) {}

    void propSetHandle(OfxPropertySetHandle handle) { _propHandle = handle; }
    OfxPropertySetHandle propSetHandle() const { return _propHandle; }

    int propGetDimension(const char* property, bool throwOnFailure = true) const;
    void propReset(const char* property);

    void propSetPointer(const char* property, void* value, int idx, bool throwOnFailure = true);
    void propSetString(const char* property, const std::string& value, int idx, bool throwOnFailure = true);
    void propSetDouble(const char* property, double value, int idx, bool throwOnFailure = true);
    void propSetInt(const char* property, int value, int idx, bool throwOnFailure = true);

    void propSetPointer(const char* property, void* value, bool throwOnFailure = true)
    {
        propSetPointer(property, value, 0, throwOnFailure);
    }
    void propSetString(const char* property, const std::string& value, bool throwOnFailure = true)
    {
        propSetString(property, value, 0, throwOnFailure);
    }
    void propSetDouble(const char* property, double value, bool throwOnFailure = true)
    {
        propSetDouble(property, value, 0, throwOnFailure);
    }
    void propSetInt(const char* property, int value, bool throwOnFailure = true)
    {
        propSetInt(property, value, 0, throwOnFailure);
    }

    void* propGetPointer(const char* property, int idx, bool throwOnFailure = true) const;
    std::string propGetString(const char* property, int idx, bool throwOnFailure = true) const;
    double propGetDouble(const char* property, int idx, bool throwOnFailure = true) const;
    int propGetInt(const char* property, int idx, bool throwOnFailure = true) const;

    void* propGetPointer(const char* property, bool throwOnFailure = true) const
    {
        return propGetPointer(property, 0, throwOnFailure);
    }
    std::string propGetString(const char* property, bool throwOnFailure = true) const
    {
        return propGetString(property, 0, throwOnFailure);
    }
    double propGetDouble(const char* property, bool throwOnFailure = true) const
    {
        return propGetDouble(property, 0, throwOnFailure);
    }
    int propGetInt(const char* property, bool throwOnFailure = true) const
    {
        return propGetInt(property, 0, throwOnFailure);
    }

    // Appends one value at index = current dimension, asking the host for the dimension first.
    void propAppendString(const char* property, const std::string& value, bool throwOnFailure = true);

private:
    OfxPropertySetHandle _propHandle;
};

}  // namespace OFX
