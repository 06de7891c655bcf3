#pragma once
// The records the host keeps of what a plug-in did, for tests and the command line.

#include <string>
#include <thread>

#include "ofxCore.h"

namespace kinova::host {

// One instance-changed notification sent to the plug-in.
struct ChangeRecord {
    std::string type;    // kOfxTypeParameter or kOfxTypeClip
    std::string name;    // parameter or clip name
    std::string reason;  // kOfxChangeUserEdited, kOfxChangePluginEdited or kOfxChangeTime
    double time = 0;
    std::string editBlock;          // the innermost edit block open at the change, or ""
    int depth = 0;                  // 0 for a change from the host, 1 and up for nested plug-in edits
    OfxStatus status = kOfxStatOK;  // what the instance-changed action returned
};

// One edit block the plug-in opened with paramEditBegin.
struct EditBlockRecord {
    std::string name;
    std::size_t firstChange = 0;  // index in the change log of the first change inside
    std::size_t endChange = 0;    // one past the last change inside, once closed
    bool closed = false;
    int depth = 0;  // 0 for an outermost block
};

// One action the host called on the plug-in.
struct ActionRecord {
    std::string action;
    std::string target;  // "plug-in", "descriptor", "context <name>", "instance", "interact"
    OfxStatus status = kOfxStatOK;
    std::thread::id thread;  // the thread the host called it on
};

// A message the plug-in sent through the message suite.
struct MessageRecord {
    std::string type;  // kOfxMessageError, ...
    std::string id;
    std::string text;
    bool persistent = false;
};

// A suite a plug-in asked for.
struct SuiteRequest {
    std::string name;
    int version = 0;
    bool granted = false;
};

// A call of the progress suite.
struct ProgressRecord {
    std::string event;  // "start", "update" or "end"
    std::string label;
    double progress = 0;
};

}  // namespace kinova::host
