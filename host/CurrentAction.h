#pragma once
// The action the plug-in is answering on this thread. Render copies render on render threads and
// the multi-thread suite's workers take part in their caller's action, so the host keeps one
// action per thread rather than one per instance.

namespace kinova::host {

// The innermost action under way on this thread; nullptr outside any.
const char* currentAction();

// Marks an action under way on this thread for its duration (nested actions restore the outer).
class ActionOnThread {
public:
    explicit ActionOnThread(const char* action);
    ~ActionOnThread();
    ActionOnThread(const ActionOnThread&) = delete;
    ActionOnThread& operator=(const ActionOnThread&) = delete;

private:
    const char* saved_;
};

// True for the actions in which the standard lets a plug-in write parameter values: instance
// changed (with its begin and end brackets), the interact actions that answer the user (pen,
// key and focus), and sync private data, whose purpose is to write them. Outside any action
// (a host's own code acting as a plug-in) writes are the caller's business.
bool allowsParamWrites(const char* action);

}  // namespace kinova::host
