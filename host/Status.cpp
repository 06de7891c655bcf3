/*
 * Turns an OFX status code into text for messages, the name alone or the name with its number.
 */
#include "host/Status.h"

#include "ofxGPURender.h"
#include "ofxImageEffect.h"

namespace kinova::host {

// Returns a string literal, so the pointer is never null, stays valid for the whole run and must
// not be freed.
const char* statusName(OfxStatus status)
{
    switch (status) {
    case kOfxStatOK: return "kOfxStatOK";
    case kOfxStatFailed: return "kOfxStatFailed";
    case kOfxStatErrFatal: return "kOfxStatErrFatal";
    case kOfxStatErrUnknown: return "kOfxStatErrUnknown";
    case kOfxStatErrMissingHostFeature: return "kOfxStatErrMissingHostFeature";
    case kOfxStatErrUnsupported: return "kOfxStatErrUnsupported";
    case kOfxStatErrExists: return "kOfxStatErrExists";
    case kOfxStatErrFormat: return "kOfxStatErrFormat";
    case kOfxStatErrMemory: return "kOfxStatErrMemory";
    case kOfxStatErrBadHandle: return "kOfxStatErrBadHandle";
    case kOfxStatErrBadIndex: return "kOfxStatErrBadIndex";
    case kOfxStatErrValue: return "kOfxStatErrValue";
    case kOfxStatReplyYes: return "kOfxStatReplyYes";
    case kOfxStatReplyNo: return "kOfxStatReplyNo";
    case kOfxStatReplyDefault: return "kOfxStatReplyDefault";
    case kOfxStatUnlicensed: return "kOfxStatUnlicensed";
    // This code and the two GPU ones are defined outside ofxCore.h, hence the extra includes.
    case kOfxStatErrImageFormat: return "kOfxStatErrImageFormat";
    case kOfxStatGPUOutOfMemory: return "kOfxStatGPUOutOfMemory";
    case kOfxStatGPURenderFailed: return "kOfxStatGPURenderFailed";
    default: return "unknown status";
    }
}

std::string describeStatus(OfxStatus status)
{
    // The number keeps a code without a case identifiable: -1 gives "unknown status (-1)".
    return std::string(statusName(status)) + " (" + std::to_string(status) + ")";
}

}  // namespace kinova::host
