// Parameter descriptors and the effect descriptor's parameter set.

#include <memory>

#include "ofxsParam.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Translates the enum into the string constant the host API uses. The switch has no default label,
// so a compiler can warn when a new enumerator is added without a case here.
const char* doubleTypeString(DoubleTypeEnum v)
{
    switch (v) {
    case eDoubleTypePlain: return kOfxParamDoubleTypePlain;
    case eDoubleTypeAngle: return kOfxParamDoubleTypeAngle;
    case eDoubleTypeScale: return kOfxParamDoubleTypeScale;
    case eDoubleTypeTime: return kOfxParamDoubleTypeTime;
    case eDoubleTypeAbsoluteTime: return kOfxParamDoubleTypeAbsoluteTime;
    case eDoubleTypeX: return kOfxParamDoubleTypeX;
    case eDoubleTypeXAbsolute: return kOfxParamDoubleTypeXAbsolute;
    case eDoubleTypeY: return kOfxParamDoubleTypeY;
    case eDoubleTypeYAbsolute: return kOfxParamDoubleTypeYAbsolute;
    case eDoubleTypeXY: return kOfxParamDoubleTypeXY;
    case eDoubleTypeXYAbsolute: return kOfxParamDoubleTypeXYAbsolute;
    case eDoubleTypeNormalisedX: return kOfxParamDoubleTypeNormalisedX;
    case eDoubleTypeNormalisedY: return kOfxParamDoubleTypeNormalisedY;
    case eDoubleTypeNormalisedXAbsolute: return kOfxParamDoubleTypeNormalisedXAbsolute;
    case eDoubleTypeNormalisedYAbsolute: return kOfxParamDoubleTypeNormalisedYAbsolute;
    case eDoubleTypeNormalisedXY: return kOfxParamDoubleTypeNormalisedXY;
    case eDoubleTypeNormalisedXYAbsolute: return kOfxParamDoubleTypeNormalisedXYAbsolute;
    }
    // Reached only by a value that matches no case, such as a number cast to the enum; it is then
    // treated as plain.
    return kOfxParamDoubleTypePlain;
}

// Built like doubleTypeString: a value that matches no case is treated as a single line, and a new
// enumerator needs its own case.
const char* stringTypeString(StringTypeEnum v)
{
    switch (v) {
    case eStringTypeSingleLine: return kOfxParamStringIsSingleLine;
    case eStringTypeMultiLine: return kOfxParamStringIsMultiLine;
    case eStringTypeFilePath: return kOfxParamStringIsFilePath;
    case eStringTypeDirectoryPath: return kOfxParamStringIsDirectoryPath;
    case eStringTypeLabel: return kOfxParamStringIsLabel;
    case eStringTypeRichTextFormat: return kOfxParamStringIsRichTextFormat;
    }
    return kOfxParamStringIsSingleLine;
}

const char* cacheInvalidationString(CacheInvalidationEnum v)
{
    switch (v) {
    case eCacheInvalidateValueChange: return kOfxParamInvalidateValueChange;
    case eCacheInvalidateValueChangeToEnd: return kOfxParamInvalidateValueChangeToEnd;
    // The two names differ in pattern: the enumerator contains Value, the host constant does not.
    case eCacheInvalidateValueAll: return kOfxParamInvalidateAll;
    }
    return kOfxParamInvalidateValueChange;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ParamDescriptor::ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props)
    : _paramName(name), _paramType(type), _paramProps(props)
{
}

void ParamDescriptor::setLabel(const std::string& label) { _paramProps.propSetString(kOfxPropLabel, label); }

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel)
{
    // The three labels are independent properties, so all of them are replaced here, even by empty
    // strings.
    _paramProps.propSetString(kOfxPropLabel, label);
    _paramProps.propSetString(kOfxPropShortLabel, shortLabel);
    _paramProps.propSetString(kOfxPropLongLabel, longLabel);
}

// The script name is a property only. The set still finds the descriptor under the name it was
// defined with.
void ParamDescriptor::setScriptName(const std::string& name)
{
    _paramProps.propSetString(kOfxParamPropScriptName, name);
}

void ParamDescriptor::setHint(const std::string& hint) { _paramProps.propSetString(kOfxParamPropHint, hint); }

// The host API has no bool properties, so flags on descriptors are stored as int 1 or 0.
void ParamDescriptor::setIsSecret(bool v) { _paramProps.propSetInt(kOfxParamPropSecret, v ? 1 : 0); }

void ParamDescriptor::setEnabled(bool v) { _paramProps.propSetInt(kOfxParamPropEnabled, v ? 1 : 0); }

