#pragma once
// Holds an instance's re-entry flag set for one group of its own parameter writes, and clears it
// on the way out, also when a write throws, so the panel never stays deaf to the user.

namespace kinova::creative {

class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~UpdatingScope() { flag_ = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag_;
};

}  // namespace kinova::creative
