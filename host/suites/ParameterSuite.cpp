// The parameter suite: definition, values with varargs of the OFX types, keys, copies and
// edit blocks. Changes made by the plug-in are reported back to it as the standard asks.

#include <cstdarg>

#include "host/Diagnostics.h"
#include "host/Effect.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/ParamSet.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// The parameter of an instance with a value, or the refusal status.
OfxStatus valueParam(OfxParamHandle handle, const char* call, Param** out)
{
    // The checks run in order: the handle must resolve, the parameter must belong to an instance,
    // and its kind must hold a value. The out pointer is written only when all three pass, so a
    // caller may use it only after kOfxStatOK.
    Param* p = Param::fromHandle(handle);
    if (!p) return kOfxStatErrBadHandle;
    if (!p->isInstance()) {
        p->owner().owner().diagnostics().note(std::string(call) + " on the descriptor of '" + p->name() + "'");
        return kOfxStatErrBadHandle;
    }
    // The handle itself is good here, so the answer is "unsupported" and not "bad handle".
    if (!hasValue(p->kind())) {
        p->owner().owner().diagnostics().note(std::string(call) + " on '" + p->name() + "', which holds no value");
        return kOfxStatErrUnsupported;
    }
    *out = p;
    return kOfxStatOK;
}

// Dereferences asInstance() unchecked, so it relies on valueParam having already turned away a
// parameter of a descriptor.
Instance& instanceOf(const Param& p) { return *p.owner().owner().asInstance(); }

// The host's current time, which stands in for the time argument in calls that have none and is
// also the time reported for their edits.
double now(const Param& p) { return p.owner().owner().host().time(); }

// Hosts that do not animate a parameter may answer its key queries with an error.
bool keyQueriesFail(const Param& p) { return p.owner().owner().host().options().failKeyQueries; }

// Fills v from the plug-in's arguments as the parameter's kind dictates. C varargs carry no type
// information, so a plug-in passing other types than these cannot be detected. Callers read before
// asking for admission, so a refused argument leaves the parameter untouched.
OfxStatus readValue(const Param& p, va_list args, ParamValue* v)
{
    switch (p.kind()) {
    case ValueKind::Double:
        // One argument per component: with three components, three doubles are taken and count
        // becomes 3.
        v->count = p.components();
        for (int i = 0; i < v->count; ++i) v->numbers[i] = va_arg(args, double);
        return kOfxStatOK;
    case ValueKind::Int:
    case ValueKind::Bool:
    case ValueKind::Choice:
        v->count = p.components();
        // These kinds arrive as int and share the numbers array with the doubles; writeValue casts
        // them back.
        for (int i = 0; i < v->count; ++i) v->numbers[i] = va_arg(args, int);
        return kOfxStatOK;
    case ValueKind::String:
    case ValueKind::Custom:
    case ValueKind::StrChoice: {
        const char* s = va_arg(args, const char*);
        // The option check runs for all three text kinds, so isOption has to accept ordinary text
        // for String and Custom. A null pointer is refused before it can reach isOption.
        if (!s || !p.isOption(s)) return kOfxStatErrValue;
        v->count = 0;
        v->text = s;
        return kOfxStatOK;
    }
    case ValueKind::Bytes: {
        // The host copies the buffer; the plug-in keeps its own.
        const auto* b = va_arg(args, const OfxBytes*);
        // An empty buffer may have null data: {null, 0} is accepted, while {null, 4} is refused.
        if (!b || (!b->data && b->length)) return kOfxStatErrValue;
        v->count = 0;
        // The explicit length keeps zero bytes inside the data: the bytes 1, 0, 2 with length 3
        // are stored as three bytes, where a copy up to the terminator would keep one.
        v->text.assign(reinterpret_cast<const char*>(b->data), b->length);
        return kOfxStatOK;
    }
    default: return kOfxStatErrUnsupported;
    }
}

