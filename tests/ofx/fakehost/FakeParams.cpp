// The test host's parameters: descriptor properties, values, keys and the parameter suite.

#include <cfloat>
#include <cmath>
#include <cstdarg>

#include "FakeHost.h"
#include "ofxParametricParam.h"

namespace fakehost {

// Tells how many entries a value has and how many arguments the variadic calls read or write.
// Types not listed, among them strings and groups, count as 1.
int Param::dimensions() const
{
    if (type == kOfxParamTypeDouble2D || type == kOfxParamTypeInteger2D) return 2;
    if (type == kOfxParamTypeDouble3D || type == kOfxParamTypeInteger3D || type == kOfxParamTypeRGB) return 3;
    if (type == kOfxParamTypeRGBA) return 4;
    return 1;
}

// Booleans and choices travel as int too. A type missing from this list would be read and written
// as double, which is undefined behaviour when the caller passes int.
bool Param::isIntegral() const
{
    return type == kOfxParamTypeInteger || type == kOfxParamTypeInteger2D || type == kOfxParamTypeInteger3D ||
           type == kOfxParamTypeBoolean || type == kOfxParamTypeChoice;
}

bool Param::isString() const { return type == kOfxParamTypeString || type == kOfxParamTypeStrChoice; }

// Parametric parameters hold curves, read through their own suite.
bool Param::hasValue() const
{
    return type != kOfxParamTypeGroup && type != kOfxParamTypePage && type != kOfxParamTypePushButton &&
           type != kOfxParamTypeParametric;
}

// Doubles interpolate linearly between keys and hold outside them; the others step.
std::vector<double> Param::valueAt(double t) const
{
    // Without keys the plain value holds at every time; once there is a key, the plain value is no
    // longer consulted.
    if (keys.empty()) return value;
    // The first key at or after t. Before the first key and after the last one, the nearest key's
    // value is held.
    auto after = keys.lower_bound(t);
    if (after == keys.begin()) return after->second;
    if (after == keys.end()) return std::prev(after)->second;
    if (after->first == t) return after->second;
    auto before = std::prev(after);
    // Only the one-dimensional integer goes on to interpolate; the 2D and 3D integers, booleans
    // and choices keep the value of the key before.
    if (isIntegral() && type != kOfxParamTypeInteger) return before->second;
    // Both keys exist and differ in time here, so the divisor is positive. With 10 at time 0 and
    // 15 at time 10, t = 5 gives f = 0.5 and 12.5, which an integer parameter rounds to 13.
    const double f = (t - before->first) / (after->first - before->first);
    std::vector<double> v(before->second.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Both keys need the same number of entries, as the size is taken from the earlier one
        // alone.
        v[i] = before->second[i] + (after->second[i] - before->second[i]) * f;
        if (isIntegral()) v[i] = std::round(v[i]);
    }
    return v;
}

std::string Param::textAt(double t) const
{
    if (textKeys.empty()) return text;
    // Text steps from key to key. The search finds the first key strictly after t, so the one
    // before it is in force, and a key at exactly t already counts. Before the first key, the
    // first key's text is used.
    auto after = textKeys.upper_bound(t);
    if (after == textKeys.begin()) return after->second;
    return std::prev(after)->second;
}

// Searches in definition order and answers null for an unknown name. The pointer is still owned by
// the set.
Param* ParamSet::find(const std::string& name) const
{
    for (const auto& p : params)
        if (p->name == name) return p.get();
    return nullptr;
}

// Gives a new parameter its property set with default values, in three steps: properties common to
// every type, those of value-holding types, then those of the one type. The labels and the script
// name start out as the parameter's name.
void declareParamProperties(PropertySet& p, const std::string& type, const std::string& name)
{
    p.strict = true;
    p.declareStrings(kOfxPropType, {kOfxTypeParameter});
    p.declareStrings(kOfxPropName, {name});
    p.declareStrings(kOfxPropLabel, {name});
    p.declareStrings(kOfxPropShortLabel, {name});
    p.declareStrings(kOfxPropLongLabel, {name});
    p.declareStrings(kOfxParamPropType, {type});
    p.declareInts(kOfxParamPropSecret, {0});
    p.declareStrings(kOfxParamPropHint, {""});
    p.declareStrings(kOfxParamPropScriptName, {name});
    p.declareStrings(kOfxParamPropParent, {""});
    p.declareInts(kOfxParamPropEnabled, {1});
    p.declarePointer(kOfxParamPropDataPtr);
    // Parametric parameters count as holding a value here, so they get the animation and undo
    // properties, although Param::hasValue() answers false for them.
    const bool value = type != kOfxParamTypeGroup && type != kOfxParamTypePage && type != kOfxParamTypePushButton;
    if (value) {
        p.declareInts(kOfxParamPropAnimates, {1});
        p.declareInts(kOfxParamPropIsAnimating, {0});
        p.declareInts(kOfxParamPropIsAutoKeying, {0});
        p.declareInts(kOfxParamPropPersistant, {1});
        p.declareInts(kOfxParamPropEvaluateOnChange, {1});
        p.declareInts(kOfxParamPropPluginMayWrite, {0});
        p.declareInts(kOfxParamPropCanUndo, {1});
        p.declareStrings(kOfxParamPropCacheInvalidation, {kOfxParamInvalidateValueChange});
    }
    if (type == kOfxParamTypeDouble || type == kOfxParamTypeDouble2D) {
        const std::size_t n = type == kOfxParamTypeDouble ? 1 : 2;
        p.declareDoubles(kOfxParamPropDefault, std::vector<double>(n, 0.0));
        // The lower bound is -DBL_MAX because DBL_MIN is the smallest positive normal number, not
        // the most negative one.
        p.declareDoubles(kOfxParamPropMin, std::vector<double>(n, -DBL_MAX));
        p.declareDoubles(kOfxParamPropMax, std::vector<double>(n, DBL_MAX));
        p.declareDoubles(kOfxParamPropDisplayMin, std::vector<double>(n, -DBL_MAX));
        p.declareDoubles(kOfxParamPropDisplayMax, std::vector<double>(n, DBL_MAX));
        p.declareDoubles(kOfxParamPropIncrement, {1.0});
        p.declareInts(kOfxParamPropDigits, {2});
        p.declareStrings(kOfxParamPropDoubleType, {kOfxParamDoubleTypePlain});
        p.declareStrings(kOfxParamPropDefaultCoordinateSystem, {kOfxParamCoordinatesCanonical});
        if (n == 2) p.declareStrings(kOfxParamPropDimensionLabel, {"x", "y"});
    } else if (type == kOfxParamTypeInteger) {
        p.declareInts(kOfxParamPropDefault, {0});
        p.declareInts(kOfxParamPropMin, {INT_MIN});
        p.declareInts(kOfxParamPropMax, {INT_MAX});
        p.declareInts(kOfxParamPropDisplayMin, {INT_MIN});
        p.declareInts(kOfxParamPropDisplayMax, {INT_MAX});
    } else if (type == kOfxParamTypeBoolean) {
        p.declareInts(kOfxParamPropDefault, {0});
    } else if (type == kOfxParamTypeChoice) {
        p.declareInts(kOfxParamPropDefault, {0});
        // The option list starts empty and is filled by whoever describes the parameter.
        p.declareStrings(kOfxParamPropChoiceOption, {});
    } else if (type == kOfxParamTypeStrChoice) {
        p.declareStrings(kOfxParamPropDefault, {""});
        p.declareStrings(kOfxParamPropChoiceEnum, {});
        p.declareStrings(kOfxParamPropChoiceOption, {});
        p.declareInts(kOfxParamPropChoiceOrder, {});
    } else if (type == kOfxParamTypeString) {
        p.declareStrings(kOfxParamPropDefault, {""});
        p.declareStrings(kOfxParamPropStringMode, {kOfxParamStringIsSingleLine});
        p.declareInts(kOfxParamPropStringFilePathExists, {1});
    } else if (type == kOfxParamTypeParametric) {
        // The parametric suite reads this to learn how many curves there are, so by default only
        // curve 0 can be reached.
        p.declareInts(kOfxParamPropParametricDimension, {1});
        p.declareDoubles(kOfxParamPropParametricRange, {0.0, 1.0});
        p.declareDoubles(kOfxParamPropParametricUIColour, {});
        p.declareStrings(kOfxParamPropDimensionLabel, {});
        p.declarePointer(kOfxParamPropParametricInteractBackground);
    } else if (type == kOfxParamTypeGroup) {
        p.declareInts(kOfxParamPropGroupOpen, {1});
    } else if (type == kOfxParamTypePage) {
        p.declareStrings(kOfxParamPropPageChild, {});
    }
}

namespace {

Param* paramOf(OfxParamHandle h) { return reinterpret_cast<Param*>(h); }
ParamSet* setOf(OfxParamSetHandle h) { return reinterpret_cast<ParamSet*>(h); }

// The types paramDefine accepts; any other type string is refused with kOfxStatErrUnknown.
const char* kTypes[] = {kOfxParamTypeInteger,   kOfxParamTypeDouble,     kOfxParamTypeBoolean,
                        kOfxParamTypeChoice,    kOfxParamTypeRGBA,       kOfxParamTypeRGB,
                        kOfxParamTypeDouble2D,  kOfxParamTypeInteger2D,  kOfxParamTypeDouble3D,
                        kOfxParamTypeInteger3D, kOfxParamTypeString,     kOfxParamTypeGroup,
                        kOfxParamTypePage,      kOfxParamTypePushButton, kOfxParamTypeStrChoice,
                        kOfxParamTypeParametric};

// Creates a parameter in the set after checking its handle, its type and that its name is free. A
// refused call leaves the set and the caller's props untouched.
OfxStatus paramDefine(OfxParamSetHandle set, const char* type, const char* name, OfxPropertySetHandle* props)
{
    if (!set || !type || !name) return kOfxStatErrBadHandle;
    bool known = false;
    // The comparison goes through std::string because the type arrives as a C string, and
    // comparing the pointers would not compare the text.
    for (const char* t : kTypes) known = known || std::string(t) == type;
    if (!known) return kOfxStatErrUnknown;
    ParamSet* s = setOf(set);
    // Names are unique within a set, which lets find() stop at the first match.
    if (s->find(name)) return kOfxStatErrExists;
    auto p = std::make_unique<Param>();
    p->name = name;
    p->type = type;
    p->owner = s;
    declareParamProperties(p->props, type, name);
    // The Param lives on the heap, so moving its owning pointer into the list, or growing the list
    // later, does not change its address. That keeps the handles given out usable for as long as
    // the set keeps the parameter. The properties are optional for the caller.
    if (props) *props = p->props.handle();
    s->params.push_back(std::move(p));
    return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle set, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props)
{
    if (!set || !name || !param) return kOfxStatErrBadHandle;
    Param* p = setOf(set)->find(name);
    if (!p) return kOfxStatErrUnknown;
    *param = reinterpret_cast<OfxParamHandle>(p);
    if (props) *props = p->props.handle();
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set, OfxPropertySetHandle* props)
{
    if (!set || !props) return kOfxStatErrBadHandle;
    *props = setOf(set)->props.handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* props)
{
    if (!param || !props) return kOfxStatErrBadHandle;
    *props = paramOf(param)->props.handle();
    return kOfxStatOK;
}

// Shared by both value getters. The arguments must already be started, and the caller ends them.
// It takes one pointer per dimension, whose type must match the parameter: const char** for text,
// int* for integral types, double* for the rest.
OfxStatus writeOut(const Param& p, double t, va_list args)
{
    if (!p.hasValue()) return kOfxStatErrUnsupported;
    if (p.isString()) {
        const char** out = va_arg(args, const char**);
        // The host keeps the text; the pointer stays valid until the next read of this parameter.
        static thread_local std::string held;
        // One buffer per thread serves all string parameters, so reading another one on the same
        // thread also replaces the text.
        held = p.textAt(t);
        *out = held.c_str();
        return kOfxStatOK;
    }
    // The stored value must have at least dimensions() entries, since at() throws on a shorter
    // one.
    const std::vector<double> v = p.valueAt(t);
    for (int i = 0; i < p.dimensions(); ++i) {
        if (p.isIntegral())
            *va_arg(args, int*) = static_cast<int>(v.at(i));
        else
            *va_arg(args, double*) = v.at(i);
    }
    return kOfxStatOK;
}

// The counterpart of writeOut for numbers: takes one argument per dimension, in order, and stores
// integers as double, which represents every 32-bit int exactly.
std::vector<double> readIn(const Param& p, va_list args)
{
    std::vector<double> v;
    for (int i = 0; i < p.dimensions(); ++i) v.push_back(p.isIntegral() ? va_arg(args, int) : va_arg(args, double));
    return v;
}

OfxStatus paramGetValue(OfxParamHandle param, ...)
{
    // The check comes before va_start, so the early return leaves no argument list open.
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, param);
    // The current value is the value at the host's current time, so on an animated parameter the
    // result changes as that time moves. A current host must exist.
    const OfxStatus s = writeOut(*paramOf(param), Host::current()->time, args);
    va_end(args);
    return s;
}

OfxStatus paramGetValueAtTime(OfxParamHandle param, OfxTime time, ...)
{
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, time);
    const OfxStatus s = writeOut(*paramOf(param), time, args);
    va_end(args);
    return s;
}

