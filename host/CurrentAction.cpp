/*
 * Keeps the current action in a per-thread pointer that scoped markers set and put back, and
 * decides from an action's name whether parameters may be written.
 */
#include "host/CurrentAction.h"

#include <cstring>
#include <initializer_list>

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"

namespace kinova::host {
namespace {
thread_local const char* tAction = nullptr;
}

const char* currentAction() { return tAction; }

// Stores the pointer, not a copy, so the string must outlive the marker. Markers must end in
// reverse order of their making, as locals do.
ActionOnThread::ActionOnThread(const char* action) : saved_(tAction) { tAction = action; }

ActionOnThread::~ActionOnThread() { tAction = saved_; }

bool allowsParamWrites(const char* action)
{
    if (!action) return true;
    // Compared by content, since equal action names need not share an address.
    for (const char* allowed : {kOfxActionInstanceChanged, kOfxActionBeginInstanceChanged, kOfxActionEndInstanceChanged,
                                kOfxActionSyncPrivateData, kOfxInteractActionPenDown, kOfxInteractActionPenMotion,
                                kOfxInteractActionPenUp, kOfxInteractActionKeyDown, kOfxInteractActionKeyUp,
                                kOfxInteractActionKeyRepeat, kOfxInteractActionGainFocus, kOfxInteractActionLoseFocus})
        if (std::strcmp(action, allowed) == 0) return true;
    return false;
}

}  // namespace kinova::host