// The mirror of readValue: here the arguments are pointers to write through, again one per
// component for the numeric kinds.
OfxStatus writeValue(const Param& p, double time, va_list args)
{
    switch (p.kind()) {
    case ValueKind::Double: {
        // Evaluated once before the loop, so that every component comes from the same evaluation.
        const ParamValue v = p.valueAt(time);
        for (int i = 0; i < p.components(); ++i) {
            double* out = va_arg(args, double*);
            // The pointers are checked as they are reached: if the third is null, the first two
            // components have already been written when the error is returned.
            if (!out) return kOfxStatErrValue;
            *out = v.numbers[i];
        }
        return kOfxStatOK;
    }
    case ValueKind::Int:
    case ValueKind::Bool:
    case ValueKind::Choice: {
        const ParamValue v = p.valueAt(time);
        for (int i = 0; i < p.components(); ++i) {
            // The cast below truncates toward zero, so a value of 2.7 would reach the plug-in as
            // 2.
            int* out = va_arg(args, int*);
            if (!out) return kOfxStatErrValue;
            *out = static_cast<int>(v.numbers[i]);
        }
        return kOfxStatOK;
    }
    case ValueKind::String:
    case ValueKind::Custom:
    case ValueKind::StrChoice: {
        // The plug-in receives the pointer that textAt returns, without a copy being made here.
        // The const is cast away because the argument is a char**, not as leave to write to the
        // text.
        char** out = va_arg(args, char**);
        if (!out) return kOfxStatErrValue;
        *out = const_cast<char*>(p.textAt(time));
        return kOfxStatOK;
    }
    case ValueKind::Bytes: {
        // The host's buffer, valid until the value changes.
        auto* out = va_arg(args, OfxBytes*);
        if (!out) return kOfxStatErrValue;
        out->data = reinterpret_cast<const unsigned char*>(p.textAt(time));
        // The length comes from the size of the text at the same time as the pointer, since a zero
        // byte in the data does not mark its end.
        out->length = p.valueAt(time).text.size();
        return kOfxStatOK;
    }
    default: return kOfxStatErrUnsupported;
    }
}

OfxStatus paramDefine(OfxParamSetHandle paramSet, const char* paramType, const char* name,
                      OfxPropertySetHandle* propertySet)
{
    ParamSet* s = ParamSet::fromHandle(paramSet);
    if (!s) return kOfxStatErrBadHandle;
    // Parameters can be defined only while the effect is a context descriptor; any other role is
    // noted and refused before the set is touched.
    if (s->owner().role() != EffectRole::ContextDescriptor) {
        s->owner().diagnostics().note(std::string("paramDefine('") + (name ? name : "NULL") +
                                      "') outside describe in context");
        return kOfxStatErrUnsupported;
    }
    Param* p = nullptr;
    // A failed definition leaves the caller's propertySet unwritten, and p is dereferenced only
    // after success.
    const OfxStatus status = s->define(paramType, name, &p);
    if (status == kOfxStatOK && propertySet) *propertySet = p->props().handle();
    return status;
}

// Has no role check, so it finds parameters on descriptors as well as on instances.
OfxStatus paramGetHandle(OfxParamSetHandle paramSet, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* propertySet)
{
    ParamSet* s = ParamSet::fromHandle(paramSet);
    if (!s) return kOfxStatErrBadHandle;
    if (!name) return kOfxStatErrValue;
    Param* p = s->find(name);
    if (!p) {
        s->owner().diagnostics().note(std::string("paramGetHandle: no parameter named '") + name + "'");
        return kOfxStatErrUnknown;
    }
    // Either output may be null when the plug-in wants just the other one.
    if (param) *param = p->handle();
    if (propertySet) *propertySet = p->props().handle();
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle paramSet, OfxPropertySetHandle* propHandle)
{
    ParamSet* s = ParamSet::fromHandle(paramSet);
    if (!s) return kOfxStatErrBadHandle;
    if (!propHandle) return kOfxStatErrValue;
    *propHandle = s->props().handle();
    return kOfxStatOK;
}

// Resolves the handle directly and not through valueParam, so that properties can also be reached
// on descriptors and on parameters that hold no value.
OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* propHandle)
{
    Param* p = Param::fromHandle(param);
    if (!p) return kOfxStatErrBadHandle;
    if (!propHandle) return kOfxStatErrValue;
    *propHandle = p->props().handle();
    return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle param, ...)
{
    Param* p = nullptr;
    // Refusals return before va_start; once the list is started, the single path below reaches
    // va_end.
    if (OfxStatus s = valueParam(param, "paramGetValue", &p); s != kOfxStatOK) return s;
    va_list args;
    va_start(args, param);
    const OfxStatus status = writeValue(*p, now(*p), args);
    va_end(args);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle param, OfxTime time, ...)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetValueAtTime", &p); s != kOfxStatOK) return s;
    va_list args;
    va_start(args, time);
    // Same path as paramGetValue, with the caller's time in place of the host's.
    const OfxStatus status = writeValue(*p, time, args);
    va_end(args);
    return status;
}

