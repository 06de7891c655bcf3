/*
 * Declares the typed wrappers through which an effect defines its parameters at describe time and
 * reads or writes them in a running instance. Two parallel class families do this: descriptors
 * come from the define calls of ParamSetDescriptor, instances from the fetch calls of ParamSet.
 * Both bases hold a name, a type tag and a PropertySet, and a concrete class's public constructor
 * fixes the tag, so tag and class agree. Each set keeps its objects in a map by name and has a
 * host handle that starts null, which the deriving class must supply through setParamSetHandle
 * before parameters can be reached.
 */
#pragma once
// Parameters: descriptors defined at describe time and instances read and written by effects.

#include <climits>
#include <map>
#include <string>
#include <utility>

#include "ofxParametricParam.h"
#include "ofxsCore.h"

namespace OFX {

// Run-time tag that says which concrete class stands behind a ParamDescriptor or Param pointer.
// The two mapParamType functions translate it to and from the host's type strings. Zero is
// eDummyParam, so a zeroed tag does not pass for a real parameter kind.
enum ParamTypeEnum {
    eDummyParam = 0,
    eStringParam,
    eIntParam,
    eInt2DParam,
    eInt3DParam,
    eDoubleParam,
    eDouble2DParam,
    eDouble3DParam,
    eRGBParam,
    eRGBAParam,
    eBooleanParam,
    eChoiceParam,
    eCustomParam,
    eGroupParam,
    ePageParam,
    ePushButtonParam,
    eParametricParam,
    eStrChoiceParam,
};

// How far one edit reaches in the host's caches: the frames whose value changed, everything from
// the change to the end, or all frames. The widest suits a parameter whose value at one frame
// influences the others.
enum CacheInvalidationEnum {
    eCacheInvalidateValueChange = 0,
    eCacheInvalidateValueChangeToEnd,
    eCacheInvalidateValueAll,
};

// Tells the host what a double means, so it can pick a suitable control and scale. The X and Y
// values describe one axis and fit a DoubleParam, the XY values fit a Double2DParam. Both kinds go
// through the same setDoubleType, so the compiler accepts a mismatched pair.
enum DoubleTypeEnum {
    eDoubleTypePlain = 0,
    eDoubleTypeAngle,
    eDoubleTypeScale,
    eDoubleTypeTime,
    eDoubleTypeAbsoluteTime,
    eDoubleTypeX,
    eDoubleTypeXAbsolute,
    eDoubleTypeY,
    eDoubleTypeYAbsolute,
    eDoubleTypeXY,
    eDoubleTypeXYAbsolute,
    eDoubleTypeNormalisedX,
    eDoubleTypeNormalisedY,
    eDoubleTypeNormalisedXAbsolute,
    eDoubleTypeNormalisedYAbsolute,
    eDoubleTypeNormalisedXY,
    eDoubleTypeNormalisedXYAbsolute,
};

// The units a spatial default is given in. With eCoordinatesNormalised a default of 0.5 on a
// project 1920 units wide starts out at 960; with eCoordinatesCanonical it stays 0.5.
enum DefaultCoordinateSystemEnum {
    eCoordinatesCanonical = 0,
    eCoordinatesNormalised,
};

// Chooses the host's editor for the text. eStringTypeFilePath is the one that setFilePathExists
// refines.
enum StringTypeEnum {
    eStringTypeSingleLine = 0,
    eStringTypeMultiLine,
    eStringTypeFilePath,
    eStringTypeDirectoryPath,
    eStringTypeLabel,
    eStringTypeRichTextFormat,
};

// The sign is the search direction that the parameter suite's key lookup expects, negative for
// earlier keys and positive for later ones, so these values must not be renumbered.
enum KeySearchEnum {
    eKeySearchBackwards = -1,
    eKeySearchNear = 0,
    eKeySearchForwards = 1,
};

// Hosts name parameter types by string, so a tag is translated on its way to the host and back
// again when a type is read. A new enum value needs an entry in both directions.
const char* mapParamTypeEnumToString(ParamTypeEnum type);
ParamTypeEnum mapParamTypeStringToEnum(const std::string& type);

// ---------------------------------------------------------------------------------------------
// Descriptors

class GroupParamDescriptor;

// Common part of all descriptors: a name, a tag and the host's property set for a parameter being
// defined. It is not copyable because it stands for one host parameter and is handed out by
// address.
class ParamDescriptor {
public:
    ParamDescriptor(const std::string& name, ParamTypeEnum type, OfxPropertySetHandle props);
    // Virtual because ParamSetDescriptor keeps every kind in one map of base pointers and has only
    // that type to destroy them through.
    virtual ~ParamDescriptor() = default;
    ParamDescriptor(const ParamDescriptor&) = delete;
    ParamDescriptor& operator=(const ParamDescriptor&) = delete;

