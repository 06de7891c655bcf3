// Parameter instances: values, keys and properties through the host's parameter suite.

#include "ofxsParam.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Looks the suite up on each call instead of keeping a copy, so a call uses whatever gParamSuite
// holds at that moment. Callers dereference the result with no null test, so it must not be null.
const OfxParameterSuiteV1* params() { return Private::require(Private::gParamSuite, kOfxParameterSuite); }

// Turns a host status into an exception, so the code after a check runs only when the host
// answered kOfxStatOK. The operation is a verb phrase that must read on into the parameter's name,
// such as "read" or "count the keys of".
void check(OfxStatus status, const std::string& name, const char* operation)
{
    Private::checkParamStatus(status, name, operation);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Param::Param(const ParamSet* paramSet, const std::string& name, ParamTypeEnum type, OfxParamHandle handle)
    : _paramSet(paramSet), _paramName(name), _paramType(type), _paramHandle(handle)
{
    OfxPropertySetHandle props = nullptr;
    // The property accessors of this class work through _paramProps, so its handle has to be
    // fetched here before any of them can be used. A failure throws out of the constructor, and no
    // half-built Param is left behind.
    check(params()->paramGetPropertySet(handle, &props), name, "get the properties of");
    _paramProps.propSetHandle(props);
}

// Writes just the main label; setLabels also changes the short and long forms.
void Param::setLabel(const std::string& label) { _paramProps.propSetString(kOfxPropLabel, label); }

void Param::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel)
{
    // These are three separate properties written one after another, so if a later write throws,
    // the earlier ones stay changed.
    _paramProps.propSetString(kOfxPropLabel, label);
    _paramProps.propSetString(kOfxPropShortLabel, shortLabel);
    _paramProps.propSetString(kOfxPropLongLabel, longLabel);
}

void Param::setHint(const std::string& hint) { _paramProps.propSetString(kOfxParamPropHint, hint); }

// Flags are int properties in the host API, so a bool is written as 1 or 0 and compared with zero
// when it is read back.
void Param::setIsSecret(bool v) { _paramProps.propSetInt(kOfxParamPropSecret, v ? 1 : 0); }

void Param::setEnabled(bool v) { _paramProps.propSetInt(kOfxParamPropEnabled, v ? 1 : 0); }

void Param::getLabel(std::string& label) const { label = _paramProps.propGetString(kOfxPropLabel); }

void Param::getLabels(std::string& label, std::string& shortLabel, std::string& longLabel) const
{
    label = _paramProps.propGetString(kOfxPropLabel);
    shortLabel = _paramProps.propGetString(kOfxPropShortLabel);
    longLabel = _paramProps.propGetString(kOfxPropLongLabel);
}

std::string Param::getHint() const { return _paramProps.propGetString(kOfxParamPropHint); }

std::string Param::getScriptName() const { return _paramProps.propGetString(kOfxParamPropScriptName); }

// The parent is known by its name, not by a handle or a pointer to the group.
std::string Param::getParentName() const { return _paramProps.propGetString(kOfxParamPropParent); }

// Any nonzero int counts as true, not just 1.
bool Param::getIsSecret() const { return _paramProps.propGetInt(kOfxParamPropSecret) != 0; }

bool Param::getIsEnable() const { return _paramProps.propGetInt(kOfxParamPropEnabled) != 0; }

// ---------------------------------------------------------------------------------------------

bool ValueParam::getIsAnimating() const { return _paramProps.propGetInt(kOfxParamPropIsAnimating) != 0; }

bool ValueParam::getIsAutoKeying() const { return _paramProps.propGetInt(kOfxParamPropIsAutoKeying) != 0; }

bool ValueParam::getIsPersistant() const { return _paramProps.propGetInt(kOfxParamPropPersistant) != 0; }

bool ValueParam::getEvaluateOnChange() const { return _paramProps.propGetInt(kOfxParamPropEvaluateOnChange) != 0; }

// Gives the bound for getKeyTime: with 3 keys the valid indices are 0, 1 and 2. The result is
// unsigned while getKeyTime takes an int, so a loop over the keys mixes the two types.
unsigned int ValueParam::getNumKeys()
{
    unsigned int n = 0;
    check(params()->paramGetNumKeys(_paramHandle, &n), _paramName, "count the keys of");
    return n;
}