// Writes one double per component through the caller's pointers, each from value(component).
template <class Value>
OfxStatus putDoubles(const Param& p, va_list& args, Value&& value)
{
    for (int i = 0; i < p.components(); ++i) {
        // The list is taken by reference and advances in the caller, which started it and must end
        // it, also after the early return below.
        double* out = va_arg(args, double*);
        if (!out) return kOfxStatErrValue;
        *out = value(i);
    }
    return kOfxStatOK;
}

OfxStatus paramGetDerivative(OfxParamHandle param, OfxTime time, ...)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetDerivative", &p); s != kOfxStatOK) return s;
    // valueParam lets integer and text kinds through, but putDoubles writes doubles, which would
    // overrun an int the plug-in pointed to.
    if (p->kind() != ValueKind::Double) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, time);
    const OfxStatus status = putDoubles(*p, args, [&](int i) { return p->derivative(time, i); });
    va_end(args);
    return status;
}

OfxStatus paramGetIntegral(OfxParamHandle param, OfxTime time1, OfxTime time2, ...)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetIntegral", &p); s != kOfxStatOK) return s;
    if (p->kind() != ValueKind::Double) return kOfxStatErrUnsupported;
    va_list args;
    va_start(args, time2);
    // Both times are handed on in the order given; integral itself has to deal with time2 lying
    // before time1.
    const OfxStatus status = putDoubles(*p, args, [&](int i) { return p->integral(time1, time2, i); });
    va_end(args);
    return status;
}

// The order matters: read the arguments, ask the instance to admit the edit, store the value, then
// report it. A refusal at either of the first two steps leaves the parameter as it was.
OfxStatus paramSetValue(OfxParamHandle param, ...)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramSetValue", &p); s != kOfxStatOK) return s;
    ParamValue v;
    va_list args;
    va_start(args, param);
    const OfxStatus read = readValue(*p, args, &v);
    va_end(args);
    if (read != kOfxStatOK) return read;
    Instance& instance = instanceOf(*p);
    if (OfxStatus s = instance.admitPluginEdit(*p, "paramSetValue"); s != kOfxStatOK) return s;
    // Taken once, so that the key and the notification carry the same time. With keys at 0 and 10
    // and the host at 5, the value becomes a key at 5; with no keys it replaces the constant.
    const double time = now(*p);
    // On an animated parameter the current value is the one at the current time.
    if (p->numKeys() > 0)
        p->setKey(time, v);
    else
        p->setConstant(v);
    // Comes after the store, so that whatever the notification leads to finds the new value in
    // place.
    instance.pluginEdited(*p, time);
    return kOfxStatOK;
}

OfxStatus paramSetValueAtTime(OfxParamHandle param, OfxTime time, ...)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramSetValueAtTime", &p); s != kOfxStatOK) return s;
    ParamValue v;
    va_list args;
    va_start(args, time);
    const OfxStatus read = readValue(*p, args, &v);
    va_end(args);
    if (read != kOfxStatOK) return read;
    Instance& instance = instanceOf(*p);
    // Admission is asked before the animation check, so an edit that fails both returns the
    // instance's status.
    if (OfxStatus s = instance.admitPluginEdit(*p, "paramSetValueAtTime"); s != kOfxStatOK) return s;
    // A key on a parameter that does not animate is refused, as hosts refuse it: writing the
    // value regardless would hide the plug-in's mistake.
    if (!p->animates()) {
        p->owner().owner().diagnostics().note("paramSetValueAtTime of '" + p->name() +
                                              "' refused: the parameter does not animate");
        return kOfxStatErrUnsupported;
    }
    p->setKey(time, v);
    instance.pluginEdited(*p, time);
    return kOfxStatOK;
}

OfxStatus paramGetNumKeys(OfxParamHandle param, unsigned int* numberOfKeys)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetNumKeys", &p); s != kOfxStatOK) return s;
    if (!numberOfKeys) return kOfxStatErrValue;
    // The pointer check comes first, so a null pointer yields kOfxStatErrValue even when the host
    // is set to fail key queries.
    if (keyQueriesFail(*p)) return kOfxStatErrUnknown;
    *numberOfKeys = static_cast<unsigned>(p->numKeys());
    return kOfxStatOK;
}

OfxStatus paramGetKeyTime(OfxParamHandle param, unsigned int nthKey, OfxTime* time)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetKeyTime", &p); s != kOfxStatOK) return s;
    if (!time) return kOfxStatErrValue;
    if (keyQueriesFail(*p)) return kOfxStatErrUnknown;
    // keyTime fills the caller's time itself and answers false for an index it cannot serve.
    return p->keyTime(nthKey, time) ? kOfxStatOK : kOfxStatErrBadIndex;
}