// Stores the group's name and keeps no reference to the group object, so the argument is needed
// only during the call.
void ParamDescriptor::setParent(const GroupParamDescriptor& group)
{
    _paramProps.propSetString(kOfxParamPropParent, group.getName());
}

void ValueParamDescriptor::setAnimates(bool v) { _paramProps.propSetInt(kOfxParamPropAnimates, v ? 1 : 0); }

void ValueParamDescriptor::setIsPersistant(bool v) { _paramProps.propSetInt(kOfxParamPropPersistant, v ? 1 : 0); }

void ValueParamDescriptor::setEvaluateOnChange(bool v)
{
    _paramProps.propSetInt(kOfxParamPropEvaluateOnChange, v ? 1 : 0);
}

void ValueParamDescriptor::setCanUndo(bool v) { _paramProps.propSetInt(kOfxParamPropCanUndo, v ? 1 : 0); }

// The host receives a string constant, so a new enumerator also needs a case in
// cacheInvalidationString.
void ValueParamDescriptor::setCacheInvalidation(CacheInvalidationEnum v)
{
    _paramProps.propSetString(kOfxParamPropCacheInvalidation, cacheInvalidationString(v));
}

void IntParamDescriptor::setDefault(int v) { _paramProps.propSetInt(kOfxParamPropDefault, v); }

// Neither the order of the limits nor the default is checked against them here; the caller has to
// keep the three consistent.
void IntParamDescriptor::setRange(int min, int max)
{
    _paramProps.propSetInt(kOfxParamPropMin, min);
    _paramProps.propSetInt(kOfxParamPropMax, max);
}

// Guides what the host's interface shows and does not limit the value, so it has to be set in
// addition to setRange.
void IntParamDescriptor::setDisplayRange(int min, int max)
{
    _paramProps.propSetInt(kOfxParamPropDisplayMin, min);
    _paramProps.propSetInt(kOfxParamPropDisplayMax, max);
}

void BaseDoubleParamDescriptor::setDoubleType(DoubleTypeEnum v)
{
    _paramProps.propSetString(kOfxParamPropDoubleType, doubleTypeString(v));
}

void BaseDoubleParamDescriptor::setDefaultCoordinateSystem(DefaultCoordinateSystemEnum v)
{
    // Tells the host how to read the default value. In normalised coordinates a default of 0.5
    // means half of the project size, while in canonical coordinates it is just 0.5 units. Only
    // eCoordinatesNormalised selects the first; any other value gives canonical.
    _paramProps.propSetString(kOfxParamPropDefaultCoordinateSystem, v == eCoordinatesNormalised
                                                                        ? kOfxParamCoordinatesNormalised
                                                                        : kOfxParamCoordinatesCanonical);
}

void BaseDoubleParamDescriptor::setIncrement(double v) { _paramProps.propSetDouble(kOfxParamPropIncrement, v); }

void BaseDoubleParamDescriptor::setDigits(int v) { _paramProps.propSetInt(kOfxParamPropDigits, v); }

void DoubleParamDescriptor::setDefault(double v) { _paramProps.propSetDouble(kOfxParamPropDefault, v); }

void DoubleParamDescriptor::setRange(double min, double max)
{
    _paramProps.propSetDouble(kOfxParamPropMin, min);
    _paramProps.propSetDouble(kOfxParamPropMax, max);
}

void DoubleParamDescriptor::setDisplayRange(double min, double max)
{
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, min);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, max);
}

void Double2DParamDescriptor::setDimensionLabels(const std::string& x, const std::string& y)
{
    // Index 0 labels x and index 1 labels y, matching the order of the default and the limits
    // below.
    _paramProps.propSetString(kOfxParamPropDimensionLabel, x, 0);
    _paramProps.propSetString(kOfxParamPropDimensionLabel, y, 1);
}

void Double2DParamDescriptor::setDefault(double x, double y)
{
    _paramProps.propSetDouble(kOfxParamPropDefault, x, 0);
    _paramProps.propSetDouble(kOfxParamPropDefault, y, 1);
}

// The first two arguments are the lower corner and the last two the upper one. setRange(-1, -2, 3,
// 4) stores -1 and -2 as the minimum and 3 and 4 as the maximum, so x runs from -1 to 3 and y from
// -2 to 4.
void Double2DParamDescriptor::setRange(double minX, double minY, double maxX, double maxY)
{
    _paramProps.propSetDouble(kOfxParamPropMin, minX, 0);
    _paramProps.propSetDouble(kOfxParamPropMin, minY, 1);
    _paramProps.propSetDouble(kOfxParamPropMax, maxX, 0);
    _paramProps.propSetDouble(kOfxParamPropMax, maxY, 1);
}