    const std::string& getName() const { return _paramName; }
    ParamTypeEnum getType() const { return _paramType; }
    PropertySet& getPropertySet() { return _paramProps; }
    const PropertySet& getPropertySet() const { return _paramProps; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setScriptName(const std::string& name);
    void setHint(const std::string& hint);
    // Hides the parameter from the user interface only; it still exists and keeps its value.
    void setIsSecret(bool v);
    void setEnabled(bool v);
    // Takes the group's descriptor rather than its name, so a group has to be defined before the
    // parameters placed in it.
    void setParent(const GroupParamDescriptor& group);

protected:
    std::string _paramName;
    ParamTypeEnum _paramType;
    PropertySet _paramProps;
};

// Adds the settings that make sense only for a stored value, such as animation, persistence and
// undo. Buttons, groups, pages and parametric curves derive from ParamDescriptor directly and so
// do not offer them.
class ValueParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setAnimates(bool v);
    void setIsPersistant(bool v);
    // With false, an edit does not by itself make the host render again, which suits parameters
    // that do not affect the image.
    void setEvaluateOnChange(bool v);
    void setCanUndo(bool v);
    void setCacheInvalidation(CacheInvalidationEnum v);
};

class IntParamDescriptor : public ValueParamDescriptor {
public:
    IntParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eIntParam, props)
    {
    }
    void setDefault(int v);
    // Limits the value itself, while setDisplayRange sets only what the slider spans. With a range
    // of 0 to 1000 and a display range of 0 to 100, a user can still type 500.
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);
};

// Shares the double settings between the one- and two-dimensional descriptors. Its constructor is
// inherited and takes the tag as an argument, so each derived class has to pass its own.
class BaseDoubleParamDescriptor : public ValueParamDescriptor {
public:
    using ValueParamDescriptor::ValueParamDescriptor;
    void setDoubleType(DoubleTypeEnum v);
    void setDefaultCoordinateSystem(DefaultCoordinateSystemEnum v);
    void setIncrement(double v);
    void setDigits(int v);
};

class DoubleParamDescriptor : public BaseDoubleParamDescriptor {
public:
    DoubleParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : BaseDoubleParamDescriptor(name, eDoubleParam, props)
    {
    }
    void setDefault(double v);
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
};

class Double2DParamDescriptor : public BaseDoubleParamDescriptor {
public:
    Double2DParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : BaseDoubleParamDescriptor(name, eDouble2DParam, props)
    {
    }
    void setDimensionLabels(const std::string& x, const std::string& y);
    void setDefault(double x, double y);
    // Both minima come first, then both maxima, not one pair per axis. For x in 0..1 and y in
    // -5..5 the call is setRange(0, -5, 1, 5); the compiler cannot notice a swapped order.
    // setDisplayRange takes the same order.
    void setRange(double minX, double minY, double maxX, double maxY);
    void setDisplayRange(double minX, double minY, double maxX, double maxY);
};

class BooleanParamDescriptor : public ValueParamDescriptor {
public:
    BooleanParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eBooleanParam, props)
    {
    }
    void setDefault(bool v);
};

class ChoiceParamDescriptor : public ValueParamDescriptor {
public:
    ChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eChoiceParam, props)
    {
    }
    // An index in the order the options were appended, counted from 0: after appending A, B and C,
    // setDefault(1) selects B.
    void setDefault(int v);
    // label is an optional display name for the option; hosts that know no such property ignore it.
    void appendOption(const std::string& v, const std::string& label = std::string());
    int getNOptions();
    void resetOptions();
};