OfxStatus paramGetDerivative(OfxParamHandle param, OfxTime time, ...)
{
    Param* p = paramOf(param);
    // Derivatives and integrals are given for double-valued parameters only.
    if (!p || p->isIntegral() || p->isString() || !p->hasValue()) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, time);
    // A central difference over a span of exactly one time unit, so the difference needs no
    // division. With keys 0 at time 0 and 20 at time 10, time 5 gives 11 - 9 = 2. At time 0 the
    // earlier sample is held at 0, so the result is 1, half the slope.
    const std::vector<double> a = p->valueAt(time - 0.5), b = p->valueAt(time + 0.5);
    for (int i = 0; i < p->dimensions(); ++i) *va_arg(args, double*) = b[i] - a[i];
    va_end(args);
    return kOfxStatOK;
}

OfxStatus paramGetIntegral(OfxParamHandle param, OfxTime t1, OfxTime t2, ...)
{
    Param* p = paramOf(param);
    if (!p || p->isIntegral() || p->isString() || !p->hasValue()) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, t2);
    std::vector<double> sum(p->dimensions(), 0.0);
    const int steps = 1000;
    for (int k = 0; k < steps; ++k) {
        // Midpoint rule: each of the 1000 equal slices is sampled at its centre. A constant 3 from
        // 0 to 10 sums to about 30, and swapping the two times flips the sign because t2 - t1
        // turns negative.
        const std::vector<double> v = p->valueAt(t1 + (t2 - t1) * (k + 0.5) / steps);
        for (int i = 0; i < p->dimensions(); ++i) sum[i] += v[i] * (t2 - t1) / steps;
    }
    for (int i = 0; i < p->dimensions(); ++i) *va_arg(args, double*) = sum[i];
    va_end(args);
    return kOfxStatOK;
}