void Double2DParamDescriptor::setDisplayRange(double minX, double minY, double maxX, double maxY)
{
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, minX, 0);
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, minY, 1);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, maxX, 0);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, maxY, 1);
}

void BooleanParamDescriptor::setDefault(bool v) { _paramProps.propSetInt(kOfxParamPropDefault, v ? 1 : 0); }

// Takes an option index. It is not compared with the number of options, so it can be set before
// they are appended.
void ChoiceParamDescriptor::setDefault(int v) { _paramProps.propSetInt(kOfxParamPropDefault, v); }

void ChoiceParamDescriptor::appendOption(const std::string& v, const std::string& label)
{
    // The dimension is the number of options so far: the first option goes to index 0, the next to
    // index 1. It has to be read before the option is written, or the label would be stored one
    // entry after its option.
    const int n = _paramProps.propGetDimension(kOfxParamPropChoiceOption);
    _paramProps.propSetString(kOfxParamPropChoiceOption, v, n);
    if (!label.empty()) _paramProps.propSetString(Private::kChoiceLabelOption, label, n, false);
}

int ChoiceParamDescriptor::getNOptions() { return _paramProps.propGetDimension(kOfxParamPropChoiceOption); }

void ChoiceParamDescriptor::resetOptions() { _paramProps.propReset(kOfxParamPropChoiceOption); }

// Takes the enum string of an option, not its index or shown text, unlike the default of
// ChoiceParamDescriptor.
void StrChoiceParamDescriptor::setDefault(const std::string& v) { _paramProps.propSetString(kOfxParamPropDefault, v); }
// Uses the same helper as StrChoiceParam::appendOption, so the lists built while describing have
// the layout that the instance later searches.
void StrChoiceParamDescriptor::appendOption(const std::string& enumStr, const std::string& option, int order)
{
    Private::appendStrChoiceOption(_paramProps, enumStr, option, order);
}
int StrChoiceParamDescriptor::getNOptions() { return _paramProps.propGetDimension(kOfxParamPropChoiceEnum); }
void StrChoiceParamDescriptor::resetOptions() { Private::resetStrChoiceOptions(_paramProps); }

void StringParamDescriptor::setDefault(const std::string& v) { _paramProps.propSetString(kOfxParamPropDefault, v); }

void StringParamDescriptor::setStringType(StringTypeEnum v)
{
    _paramProps.propSetString(kOfxParamPropStringMode, stringTypeString(v));
}

void StringParamDescriptor::setFilePathExists(bool v)
{
    _paramProps.propSetInt(kOfxParamPropStringFilePathExists, v ? 1 : 0);
}

void GroupParamDescriptor::setOpen(bool v) { _paramProps.propSetInt(kOfxParamPropGroupOpen, v ? 1 : 0); }

// Adds the parameter's name to the page's list, so the order of the calls is the order on the
// page. addChild(a), addSkipRow(), addChild(b) leaves a, the row marker and b.
void PageParamDescriptor::addChild(const ParamDescriptor& p)
{
    _paramProps.propAppendString(kOfxParamPropPageChild, p.getName());
}

// The skip is a reserved name in the child list itself, so the call has to come between the two
// children it separates.
void PageParamDescriptor::addSkipRow() { _paramProps.propAppendString(kOfxParamPropPageChild, kOfxParamPageSkipRow); }

void PageParamDescriptor::addSkipColumn()
{
    _paramProps.propAppendString(kOfxParamPropPageChild, kOfxParamPageSkipColumn);
}

// ---------------------------------------------------------------------------------------------

ParamSetDescriptor::~ParamSetDescriptor()
{
    // The set owns the descriptors, while the define methods hand out bare pointers to them. Those
    // pointers end with the set, and callers must not delete them. Deletion goes through the base
    // class, so ParamDescriptor needs a virtual destructor.
    for (auto& p : _definedParams) delete p.second;
}

// Returns null for an unknown name, which is how defineParamDescriptor tells a new parameter from
// a repeated one.
ParamDescriptor* ParamSetDescriptor::getParamDescriptor(const std::string& name) const
{
    // The map's index operator would insert a null entry for an unknown name, and a const method
    // cannot call it.
    auto found = _definedParams.find(name);
    return found == _definedParams.end() ? nullptr : found->second;
}