// A choice whose value is the option's enumeration string rather than its index, so options can
// be added, removed or reordered without changing what saved projects select.
class StrChoiceParamDescriptor : public ValueParamDescriptor {
public:
    StrChoiceParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eStrChoiceParam, props)
    {
    }
    // Expects one of the enumStr values given to appendOption, not the option text shown in the
    // menu.
    void setDefault(const std::string& v);
    // enumStr is the stored value, option the text shown; order places it in the menu where the
    // host knows kOfxParamPropChoiceOrder (INT_MIN: where it was appended).
    void appendOption(const std::string& enumStr, const std::string& option, int order = INT_MIN);
    int getNOptions();
    void resetOptions();
};

class StringParamDescriptor : public ValueParamDescriptor {
public:
    StringParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ValueParamDescriptor(name, eStringParam, props)
    {
    }
    void setDefault(const std::string& v);
    void setStringType(StringTypeEnum v);
    void setFilePathExists(bool v);
};

class PushButtonParamDescriptor : public ParamDescriptor {
public:
    PushButtonParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ParamDescriptor(name, ePushButtonParam, props)
    {
    }
};

class GroupParamDescriptor : public ParamDescriptor {
public:
    GroupParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ParamDescriptor(name, eGroupParam, props)
    {
    }
    void setOpen(bool v);
};

// A page is laid out by the order of calls: children fill it as they are added, and addSkipRow or
// addSkipColumn leaves a gap at the point where it is called.
class PageParamDescriptor : public ParamDescriptor {
public:
    PageParamDescriptor(const std::string& name, OfxPropertySetHandle props) : ParamDescriptor(name, ePageParam, props)
    {
    }
    void addChild(const ParamDescriptor& p);
    void addSkipRow();
    void addSkipColumn();
};

// Curves the effect evaluates at positions of its own choosing (a look-up table, say), one per
// dimension; the host draws and edits them. Needs the host's parametric parameter suite.
class ParametricParamDescriptor : public ParamDescriptor {
public:
    ParametricParamDescriptor(const std::string& name, OfxPropertySetHandle props)
        : ParamDescriptor(name, eParametricParam, props)
    {
    }
    // Sets how many curves there are. The id arguments of the other methods count from 0, so
    // setDimension(3) makes 0, 1 and 2 valid; call it before anything that takes an id.
    void setDimension(int dimension);
    // The positions the curves are defined over, 0..1 unless set.
    void setRange(double min, double max);
    void setDimensionLabel(const std::string& label, int id);
    void setUIColour(int id, const OfxRGBColourD& colour);
    // A control point of the default curve `id`.
    void addControlPoint(int id, OfxTime time, double x, double y, bool addKey);
    // The default curve `id` (or every curve) as the identity over the range.
    void setIdentity(int id);
    void setIdentity();

private:
    friend class ParamSetDescriptor;
    // Default curves are edited through a parameter handle rather than through properties, so this
    // descriptor needs one where the others manage with their property set. ParamSetDescriptor is
    // a friend so that it can supply the handle after construction, before an effect adds control
    // points.
    void setParamHandle(OfxParamHandle handle) { _paramHandle = handle; }
    OfxParamHandle _paramHandle = nullptr;
};

// The parameters of an effect descriptor; owns the descriptor objects it hands out.
class ParamSetDescriptor {
public:
    // The pointers returned by the define methods end with the set, so callers must neither delete
    // them nor keep them longer.
    virtual ~ParamSetDescriptor();
    // A copy would hold the same raw pointers, and two sets would then claim to own each
    // descriptor.
    ParamSetDescriptor(const ParamSetDescriptor&) = delete;
    ParamSetDescriptor& operator=(const ParamSetDescriptor&) = delete;

    // The descriptor defined under this name, or null.
    ParamDescriptor* getParamDescriptor(const std::string& name) const;

    IntParamDescriptor* defineIntParam(const std::string& name);
    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    Double2DParamDescriptor* defineDouble2DParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
    ParametricParamDescriptor* defineParametricParam(const std::string& name);

protected:
    ParamSetDescriptor() = default;
    // For the deriving class, which knows the host's handle for the set. The handle is null until
    // this call, so it has to come before the first define call.
    void setParamSetHandle(OfxParamSetHandle handle) { _paramSetHandle = handle; }

private:
    // T and type are separate arguments that must name the same kind, for instance
    // IntParamDescriptor with eIntParam. The compiler does not check the pairing, so take care
    // when adding a define method.
    template <class T>
    T* defineParamDescriptor(const std::string& name, ParamTypeEnum type);