double ValueParam::getKeyTime(int nthKey)
{
    // Without this test the cast below would turn -1 into 4294967295 with a 32-bit unsigned int,
    // and the host would be asked for that key. An index past the last key is left to the host,
    // whose error status then throws through check.
    if (nthKey < 0) throw Exception::Suite(kOfxStatErrBadIndex, "negative key index for parameter " + _paramName);
    OfxTime t = 0.0;
    check(params()->paramGetKeyTime(_paramHandle, static_cast<unsigned int>(nthKey), &t), _paramName,
          "get a key time of");
    return t;
}

// The direction goes to the host as a plain int, so the enumerator values must follow the suite's
// convention: below zero looks for an earlier key, zero for a key at that time, above zero for a
// later one. The result is -1 when there is no such key, and callers must test for that, since
// getKeyTime throws on a negative index.
int ValueParam::getKeyIndex(double time, KeySearchEnum searchDir)
{
    int index = -1;
    const OfxStatus status = params()->paramGetKeyIndex(_paramHandle, time, static_cast<int>(searchDir), &index);
    // This has to come before check: here a failed status means that no key was found, which is an
    // ordinary answer, while other error statuses still throw.
    if (status == kOfxStatFailed) return -1;
    check(status, _paramName, "search the keys of");
    return index;
}

// Whether a time without a key is an error is up to the host; an answer other than kOfxStatOK
// throws.
void ValueParam::deleteKeyAtTime(double time)
{
    check(params()->paramDeleteKey(_paramHandle, time), _paramName, "delete a key of");
}

void ValueParam::deleteAllKeys()
{
    check(params()->paramDeleteAllKeys(_paramHandle), _paramName, "delete the keys of");
}

// The host copies between the two raw handles. The range pointer is handed on as it is, so null
// reaches the host as null. On failure the message names the destination only, not the source.
void ValueParam::copyFrom(const ValueParam& from, OfxTime dstOffset, const OfxRangeD* frameRange)
{
    check(params()->paramCopy(_paramHandle, from._paramHandle, dstOffset, frameRange), _paramName, "copy into");
}

// ---------------------------------------------------------------------------------------------
// Integer-valued parameters pass int through the variadic calls; doubles pass double.

void IntParam::setDefault(int v) { _paramProps.propSetInt(kOfxParamPropDefault, v); }
void IntParam::getDefault(int& v) const { v = _paramProps.propGetInt(kOfxParamPropDefault); }
int IntParam::getDefault() const { return _paramProps.propGetInt(kOfxParamPropDefault); }
// The limits are not compared here, so the caller has to pass min no greater than max.
void IntParam::setRange(int min, int max)
{
    _paramProps.propSetInt(kOfxParamPropMin, min);
    _paramProps.propSetInt(kOfxParamPropMax, max);
}
// The display limits tell the host's interface which span to show, and they are stored apart from
// the real limits, so changing one pair leaves the other alone.
void IntParam::setDisplayRange(int min, int max)
{
    _paramProps.propSetInt(kOfxParamPropDisplayMin, min);
    _paramProps.propSetInt(kOfxParamPropDisplayMax, max);
}
void IntParam::getRange(int& min, int& max) const
{
    min = _paramProps.propGetInt(kOfxParamPropMin);
    max = _paramProps.propGetInt(kOfxParamPropMax);
}
void IntParam::getDisplayRange(int& min, int& max) const
{
    min = _paramProps.propGetInt(kOfxParamPropDisplayMin);
    max = _paramProps.propGetInt(kOfxParamPropDisplayMax);
}
// The suite call is variadic, so the compiler cannot check the pointer type. It must be an int*
// for this kind of parameter, because the host writes an int through it.
void IntParam::getValue(int& v) { check(params()->paramGetValue(_paramHandle, &v), _paramName, "read"); }
// Delegates to the reference overload. The starting 0 is not an error result: a failed read throws
// before the return.
int IntParam::getValue()
{
    int v = 0;
    getValue(v);
    return v;
}
// Reads the value at an explicit time, where getValue leaves the choice of time to the host.
void IntParam::getValueAtTime(double t, int& v)
{
    check(params()->paramGetValueAtTime(_paramHandle, t, &v), _paramName, "read");
}
int IntParam::getValueAtTime(double t)
{
    int v = 0;
    getValueAtTime(t, v);
    return v;
}
// Writes pass the value itself while reads pass an address. Confusing the two still compiles,
// because the arguments are variadic.
void IntParam::setValue(int v) { check(params()->paramSetValue(_paramHandle, v), _paramName, "write"); }
void IntParam::setValueAtTime(double t, int v)
{
    check(params()->paramSetValueAtTime(_paramHandle, t, v), _paramName, "write a key of");
}