// Logs a write made through the suite, with the plug-in as the reason, so that tests can check
// what was changed and at which time. Both setters call it after the value is stored.
void recordChange(const Param& p, double time) { Host::current()->changes.push_back({p.name, kOfxChangePluginEdited, time}); }

OfxStatus paramSetValue(OfxParamHandle param, ...)
{
    Param* p = paramOf(param);
    if (!p) return kOfxStatErrBadHandle;
    if (!p->hasValue()) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, param);
    const double now = Host::current()->time;
    // An animated parameter takes the value as a key at the current time.
    if (p->isString()) {
        const char* v = va_arg(args, const char*);
        // Whether any key exists decides where the value goes. With one key at time 0 and the host
        // at time 5, a write adds a second key at 5; a further write at 5 replaces it. A null text
        // is stored as an empty one.
        if (p->textKeys.empty())
            p->text = v ? v : "";
        else
            p->textKeys[now] = v ? v : "";
    } else {
        std::vector<double> v = readIn(*p, args);
        if (p->keys.empty())
            p->value = v;
        else
            p->keys[now] = v;
    }
    va_end(args);
    recordChange(*p, now);
    return kOfxStatOK;
}

OfxStatus paramSetValueAtTime(OfxParamHandle param, OfxTime time, ...)
{
    Param* p = paramOf(param);
    if (!p) return kOfxStatErrBadHandle;
    if (!p->hasValue()) return kOfxStatErrUnsupported;
    // A parameter declared as not animating takes no keys. The refusal comes before anything is
    // stored or recorded.
    if (p->props.getInt(kOfxParamPropAnimates) == 0) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, time);
    if (p->isString()) {
        const char* v = va_arg(args, const char*);
        p->textKeys[time] = v ? v : "";
    } else {
        // A key already at this exact time is overwritten. The first key also turns later
        // paramSetValue calls into key writes.
        p->keys[time] = readIn(*p, args);
    }
    va_end(args);
    // The setter keeps this property in step with the new key, so a plug-in reading it sees the
    // parameter as animated.
    p->props.setInt(kOfxParamPropIsAnimating, 1);
    recordChange(*p, time);
    return kOfxStatOK;
}