OfxStatus paramGetKeyIndex(OfxParamHandle param, OfxTime time, int direction, int* index)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramGetKeyIndex", &p); s != kOfxStatOK) return s;
    if (!index) return kOfxStatErrValue;
    if (keyQueriesFail(*p)) return kOfxStatErrUnknown;
    // A negative index means that no key was found. That is answered with kOfxStatFailed, and the
    // caller's index stays unwritten.
    const int i = p->keyIndex(time, direction);
    if (i < 0) return kOfxStatFailed;
    *index = i;
    return kOfxStatOK;
}

OfxStatus paramDeleteKey(OfxParamHandle param, OfxTime time)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramDeleteKey", &p); s != kOfxStatOK) return s;
    Instance& instance = instanceOf(*p);
    // Checked before admission, so deleting a key that is not there neither asks the instance nor
    // reports an edit.
    if (!p->hasKeyAt(time)) return kOfxStatErrBadIndex;
    if (OfxStatus s = instance.admitPluginEdit(*p, "paramDeleteKey"); s != kOfxStatOK) return s;
    p->deleteKey(time);
    instance.pluginEdited(*p, time);
    return kOfxStatOK;
}

OfxStatus paramDeleteAllKeys(OfxParamHandle param)
{
    Param* p = nullptr;
    if (OfxStatus s = valueParam(param, "paramDeleteAllKeys", &p); s != kOfxStatOK) return s;
    Instance& instance = instanceOf(*p);
    if (OfxStatus s = instance.admitPluginEdit(*p, "paramDeleteAllKeys"); s != kOfxStatOK) return s;
    const double time = now(*p);
    // Runs without checking for keys, so a parameter that has none still goes through admission
    // and notification.
    p->deleteAllKeys(time);
    instance.pluginEdited(*p, time);
    return kOfxStatOK;
}

OfxStatus paramCopy(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset, const OfxRangeD* frameRange)
{
    Param* to = nullptr;
    Param* from = nullptr;
    if (OfxStatus s = valueParam(paramTo, "paramCopy", &to); s != kOfxStatOK) return s;
    if (OfxStatus s = valueParam(paramFrom, "paramCopy", &from); s != kOfxStatOK) return s;
    // Compares the type and not just the kind, because parameters of one kind can differ in their
    // number of components.
    if (to->type() != from->type()) {
        to->owner().owner().diagnostics().note("paramCopy from '" + from->name() + "' (" + from->type() + ") to '" +
                                               to->name() + "' (" + to->type() + ")");
        return kOfxStatErrValue;
    }
    // Copying a parameter onto itself succeeds without any edit or notification, even when an
    // offset or range is given.
    if (to == from) return kOfxStatOK;
    Instance& instance = instanceOf(*to);
    // Only the destination is admitted and reported, as the source is merely read. The two need
    // not belong to the same instance.
    if (OfxStatus s = instance.admitPluginEdit(*to, "paramCopy"); s != kOfxStatOK) return s;
    to->copyFrom(*from, dstOffset, frameRange);
    instance.pluginEdited(*to, now(*to));
    return kOfxStatOK;
}

OfxStatus paramEditBegin(OfxParamSetHandle paramSet, const char* name)
{
    ParamSet* s = ParamSet::fromHandle(paramSet);
    if (!s) return kOfxStatErrBadHandle;
    Instance* instance = s->owner().asInstance();
    // Edit blocks exist on instances alone, so the parameter set of a descriptor is refused as a
    // bad handle.
    if (!instance) return kOfxStatErrBadHandle;
    return instance->beginEditBlock(name);
}

OfxStatus paramEditEnd(OfxParamSetHandle paramSet)
{
    ParamSet* s = ParamSet::fromHandle(paramSet);
    if (!s) return kOfxStatErrBadHandle;
    Instance* instance = s->owner().asInstance();
    if (!instance) return kOfxStatErrBadHandle;
    // Pairing with beginEditBlock is left to the instance, whose status goes back unchanged.
    return instance->endEditBlock();
}

// The initialisers are positional and must follow the order of the suite's struct. The compiler
// does not catch every mix-up: paramGetValue and paramSetValue have the same signature, so
// swapping them would still build.
const OfxParameterSuiteV1 table = {
    paramDefine,         paramGetHandle,     paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,       paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,     paramGetKeyTime,    paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,           paramEditBegin,     paramEditEnd,
};

}  // namespace

// The table is static, so the pointer stays valid for as long as the host's code is loaded.
const OfxParameterSuiteV1* parameter() { return &table; }

}  // namespace kinova::host::suites