void DoubleParam::setDefault(double v) { _paramProps.propSetDouble(kOfxParamPropDefault, v); }
void DoubleParam::getDefault(double& v) const { v = _paramProps.propGetDouble(kOfxParamPropDefault); }
double DoubleParam::getDefault() const { return _paramProps.propGetDouble(kOfxParamPropDefault); }
void DoubleParam::setRange(double min, double max)
{
    _paramProps.propSetDouble(kOfxParamPropMin, min);
    _paramProps.propSetDouble(kOfxParamPropMax, max);
}
void DoubleParam::setDisplayRange(double min, double max)
{
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, min);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, max);
}
void DoubleParam::getRange(double& min, double& max) const
{
    min = _paramProps.propGetDouble(kOfxParamPropMin);
    max = _paramProps.propGetDouble(kOfxParamPropMax);
}
void DoubleParam::getDisplayRange(double& min, double& max) const
{
    min = _paramProps.propGetDouble(kOfxParamPropDisplayMin);
    max = _paramProps.propGetDouble(kOfxParamPropDisplayMax);
}
void DoubleParam::setIncrement(double v) { _paramProps.propSetDouble(kOfxParamPropIncrement, v); }
// The digit count is an int property even though the parameter's own value is a double.
void DoubleParam::setDigits(int v) { _paramProps.propSetInt(kOfxParamPropDigits, v); }
// The host writes a whole double through this pointer, so v could not be a float.
void DoubleParam::getValue(double& v) { check(params()->paramGetValue(_paramHandle, &v), _paramName, "read"); }
double DoubleParam::getValue()
{
    double v = 0.0;
    getValue(v);
    return v;
}
void DoubleParam::getValueAtTime(double t, double& v)
{
    check(params()->paramGetValueAtTime(_paramHandle, t, &v), _paramName, "read");
}
double DoubleParam::getValueAtTime(double t)
{
    double v = 0.0;
    getValueAtTime(t, v);
    return v;
}
// The typed argument matters: an int passed straight to the variadic call would not become a
// double, so a bare 1 would be misread by the host. Going through v turns 1 into 1.0 first.
void DoubleParam::setValue(double v) { check(params()->paramSetValue(_paramHandle, v), _paramName, "write"); }
void DoubleParam::setValueAtTime(double t, double v)
{
    // Time and value are both doubles here, so swapping them would compile without a warning; the
    // time comes first.
    check(params()->paramSetValueAtTime(_paramHandle, t, v), _paramName, "write a key of");
}
// The host works out the slope at time t from its own animation; no differences are taken here.
void DoubleParam::differentiate(double t, double& v)
{
    check(params()->paramGetDerivative(_paramHandle, t, &v), _paramName, "differentiate");
}
double DoubleParam::differentiate(double t)
{
    double v = 0.0;
    differentiate(t, v);
    return v;
}
// The two times go to the host in the order given and are neither sorted nor compared. For a value
// that stays at 2, the integral from 10 to 15 is 10.
void DoubleParam::integrate(double t1, double t2, double& v)
{
    check(params()->paramGetIntegral(_paramHandle, t1, t2, &v), _paramName, "integrate");
}
double DoubleParam::integrate(double t1, double t2)
{
    double v = 0.0;
    integrate(t1, t2, v);
    return v;
}