template <class T>
T* ParamSetDescriptor::defineParamDescriptor(const std::string& name, ParamTypeEnum type)
{
    // Defining a name again with the same type returns the first descriptor without asking the
    // host. Two calls of defineIntParam("size") give the same pointer, and a later
    // defineDoubleParam("size") throws, because a name can have only one type in a set.
    if (ParamDescriptor* existing = getParamDescriptor(name)) {
        if (existing->getType() != type)
            throw Exception::TypeRequest("parameter " + name + " is already defined as " +
                                         mapParamTypeEnumToString(existing->getType()));
        // The cast is unchecked. It is valid because the types were just compared and because each
        // type value is always paired with the same class T by the define methods below.
        return static_cast<T*>(existing);
    }
    // The host goes first and supplies the property set that the descriptor will write through. If
    // it refuses, the exception leaves before the object is created or entered in the map, so the
    // name stays free here.
    OfxPropertySetHandle props = nullptr;
    const OfxStatus status = Private::require(Private::gParamSuite, kOfxParameterSuite)
                                 ->paramDefine(_paramSetHandle, mapParamTypeEnumToString(type), name.c_str(), &props);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host refused to define the parameter " + name);
    // The unique_ptr keeps hold of the object while the map insertion can still throw; in that
    // case the object is deleted and not leaked.
    auto param = std::make_unique<T>(name, props);
    _definedParams[name] = param.get();
    // From here the map is the owner. Returning param.get() instead would let the unique_ptr
    // delete the object on return and leave a dangling pointer in the map.
    return param.release();
}

// The define methods differ in the class and type value they pair. A new one must pair them
// consistently, since the cast for repeated names relies on it.
IntParamDescriptor* ParamSetDescriptor::defineIntParam(const std::string& name)
{
    return defineParamDescriptor<IntParamDescriptor>(name, eIntParam);
}
DoubleParamDescriptor* ParamSetDescriptor::defineDoubleParam(const std::string& name)
{
    return defineParamDescriptor<DoubleParamDescriptor>(name, eDoubleParam);
}
Double2DParamDescriptor* ParamSetDescriptor::defineDouble2DParam(const std::string& name)
{
    return defineParamDescriptor<Double2DParamDescriptor>(name, eDouble2DParam);
}
StringParamDescriptor* ParamSetDescriptor::defineStringParam(const std::string& name)
{
    return defineParamDescriptor<StringParamDescriptor>(name, eStringParam);
}
BooleanParamDescriptor* ParamSetDescriptor::defineBooleanParam(const std::string& name)
{
    return defineParamDescriptor<BooleanParamDescriptor>(name, eBooleanParam);
}
ChoiceParamDescriptor* ParamSetDescriptor::defineChoiceParam(const std::string& name)
{
    return defineParamDescriptor<ChoiceParamDescriptor>(name, eChoiceParam);
}
// A string choice has its own type value, so a name already used with defineChoiceParam throws
// here.
StrChoiceParamDescriptor* ParamSetDescriptor::defineStrChoiceParam(const std::string& name)
{
    return defineParamDescriptor<StrChoiceParamDescriptor>(name, eStrChoiceParam);
}
ParametricParamDescriptor* ParamSetDescriptor::defineParametricParam(const std::string& name)
{
    // A repeated call gets the existing descriptor, whose handle is normally set by then, so the
    // fetch below is skipped. If the fetch throws, the descriptor stays in the set with a null
    // handle, and the next call tries again.
    ParametricParamDescriptor* param = defineParamDescriptor<ParametricParamDescriptor>(name, eParametricParam);
    // Default curves are set through the suite on the descriptor's own handle.
    if (!param->_paramHandle) {
        OfxParamHandle handle = nullptr;
        // The null last argument asks for no property set, since paramDefine already supplied one.
        Private::checkParamStatus(Private::require(Private::gParamSuite, kOfxParameterSuite)
                                      ->paramGetHandle(_paramSetHandle, name.c_str(), &handle, nullptr),
                                  name, "get the handle of");
        // addControlPoint and setIdentity pass this handle to the host, so it must be stored
        // before the descriptor is handed out.
        param->setParamHandle(handle);
    }
    return param;
}
GroupParamDescriptor* ParamSetDescriptor::defineGroupParam(const std::string& name)
{
    return defineParamDescriptor<GroupParamDescriptor>(name, eGroupParam);
}
// Pages share the name space of the other parameters, so a page cannot take the name of a group or
// a value in the same set.
PageParamDescriptor* ParamSetDescriptor::definePageParam(const std::string& name)
{
    return defineParamDescriptor<PageParamDescriptor>(name, ePageParam);
}
PushButtonParamDescriptor* ParamSetDescriptor::definePushButtonParam(const std::string& name)
{
    return defineParamDescriptor<PushButtonParamDescriptor>(name, ePushButtonParam);
}

}  // namespace OFX
