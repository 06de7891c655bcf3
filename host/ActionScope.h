#pragma once
// An action under way on an instance, for the instance's own bookkeeping.

#include <atomic>

namespace kinova::host {

// Marks an action under way on the instance for its duration: a render action (no change
// notifications) with a time (source fetches at other times need temporal access).
class ActionScope {
public:
    ActionScope(std::atomic<int>* renderDepth, std::atomic<bool>& hasTime, std::atomic<double>& time, double t)
        : renderDepth_(renderDepth), hasTime_(hasTime), time_(time), savedHas_(hasTime.load()), savedTime_(time.load())
    {
        if (renderDepth_) ++*renderDepth_;
        hasTime_ = true;
        time_ = t;
    }
    ~ActionScope()
    {
        if (renderDepth_) --*renderDepth_;
        hasTime_ = savedHas_;
        time_ = savedTime_;
    }
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

private:
    std::atomic<int>* renderDepth_;
    std::atomic<bool>& hasTime_;
    std::atomic<double>& time_;
    bool savedHas_;
    double savedTime_;
};

}  // namespace kinova::host