void Double2DParam::setDefault(double x, double y)
{
    // Both components live in one property, x at index 0 and y at index 1. The range and display
    // range below use the same indices, so readers and writers must keep to them.
    _paramProps.propSetDouble(kOfxParamPropDefault, x, 0);
    _paramProps.propSetDouble(kOfxParamPropDefault, y, 1);
}
void Double2DParam::getDefault(double& x, double& y) const
{
    x = _paramProps.propGetDouble(kOfxParamPropDefault, 0);
    y = _paramProps.propGetDouble(kOfxParamPropDefault, 1);
}
OfxPointD Double2DParam::getDefault() const
{
    OfxPointD p{0.0, 0.0};
    // The members bind to the reference parameters, so this picks the two-argument overload and
    // fills p in place.
    getDefault(p.x, p.y);
    return p;
}
// Arguments are grouped by corner, not by axis: setRange(0, 10, 100, 200) stores 0 and 10 as the
// minimum and 100 and 200 as the maximum, which lets x run from 0 to 100 and y from 10 to 200.
// Passing a min and max pair for each axis would compile and mix them up.
void Double2DParam::setRange(double minX, double minY, double maxX, double maxY)
{
    _paramProps.propSetDouble(kOfxParamPropMin, minX, 0);
    _paramProps.propSetDouble(kOfxParamPropMin, minY, 1);
    _paramProps.propSetDouble(kOfxParamPropMax, maxX, 0);
    _paramProps.propSetDouble(kOfxParamPropMax, maxY, 1);
}
void Double2DParam::setDisplayRange(double minX, double minY, double maxX, double maxY)
{
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, minX, 0);
    _paramProps.propSetDouble(kOfxParamPropDisplayMin, minY, 1);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, maxX, 0);
    _paramProps.propSetDouble(kOfxParamPropDisplayMax, maxY, 1);
}
// Uses the argument order of setRange, so the four results can be passed straight back to it.
void Double2DParam::getRange(double& minX, double& minY, double& maxX, double& maxY) const
{
    minX = _paramProps.propGetDouble(kOfxParamPropMin, 0);
    minY = _paramProps.propGetDouble(kOfxParamPropMin, 1);
    maxX = _paramProps.propGetDouble(kOfxParamPropMax, 0);
    maxY = _paramProps.propGetDouble(kOfxParamPropMax, 1);
}
void Double2DParam::getDisplayRange(double& minX, double& minY, double& maxX, double& maxY) const
{
    minX = _paramProps.propGetDouble(kOfxParamPropDisplayMin, 0);
    minY = _paramProps.propGetDouble(kOfxParamPropDisplayMin, 1);
    maxX = _paramProps.propGetDouble(kOfxParamPropDisplayMax, 0);
    maxY = _paramProps.propGetDouble(kOfxParamPropDisplayMax, 1);
}
void Double2DParam::getValue(double& x, double& y)
{
    // One read fetches both components, so the host expects two double pointers, x before y. The
    // compiler would not notice a missing or swapped one.
    check(params()->paramGetValue(_paramHandle, &x, &y), _paramName, "read");
}
OfxPointD Double2DParam::getValue()
{
    OfxPointD p{0.0, 0.0};
    getValue(p.x, p.y);
    return p;
}
void Double2DParam::getValueAtTime(double t, double& x, double& y)
{
    check(params()->paramGetValueAtTime(_paramHandle, t, &x, &y), _paramName, "read");
}
OfxPointD Double2DParam::getValueAtTime(double t)
{
    OfxPointD p{0.0, 0.0};
    getValueAtTime(t, p.x, p.y);
    return p;
}
void Double2DParam::setValue(double x, double y)
{
    // One call carries both components, so this code does not first write x on its own and then y.
    check(params()->paramSetValue(_paramHandle, x, y), _paramName, "write");
}
void Double2DParam::setValueAtTime(double t, double x, double y)
{
    check(params()->paramSetValueAtTime(_paramHandle, t, x, y), _paramName, "write a key of");
}

void BooleanParam::setDefault(bool v) { _paramProps.propSetInt(kOfxParamPropDefault, v ? 1 : 0); }
void BooleanParam::getDefault(bool& v) const { v = _paramProps.propGetInt(kOfxParamPropDefault) != 0; }
bool BooleanParam::getDefault() const { return _paramProps.propGetInt(kOfxParamPropDefault) != 0; }
void BooleanParam::getValue(bool& v)
{
    // The host writes a whole int, which would overrun a bool, so the value lands in i first and
    // is then reduced to true or false. If the read throws, v keeps its old value.
    int i = 0;
    check(params()->paramGetValue(_paramHandle, &i), _paramName, "read");
    v = i != 0;
}
bool BooleanParam::getValue()
{
    bool v = false;
    getValue(v);
    return v;
}
void BooleanParam::getValueAtTime(double t, bool& v)
{
    // Needs the same detour through an int as getValue, for the same reason.
    int i = 0;
    check(params()->paramGetValueAtTime(_paramHandle, t, &i), _paramName, "read");
    v = i != 0;
}
bool BooleanParam::getValueAtTime(double t)
{
    bool v = false;
    getValueAtTime(t, v);
    return v;
}
// The value goes out as an int, matching the int that the reads above expect back.
void BooleanParam::setValue(bool v) { check(params()->paramSetValue(_paramHandle, v ? 1 : 0), _paramName, "write"); }
void BooleanParam::setValueAtTime(double t, bool v)
{
    check(params()->paramSetValueAtTime(_paramHandle, t, v ? 1 : 0), _paramName, "write a key of");
}

