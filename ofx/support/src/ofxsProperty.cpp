// The property set wrapper: property suite calls with errors turned into exceptions.

#include <string>

#include "ofxsCore.h"
#include "ofxsSupportPrivate.h"

namespace OFX {

namespace {

// Wraps the host's C property calls so that a failure becomes either an exception or a neutral
// value. Each method fetches the suite through suite(), passes the call on with the stored handle,
// and gives the status to check() when the caller wants exceptions. With throwOnFailure off, a
// failed read returns 0, null or an empty string and a failed write goes unreported. A missing
// suite still throws in that mode, because suite() runs before any status exists.
const OfxPropertySuiteV1* suite() { return Private::require(Private::gPropSuite, kOfxPropertySuite); }

// Turns a failed property call into the exception that says what went wrong with which property.
void check(OfxStatus status, const char* property, int idx, const char* operation)
{
    // Only kOfxStatOK passes; any other status, even one that is not an error code, ends in an
    // exception.
    if (status == kOfxStatOK) return;
    // Building a std::string from a null pointer is undefined, so a null name gets a placeholder.
    // Coming after the OK test, the string costs nothing on success.
    const std::string name = property ? property : "(null)";
    switch (status) {
    case kOfxStatErrUnknown: throw Exception::PropertyUnknownToHost("property " + name + " is unknown to the host");
    case kOfxStatErrBadIndex:
        throw Exception::Suite(status, "index " + std::to_string(idx) + " is out of range for property " + name);
    case kOfxStatErrValue:
        throw Exception::PropertyValueIllegalToHost(std::string("the host refused to ") + operation + " property " +
                                                    name + " with that value or type");
    default: throw Exception::Suite(status, std::string("the host failed to ") + operation + " property " + name);
    }
}

}  // namespace

int PropertySet::propGetDimension(const char* property, bool throwOnFailure) const
{
    int dimension = 0;
    const OfxStatus status = suite()->propGetDimension(_propHandle, property, &dimension);
    if (throwOnFailure) check(status, property, 0, "measure");
    // With throwing off, a failed call and an empty property both read as 0, so the caller cannot
    // tell them apart.
    return status == kOfxStatOK ? dimension : 0;
}

void PropertySet::propReset(const char* property)
{
    // Unlike the setters, a reset has no quiet mode.
    check(suite()->propReset(_propHandle, property), property, 0, "reset");
}

void PropertySet::propSetPointer(const char* property, void* value, int idx, bool throwOnFailure)
{
    const OfxStatus status = suite()->propSetPointer(_propHandle, property, idx, value);
    if (throwOnFailure) check(status, property, idx, "set");
}

void PropertySet::propSetString(const char* property, const std::string& value, int idx, bool throwOnFailure)
{
    // The host receives a C string, so text after an embedded null character is not passed on.
    const OfxStatus status = suite()->propSetString(_propHandle, property, idx, value.c_str());
    if (throwOnFailure) check(status, property, idx, "set");
}

void PropertySet::propSetDouble(const char* property, double value, int idx, bool throwOnFailure)
{
    const OfxStatus status = suite()->propSetDouble(_propHandle, property, idx, value);
    if (throwOnFailure) check(status, property, idx, "set");
}

void PropertySet::propSetInt(const char* property, int value, int idx, bool throwOnFailure)
{
    const OfxStatus status = suite()->propSetInt(_propHandle, property, idx, value);
    if (throwOnFailure) check(status, property, idx, "set");
}

void* PropertySet::propGetPointer(const char* property, int idx, bool throwOnFailure) const
{
    void* value = nullptr;
    const OfxStatus status = suite()->propGetPointer(_propHandle, property, idx, &value);
    if (throwOnFailure) check(status, property, idx, "read");
    // The status decides, not the variable, so whatever a failing host wrote into it is dropped.
    return status == kOfxStatOK ? value : nullptr;
}

std::string PropertySet::propGetString(const char* property, int idx, bool throwOnFailure) const
{
    char* value = nullptr;
    const OfxStatus status = suite()->propGetString(_propHandle, property, idx, &value);
    if (throwOnFailure) check(status, property, idx, "read");
    // A host may answer OK with a null pointer, which becomes an empty string. Otherwise the
    // characters are copied, so the result does not depend on how long the host keeps its buffer.
    return status == kOfxStatOK && value ? std::string(value) : std::string();
}

double PropertySet::propGetDouble(const char* property, int idx, bool throwOnFailure) const
{
    double value = 0.0;
    const OfxStatus status = suite()->propGetDouble(_propHandle, property, idx, &value);
    if (throwOnFailure) check(status, property, idx, "read");
    return status == kOfxStatOK ? value : 0.0;
}

int PropertySet::propGetInt(const char* property, int idx, bool throwOnFailure) const
{
    int value = 0;
    const OfxStatus status = suite()->propGetInt(_propHandle, property, idx, &value);
    if (throwOnFailure) check(status, property, idx, "read");
    return status == kOfxStatOK ? value : 0;
}

void PropertySet::propAppendString(const char* property, const std::string& value, bool throwOnFailure)
{
    int dimension = 0;
    // Indices start at 0, so the current count is the next free index: with two strings stored,
    // the new one goes to index 2.
    OfxStatus status = suite()->propGetDimension(_propHandle, property, &dimension);
    // If the count cannot be read nothing is written, and check() reports that first status with
    // index 0.
    if (status == kOfxStatOK) status = suite()->propSetString(_propHandle, property, dimension, value.c_str());
    if (throwOnFailure) check(status, property, dimension, "extend");
}

}  // namespace OFX