    OfxParamSetHandle _paramSetHandle = nullptr;
    // Keyed by parameter name, so a name can stand for only one descriptor in a set. The values
    // are the owned objects.
    std::map<std::string, ParamDescriptor*> _definedParams;
};

// ---------------------------------------------------------------------------------------------
// Instances

class ParamSet;

// Common part of all instance wrappers. The host holds the value and this object only refers to it
// through its handle and property set, so a value read earlier can be out of date after an edit.
class Param {
public:
    // Keeps paramSet as a plain pointer, so the set has to outlive the parameter; it does, since
    // the set is what keeps its fetched parameters.
    Param(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle);
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    const std::string& getName() const { return _paramName; }
    ParamTypeEnum getType() const { return _paramType; }
    OfxParamHandle getHandle() const { return _paramHandle; }
    PropertySet& getProperties() { return _paramProps; }
    const PropertySet& getProperties() const { return _paramProps; }

    void setLabel(const std::string& label);
    void setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel);
    void setHint(const std::string& hint);
    void setIsSecret(bool v);
    void setEnabled(bool v);

    void getLabel(std::string& label) const;
    void getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const;
    std::string getHint() const;
    std::string getScriptName() const;
    std::string getParentName() const;
    bool getIsSecret() const;
    bool getIsEnable() const;

protected:
    const ParamSet* _paramSet;
    std::string _paramName;
    ParamTypeEnum _paramType;
    OfxParamHandle _paramHandle;
    PropertySet _paramProps;
};

// Adds key frames and the value-related flags, for the kinds whose value can be stored and
// animated.
class ValueParam : public Param {
public:
    using Param::Param;

    bool getIsAnimating() const;
    bool getIsAutoKeying() const;
    bool getIsPersistant() const;
    bool getEvaluateOnChange() const;

    unsigned int getNumKeys();
    // nthKey runs from 0 to getNumKeys() - 1. Deleting a key renumbers those after it, so a loop
    // that deletes should go from the last key to the first, or collect the times beforehand.
    double getKeyTime(int nthKey);
    // -1 when there is no key in that direction.
    int getKeyIndex(double time, KeySearchEnum searchDir);
    void deleteKeyAtTime(double time);
    void deleteAllKeys();
    // dstOffset shifts the copied keys in time: with an offset of 10, a key at 5 lands at 15. A
    // null frameRange copies all keys, otherwise just those inside it.
    void copyFrom(const ValueParam& from, OfxTime dstOffset, const OfxRangeD* frameRange);
};

class IntParam : public ValueParam {
public:
    IntParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eIntParam, handle)
    {
    }
    void setDefault(int v);
    void getDefault(int& v) const;
    int getDefault() const;
    void setRange(int min, int max);
    void setDisplayRange(int min, int max);
    void getRange(int& min, int& max) const;
    void getDisplayRange(int& min, int& max) const;
    // Reads at the host's current time. A render may be for another frame, so render code should
    // call getValueAtTime with the time from its arguments instead.
    void getValue(int& v);
    int getValue();
    void getValueAtTime(double t, int& v);
    int getValueAtTime(double t);
    void setValue(int v);
    // Sets a key at t on a parameter that can animate, so it alters the animation rather than one
    // constant value.
    void setValueAtTime(double t, int v);
};

class DoubleParam : public ValueParam {
public:
    DoubleParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eDoubleParam, handle)
    {
    }
    void setDefault(double v);
    void getDefault(double& v) const;
    double getDefault() const;
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
    void getRange(double& min, double& max) const;
    void getDisplayRange(double& min, double& max) const;
    void setIncrement(double v);
    void setDigits(int v);
    void getValue(double& v);
    double getValue();
    void getValueAtTime(double t, double& v);
    double getValueAtTime(double t);
    void setValue(double v);
    void setValueAtTime(double t, double v);
    // The rate of change at t, in value units per frame.
    void differentiate(double t, double& v);
    double differentiate(double t);
    // The area under the animation curve from t1 to t2: a constant 2 from 0 to 10 gives 20. It
    // suits a speed parameter, where the distance covered depends on all earlier frames and not
    // just on the current value.
    void integrate(double t1, double t2, double& v);
    double integrate(double t1, double t2);
};