// The default is the zero-based index of an option, not its text.
void ChoiceParam::setDefault(int v) { _paramProps.propSetInt(kOfxParamPropDefault, v); }
void ChoiceParam::getDefault(int& v) const { v = _paramProps.propGetInt(kOfxParamPropDefault); }
int ChoiceParam::getDefault() const { return _paramProps.propGetInt(kOfxParamPropDefault); }
// The value is an option index as well, so it keeps its meaning only while the options keep their
// order.
void ChoiceParam::getValue(int& v) { check(params()->paramGetValue(_paramHandle, &v), _paramName, "read"); }
int ChoiceParam::getValue()
{
    int v = 0;
    getValue(v);
    return v;
}
void ChoiceParam::getValueAtTime(double t, int& v)
{
    check(params()->paramGetValueAtTime(_paramHandle, t, &v), _paramName, "read");
}
int ChoiceParam::getValueAtTime(double t)
{
    int v = 0;
    getValueAtTime(t, v);
    return v;
}
void ChoiceParam::setValue(int v) { check(params()->paramSetValue(_paramHandle, v), _paramName, "write"); }
void ChoiceParam::setValueAtTime(double t, int v)
{
    check(params()->paramSetValueAtTime(_paramHandle, t, v), _paramName, "write a key of");
}
// No separate count is stored: the number of options is the number of entries in the option
// property.
int ChoiceParam::getNOptions() { return _paramProps.propGetDimension(kOfxParamPropChoiceOption); }
void ChoiceParam::appendOption(const std::string& v, const std::string& label)
{
    // The count so far is also the index of the new entry. With 3 options present n is 3, and
    // writing at index 3 makes the fourth. It is read once, before the write, because afterwards
    // the dimension is 4 and the label would land one place too far.
    const int n = _paramProps.propGetDimension(kOfxParamPropChoiceOption);
    _paramProps.propSetString(kOfxParamPropChoiceOption, v, n);
    // The label takes the same index as its option so that the two lists line up. An empty label
    // writes nothing.
    if (!label.empty()) _paramProps.propSetString(Private::kChoiceLabelOption, label, n, false);
}
void ChoiceParam::resetOptions() { _paramProps.propReset(kOfxParamPropChoiceOption); }
// Valid indices run from 0 to getNOptions() - 1; ix is passed on without a test here.
void ChoiceParam::getOption(int ix, std::string& v) { v = _paramProps.propGetString(kOfxParamPropChoiceOption, ix); }

void StringParam::setDefault(const std::string& v) { _paramProps.propSetString(kOfxParamPropDefault, v); }
void StringParam::getDefault(std::string& v) const { v = _paramProps.propGetString(kOfxParamPropDefault); }
void StringParam::getValue(std::string& v)
{
    // The host hands back a pointer to characters instead of filling a buffer, so it is given the
    // address of a pointer.
    const char* s = nullptr;
    check(params()->paramGetValue(_paramHandle, &s), _paramName, "read");
    // Copying at once means the result does not depend on how long the host keeps its string. The
    // test is needed because a std::string must not be built from a null pointer; null becomes an
    // empty string.
    v = s ? s : "";
}
std::string StringParam::getValue()
{
    std::string v;
    getValue(v);
    return v;
}
void StringParam::getValueAtTime(double t, std::string& v)
{
    const char* s = nullptr;
    check(params()->paramGetValueAtTime(_paramHandle, t, &s), _paramName, "read");
    v = s ? s : "";
}
std::string StringParam::getValueAtTime(double t)
{
    std::string v;
    getValueAtTime(t, v);
    return v;
}
void StringParam::setValue(const std::string& v)
{
    // A variadic call cannot carry a std::string in a form the host understands, so a C string is
    // passed. The host therefore sees the text only up to the first zero byte.
    check(params()->paramSetValue(_paramHandle, v.c_str()), _paramName, "write");
}
void StringParam::setValueAtTime(double t, const std::string& v)
{
    check(params()->paramSetValueAtTime(_paramHandle, t, v.c_str()), _paramName, "write a key of");
}

