/*
 * Collects notes under one mutex up to a fixed number and passes warnings on to a listener as
 * well. Readers get a copy of the list.
 */
#include "host/Diagnostics.h"

namespace kinova::host {

// A misbehaving plug-in in a loop must not grow the list without bound.
static constexpr std::size_t maximumNotes = 10000;

void Diagnostics::note(std::string text)
{
    std::lock_guard lock(mutex_);
    if (notes_.size() < maximumNotes) notes_.push_back(std::move(text));
}

void Diagnostics::warn(std::string text)
{
    // Copied under the lock and called after it is released: a listener that calls back into this
    // object would otherwise deadlock on the mutex.
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = listener_;
        if (notes_.size() < maximumNotes) notes_.push_back(text);
    }
    // Still called when the list is full, so the cap loses the note but not the warning.
    if (listener) listener(text);
}

void Diagnostics::setWarningListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

std::vector<std::string> Diagnostics::notes() const
{
    std::lock_guard lock(mutex_);
    return notes_;
}

bool Diagnostics::contains(const std::string& text) const
{
    std::lock_guard lock(mutex_);
    for (const auto& n : notes_)
        if (n.find(text) != std::string::npos) return true;
    return false;
}

void Diagnostics::clear()
{
    std::lock_guard lock(mutex_);
    notes_.clear();
}

}  // namespace kinova::host
