#pragma once
// Names of OFX status codes, for messages that a person reads.

#include <string>

#include "ofxCore.h"

namespace kinova::host {

// "kOfxStatErrValue" for 11, "kOfxStatOK" for 0, "unknown status" for anything else.
const char* statusName(OfxStatus status);

// "kOfxStatErrValue (11)": the form every error message of the host uses.
std::string describeStatus(OfxStatus status);

// True for kOfxStatOK and kOfxStatReplyDefault: the plug-in did not fail the action.
inline bool succeeded(OfxStatus status) { return status == kOfxStatOK || status == kOfxStatReplyDefault; }

}  // namespace kinova::host