namespace Private {

// Value calls name the parameter in their error, so a failure is traceable to it.
void checkParamStatus(OfxStatus status, const std::string& name, const char* operation)
{
    // Only kOfxStatOK passes. A status such as kOfxStatReplyDefault is treated as a failure too.
    if (status == kOfxStatOK) return;
    // For the operation "count the keys of" and a parameter called gain, the text is "the host
    // failed to count the keys of parameter gain". The status goes into the exception along with
    // the text.
    throw Exception::Suite(status, std::string("the host failed to ") + operation + " parameter " + name);
}

// Keeps three lists in step: the same index holds an option's enum string, its shown text and its
// order. An order of INT_MIN means that none was given, so the third option appended that way gets
// order 2, its own index. Descriptors and instances both append through this function, so a change
// here affects both.
void appendStrChoiceOption(PropertySet& props, const std::string& enumStr, const std::string& option, int order)
{
    // Read once, before the writes, because the next line makes the enum list longer. All three
    // writes must use this same index.
    const int n = props.propGetDimension(kOfxParamPropChoiceEnum);
    props.propSetString(kOfxParamPropChoiceEnum, enumStr, n);
    props.propSetString(kOfxParamPropChoiceOption, option, n);
    // Every option gets an order (its index unless given) so the orders stay one per option; hosts
    // without menu ordering ignore them and show the options as appended.
    props.propSetInt(kOfxParamPropChoiceOrder, order == INT_MIN ? n : order, n, false);
}

void resetStrChoiceOptions(PropertySet& props)
{
    // The lists are cleared together because the next append takes its index from the enum list
    // alone. Once that is empty, numbering starts again at 0, and entries left in another list
    // would no longer belong to their options.
    props.propReset(kOfxParamPropChoiceEnum);
    props.propReset(kOfxParamPropChoiceOption);
    // The order list is reset only when it reports entries, since a host without menu ordering may
    // not have it at all.
    if (props.propGetDimension(kOfxParamPropChoiceOrder, false) > 0) props.propReset(kOfxParamPropChoiceOrder);
}

}  // namespace Private

// Counts the enum list, the same one that appendStrChoiceOption takes its index from.
int StrChoiceParam::getNOptions() { return _paramProps.propGetDimension(kOfxParamPropChoiceEnum); }
void StrChoiceParam::appendOption(const std::string& enumStr, const std::string& option, int order)
{
    Private::appendStrChoiceOption(_paramProps, enumStr, option, order);
}
// Compares the enum strings one by one, exactly and with regard to case, and returns the first
// match if a string occurs twice. A missing string throws instead of giving -1, so setOption and
// getOption can use the result as an index directly.
int StrChoiceParam::indexOf(const std::string& enumStr)
{
    const int n = getNOptions();
    for (int i = 0; i < n; ++i)
        if (_paramProps.propGetString(kOfxParamPropChoiceEnum, i) == enumStr) return i;
    throw Exception::TypeRequest("parameter " + _paramName + " has no option \"" + enumStr + "\"");
}
// Changes the shown text only; the enum string that identifies the option stays as it is. With
// enum strings a, b and c, a call for b rewrites the shown text at index 1.
void StrChoiceParam::setOption(const std::string& enumStr, const std::string& option)
{
    _paramProps.propSetString(kOfxParamPropChoiceOption, option, indexOf(enumStr));
}
// Finds the text by enum string, where ChoiceParam::getOption takes an index.
void StrChoiceParam::getOption(const std::string& enumStr, std::string& option)
{
    option = _paramProps.propGetString(kOfxParamPropChoiceOption, indexOf(enumStr));
}
void StrChoiceParam::resetOptions() { Private::resetStrChoiceOptions(_paramProps); }

bool GroupParam::getIsOpen() const { return _paramProps.propGetInt(kOfxParamPropGroupOpen) != 0; }
void GroupParam::setOpen(bool v) { _paramProps.propSetInt(kOfxParamPropGroupOpen, v ? 1 : 0); }

}  // namespace OFX
