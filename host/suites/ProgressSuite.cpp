// The progress suites, versions 1 and 2: recorded; an update answers "stop" when the host
// asked the instance to abort.

#include "host/Effect.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

// Gives null both for a handle that does not resolve and for an effect that is not an instance;
// the callers answer both with kOfxStatErrBadHandle.
Instance* instanceOf(void* handle)
{
    Effect* e = Effect::fromHandle(handle);
    return e ? e->asInstance() : nullptr;
}

OfxStatus start(void* effectInstance, const char* label)
{
    Instance* i = instanceOf(effectInstance);
    if (!i) return kOfxStatErrBadHandle;
    // A null label is recorded as empty text, because a string cannot be built from a null
    // pointer. The last field is the progress: 0 here, 1 at the end.
    i->host().recordProgress({"start", label ? label : "", 0});
    return kOfxStatOK;
}

OfxStatus startV1(void* effectInstance, const char* label) { return start(effectInstance, label); }

// The third argument of version 2 is dropped, so both versions leave the same record.
OfxStatus startV2(void* effectInstance, const char* message, const char*) { return start(effectInstance, message); }

OfxStatus update(void* effectInstance, double progress)
{
    Instance* i = instanceOf(effectInstance);
    if (!i) return kOfxStatErrBadHandle;
    // Recorded before the abort check, so an update answered with "stop" still appears in the
    // record.
    i->host().recordProgress({"update", "", progress});
    return i->abortRequested() ? kOfxStatReplyNo : kOfxStatOK;
}

OfxStatus end(void* effectInstance)
{
    Instance* i = instanceOf(effectInstance);
    if (!i) return kOfxStatErrBadHandle;
    i->host().recordProgress({"end", "", 1});
    return kOfxStatOK;
}

const OfxProgressSuiteV1 tableV1 = {startV1, update, end};
const OfxProgressSuiteV2 tableV2 = {startV2, update, end};

}  // namespace

const OfxProgressSuiteV1* progressV1() { return &tableV1; }
const OfxProgressSuiteV2* progressV2() { return &tableV2; }

}  // namespace kinova::host::suites
