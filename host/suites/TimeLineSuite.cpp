// The time line suite: the host's current time and bounds, for any effect handle.

#include "host/Effect.h"
#include "host/Host.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

OfxStatus getTime(void* instance, double* time)
{
    Effect* e = Effect::fromHandle(instance);
    if (!e) return kOfxStatErrBadHandle;
    // The handle is checked before the output pointer, so a call wrong in both respects reports
    // kOfxStatErrBadHandle.
    if (!time) return kOfxStatErrValue;
    *time = e->host().time();
    return kOfxStatOK;
}

OfxStatus gotoTime(void* instance, double time)
{
    Effect* e = Effect::fromHandle(instance);
    if (!e) return kOfxStatErrBadHandle;
    e->host().setTime(time);
    return kOfxStatOK;
}

OfxStatus getTimeBounds(void* instance, double* firstTime, double* lastTime)
{
    Effect* e = Effect::fromHandle(instance);
    if (!e) return kOfxStatErrBadHandle;
    // Both pointers are checked before either is written, so a failed call never leaves half a
    // range behind.
    if (!firstTime || !lastTime) return kOfxStatErrValue;
    const OfxRangeD b = e->host().timeBounds();
    *firstTime = b.min;
    *lastTime = b.max;
    return kOfxStatOK;
}

// The initialisers are positional and must keep the order of the function pointers in
// OfxTimeLineSuiteV1.
const OfxTimeLineSuiteV1 table = {getTime, gotoTime, getTimeBounds};

}  // namespace

const OfxTimeLineSuiteV1* timeLine() { return &table; }

}  // namespace kinova::host::suites
