// The property suite: every call resolves its handle through the registry first.

#include "host/PropertySet.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// Forms the whole body of a function: it declares a local, returns on both paths, and expects the
// handle argument to be named properties. In propSetInt it ends as return
// set->pluginSetInt(property, index, value), with the semicolon supplied by the caller.
#define KINOVA_PROPERTY_CALL(call)                          \
    PropertySet* set = PropertySet::fromHandle(properties); \
    if (!set) return kOfxStatErrBadHandle;                  \
    return set->call

// Here, as in the calls below, only the handle is checked. The name, index and value go on as
// given, so the PropertySet method has to judge them, and its status is returned unchanged.
OfxStatus propSetPointer(OfxPropertySetHandle properties, const char* property, int index, void* value)
{
    KINOVA_PROPERTY_CALL(pluginSetPointer(property, index, value));
}
OfxStatus propSetString(OfxPropertySetHandle properties, const char* property, int index, const char* value)
{
    KINOVA_PROPERTY_CALL(pluginSetString(property, index, value));
}
OfxStatus propSetDouble(OfxPropertySetHandle properties, const char* property, int index, double value)
{
    KINOVA_PROPERTY_CALL(pluginSetDouble(property, index, value));
}
OfxStatus propSetInt(OfxPropertySetHandle properties, const char* property, int index, int value)
{
    KINOVA_PROPERTY_CALL(pluginSetInt(property, index, value));
}
// The N forms pass the array and its count on in one call instead of looping over the single
// setter, so the property set sees the whole request and gives one status for it.
OfxStatus propSetPointerN(OfxPropertySetHandle properties, const char* property, int count, void* const* value)
{
    KINOVA_PROPERTY_CALL(pluginSetPointerN(property, count, value));
}
OfxStatus propSetStringN(OfxPropertySetHandle properties, const char* property, int count, const char* const* value)
{
    KINOVA_PROPERTY_CALL(pluginSetStringN(property, count, value));
}
OfxStatus propSetDoubleN(OfxPropertySetHandle properties, const char* property, int count, const double* value)
{
    KINOVA_PROPERTY_CALL(pluginSetDoubleN(property, count, value));
}
OfxStatus propSetIntN(OfxPropertySetHandle properties, const char* property, int count, const int* value)
{
    KINOVA_PROPERTY_CALL(pluginSetIntN(property, count, value));
}
// The getters hand the caller's output pointer straight on; when the handle is bad, it is left
// unwritten.
OfxStatus propGetPointer(OfxPropertySetHandle properties, const char* property, int index, void** value)
{
    KINOVA_PROPERTY_CALL(pluginGetPointer(property, index, value));
}
OfxStatus propGetString(OfxPropertySetHandle properties, const char* property, int index, char** value)
{
    KINOVA_PROPERTY_CALL(pluginGetString(property, index, value));
}
OfxStatus propGetDouble(OfxPropertySetHandle properties, const char* property, int index, double* value)
{
    KINOVA_PROPERTY_CALL(pluginGetDouble(property, index, value));
}
OfxStatus propGetInt(OfxPropertySetHandle properties, const char* property, int index, int* value)
{
    KINOVA_PROPERTY_CALL(pluginGetInt(property, index, value));
}
// The count is the caller's statement of how many elements its array has room for, and nothing
// here can verify it.
OfxStatus propGetPointerN(OfxPropertySetHandle properties, const char* property, int count, void** value)
{
    KINOVA_PROPERTY_CALL(pluginGetPointerN(property, count, value));
}
OfxStatus propGetStringN(OfxPropertySetHandle properties, const char* property, int count, char** value)
{
    KINOVA_PROPERTY_CALL(pluginGetStringN(property, count, value));
}
OfxStatus propGetDoubleN(OfxPropertySetHandle properties, const char* property, int count, double* value)
{
    KINOVA_PROPERTY_CALL(pluginGetDoubleN(property, count, value));
}
OfxStatus propGetIntN(OfxPropertySetHandle properties, const char* property, int count, int* value)
{
    KINOVA_PROPERTY_CALL(pluginGetIntN(property, count, value));
}
OfxStatus propReset(OfxPropertySetHandle properties, const char* property)
{
    KINOVA_PROPERTY_CALL(pluginReset(property));
}
// Here count is an output pointer, whereas in the N calls it is an input.
OfxStatus propGetDimension(OfxPropertySetHandle properties, const char* property, int* count)
{
    KINOVA_PROPERTY_CALL(pluginGetDimension(property, count));
}

#undef KINOVA_PROPERTY_CALL

// The entries are positional and must match the struct's order. Some swaps would still compile:
// propGetInt and propGetIntN share a signature, as do the other getters and their N forms, yet one
// takes an index where the other takes a count.
const OfxPropertySuiteV1 table = {
    propSetPointer,  propSetString,  propSetDouble,  propSetInt,    propSetPointerN, propSetStringN,
    propSetDoubleN,  propSetIntN,    propGetPointer, propGetString, propGetDouble,   propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,   propReset,       propGetDimension,
};

}  // namespace

const OfxPropertySuiteV1* property() { return &table; }

}  // namespace kinova::host::suites