// The maps are ordered by time, so the result ascends and a position in it is the key index used
// by paramGetKeyTime and paramGetKeyIndex. Adding or deleting a key shifts the indices of later
// ones.
std::vector<double> keyTimes(const Param& p)
{
    std::vector<double> times;
    if (p.isString())
        for (const auto& k : p.textKeys) times.push_back(k.first);
    else
        for (const auto& k : p.keys) times.push_back(k.first);
    return times;
}

OfxStatus paramGetNumKeys(OfxParamHandle param, unsigned int* n)
{
    if (!param || !n) return kOfxStatErrBadHandle;
    *n = static_cast<unsigned int>(paramOf(param)->numKeys());
    return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle param, unsigned int nth, OfxTime* time)
{
    if (!param || !time) return kOfxStatErrBadHandle;
    const std::vector<double> times = keyTimes(*paramOf(param));
    // The index is unsigned, so this one comparison covers the whole range, including a parameter
    // without keys.
    if (nth >= times.size()) return kOfxStatErrBadIndex;
    *time = times[nth];
    return kOfxStatOK;
}

// Direction 0 wants a key at exactly this time, a positive one the nearest key after it, a
// negative one the nearest before it. With keys at 0, 10 and 20, time 10 gives index 1, 2 and 0
// respectively.
OfxStatus paramGetKeyIndex(OfxParamHandle param, OfxTime time, int direction, int* index)
{
    if (!param || !index) return kOfxStatErrBadHandle;
    const std::vector<double> times = keyTimes(*paramOf(param));
    for (int i = 0; i < int(times.size()); ++i) {
        if (direction == 0 && times[i] == time) return *index = i, kOfxStatOK;
        if (direction > 0 && times[i] > time) return *index = i, kOfxStatOK;
    }
    // Going backwards makes the first hit the latest key before the time.
    if (direction < 0)
        for (int i = int(times.size()) - 1; i >= 0; --i)
            if (times[i] < time) return *index = i, kOfxStatOK;
    // No key fits, and the caller's index is left as it was.
    return kOfxStatFailed;
}