class Double2DParam : public ValueParam {
public:
    Double2DParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eDouble2DParam, handle)
    {
    }
    void setDefault(double x, double y);
    void getDefault(double& x, double& y) const;
    OfxPointD getDefault() const;
    // As in the descriptor, the two minima come before the two maxima.
    void setRange(double minX, double minY, double maxX, double maxY);
    void setDisplayRange(double minX, double minY, double maxX, double maxY);
    void getRange(double& minX, double& minY, double& maxX, double& maxY) const;
    void getDisplayRange(double& minX, double& minY, double& maxX, double& maxY) const;
    void getValue(double& x, double& y);
    OfxPointD getValue();
    void getValueAtTime(double t, double& x, double& y);
    OfxPointD getValueAtTime(double t);
    void setValue(double x, double y);
    void setValue(const OfxPointD& v) { setValue(v.x, v.y); }
    void setValueAtTime(double t, double x, double y);
    void setValueAtTime(double t, const OfxPointD& v) { setValueAtTime(t, v.x, v.y); }
};

class BooleanParam : public ValueParam {
public:
    BooleanParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eBooleanParam, handle)
    {
    }
    void setDefault(bool v);
    void getDefault(bool& v) const;
    bool getDefault() const;
    void getValue(bool& v);
    bool getValue();
    void getValueAtTime(double t, bool& v);
    bool getValueAtTime(double t);
    void setValue(bool v);
    void setValueAtTime(double t, bool v);
};

// The value is an option's index, so after changing the option list the same number can select a
// different entry.
class ChoiceParam : public ValueParam {
public:
    ChoiceParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eChoiceParam, handle)
    {
    }
    void setDefault(int v);
    void getDefault(int& v) const;
    int getDefault() const;
    void getValue(int& v);
    int getValue();
    void getValueAtTime(double t, int& v);
    int getValueAtTime(double t);
    void setValue(int v);
    void setValueAtTime(double t, int v);
    int getNOptions();
    void appendOption(const std::string& v, const std::string& label = std::string());
    void resetOptions();
    // ix counts from 0 and has to be below getNOptions().
    void getOption(int ix, std::string& v);
};

class StringParam : public ValueParam {
public:
    StringParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : ValueParam(paramSet, name, eStringParam, handle)
    {
    }
    void setDefault(const std::string& v);
    void getDefault(std::string& v) const;
    void getValue(std::string& v);
    std::string getValue();
    void getValueAtTime(double t, std::string& v);
    std::string getValueAtTime(double t);
    void setValue(const std::string& v);
    void setValueAtTime(double t, const std::string& v);

protected:
    // Lets a derived class reuse all the string reading and writing under its own tag; the public
    // constructor always sets eStringParam.
    StringParam(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
        : ValueParam(paramSet, name, type, handle)
    {
    }
};

// Values are the options' enumeration strings, read and written as a string parameter's.
class StrChoiceParam : public StringParam {
public:
    StrChoiceParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : StringParam(paramSet, name, eStrChoiceParam, handle)
    {
    }
    int getNOptions();
    void appendOption(const std::string& enumStr, const std::string& option, int order = INT_MIN);
    // The shown text of the option stored as enumStr; throws Exception::TypeRequest for an
    // enumeration string the parameter does not have.
    void setOption(const std::string& enumStr, const std::string& option);
    // Looks the option up by its stored string, unlike ChoiceParam::getOption, which takes an
    // index.
    void getOption(const std::string& enumStr, std::string& option);
    void resetOptions();

private:
    // Turns an enumeration string into a position in the option list, which the host keeps as an
    // array. Appending or resetting options can make a position stale, so look it up again instead
    // of keeping it.
    int indexOf(const std::string& enumStr);
};

// Derives from Param and not from ValueParam because it has no single value at a time: a read also
// needs a curve and a position along it.
class ParametricParam : public Param {
public:
    ParametricParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, eParametricParam, handle)
    {
    }
    // Curve `curveIndex` at `time`, evaluated at `parametricPosition`.
    double getValue(int curveIndex, OfxTime time, double parametricPosition);
    int getNControlPoints(int curveIndex, OfxTime time);
    // The (position, value) of control point `nthCtl`.
    std::pair<double, double> getNthControlPoint(int curveIndex, OfxTime time, int nthCtl);
    // key is the position along the curve and value its height there; neither is a time. The
    // animation time is the separate time argument, and addAnimationKey decides whether a key is
    // set at it.
    void setNthControlPoints(int curveIndex, OfxTime time, int nthCtl, double key, double value, bool addAnimationKey);
    void setNthControlPoints(int curveIndex, OfxTime time, int nthCtl, std::pair<double, double> ctrlPoint,
                             bool addAnimationKey);
    void addControlPoint(int curveIndex, OfxTime time, double key, double value, bool addAnimationKey);
    // Removes one point, and later points move down an index. Leaving out nthCtl selects the
    // overload that clears the whole curve.
    void deleteControlPoint(int curveIndex, int nthCtl);
    // Every control point of the curve.
    void deleteControlPoint(int curveIndex);
};