OfxStatus paramDeleteKey(OfxParamHandle param, OfxTime time)
{
    Param* p = paramOf(param);
    if (!p) return kOfxStatErrBadHandle;
    // The time must equal the key's time exactly; there is no tolerance. When the last key goes,
    // reads return to the plain value.
    const std::size_t erased = p->isString() ? p->textKeys.erase(time) : p->keys.erase(time);
    if (erased == 0) return kOfxStatErrBadIndex;
    return kOfxStatOK;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle param)
{
    Param* p = paramOf(param);
    if (!p) return kOfxStatErrBadHandle;
    // A parameter uses just one of the two maps, so clearing both saves asking for its type. The
    // plain value is kept and applies again.
    p->keys.clear();
    p->textKeys.clear();
    return kOfxStatOK;
}

OfxStatus paramCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) { return kOfxStatErrUnsupported; }

// Both counters only grow: openBlocks counts every block begun, not the nesting depth, and the
// blocks still open are openBlocks minus closedBlocks.
OfxStatus paramEditBegin(OfxParamSetHandle set, const char* name)
{
    if (!set) return kOfxStatErrBadHandle;
    setOf(set)->editBlocks.push_back(name ? name : "");
    ++setOf(set)->openBlocks;
    return kOfxStatOK;
}

OfxStatus paramEditEnd(OfxParamSetHandle set)
{
    if (!set) return kOfxStatErrBadHandle;
    ParamSet* s = setOf(set);
    // An end without a matching begin fails and is not counted, so closedBlocks never passes
    // openBlocks through these calls.
    if (s->closedBlocks >= s->openBlocks) return kOfxStatFailed;
    ++s->closedBlocks;
    return kOfxStatOK;
}

// Entries are matched to the suite's members by position, so a new function has to go in at the
// place the suite declares it.
const OfxParameterSuiteV1 kSuite = {
    paramDefine,      paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,     paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,  paramGetKeyTime,    paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,        paramEditBegin,     paramEditEnd,
};

}  // namespace

// The table is static and constant, so the pointer stays valid for the whole run and nobody frees
// it.
const OfxParameterSuiteV1* parameterSuite() { return &kSuite; }

}  // namespace fakehost