// Holds no value to read. A press reaches the effect as a change of this parameter, through the
// changedParam call of the instance-changed action.
class PushButtonParam : public Param {
public:
    PushButtonParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, ePushButtonParam, handle)
    {
    }
};

class GroupParam : public Param {
public:
    GroupParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, eGroupParam, handle)
    {
    }
    bool getIsOpen() const;
    // Folds or unfolds the group in the interface; the parameters inside keep their values either
    // way.
    void setOpen(bool v);
};

class PageParam : public Param {
public:
    PageParam(const ParamSet* paramSet, const std::string& name, OfxParamHandle handle)
        : Param(paramSet, name, ePageParam, handle)
    {
    }
};

// The parameters of an effect instance, fetched by name once and kept until the instance ends.
class ParamSet {
public:
    // Pointers from the fetch methods are valid until here, so an effect may keep them as members
    // but must not delete them.
    virtual ~ParamSet();
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    // Lets an effect ask first when a parameter is defined only in some contexts.
    bool paramExists(const std::string& name) const;
    ParamTypeEnum getParamType(const std::string& name) const;
    // Any parameter by name, of its own class.
    Param* getParam(const std::string& name);

    // Asking again for a name gives the object already held in _fetchedParams, so the wrapper's
    // address stays the same for the life of the set.
    IntParam* fetchIntParam(const std::string& name);
    DoubleParam* fetchDoubleParam(const std::string& name);
    Double2DParam* fetchDouble2DParam(const std::string& name);
    StringParam* fetchStringParam(const std::string& name);
    BooleanParam* fetchBooleanParam(const std::string& name);
    ChoiceParam* fetchChoiceParam(const std::string& name);
    StrChoiceParam* fetchStrChoiceParam(const std::string& name);
    GroupParam* fetchGroupParam(const std::string& name);
    PageParam* fetchPageParam(const std::string& name);
    PushButtonParam* fetchPushButtonParam(const std::string& name);
    ParametricParam* fetchParametricParam(const std::string& name);

    // Groups the writes until endEditBlock into one undoable step named `name`.
    void beginEditBlock(const std::string& name);
    // Has to follow each beginEditBlock, also on paths that leave by an exception or an early
    // return, or later writes would join the same undo step.
    void endEditBlock();

    OfxParamSetHandle getParamSetHandle() const { return _paramSetHandle; }

protected:
    ParamSet() = default;
    void setParamSetHandle(OfxParamSetHandle handle) { _paramSetHandle = handle; }

private:
    // As with the define template, T and type must name the same kind. The cache holds base
    // pointers, so the tag is what tells whether an object already fetched under this name really
    // is a T.
    template <class T>
    T* fetchParam(const std::string& name, ParamTypeEnum type);
    OfxParamHandle fetchRawParam(const std::string& name, ParamTypeEnum expected);

    OfxParamSetHandle _paramSetHandle = nullptr;
    // One wrapper per parameter name, held through the base class, whose virtual destructor lets
    // mixed kinds be destroyed alike.
    std::map<std::string, Param*> _fetchedParams;
};

}  // namespace OFX
