#pragma once
// A thread-safe list of the host's notes about a plug-in's conduct: refused properties, suites
// asked for and not offered, misuse of handles. Tests read it; the command line can print it.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kinova::host {

class Diagnostics {
public:
    void note(std::string text);
    // A note about conduct a user of the host must hear of (a refused parameter write): noted,
    // and handed to the listener at once, on the thread that made it.
    void warn(std::string text);
    void setWarningListener(std::function<void(const std::string&)> listener);
    std::vector<std::string> notes() const;
    // True when a note contains the text.
    bool contains(const std::string& text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
    std::function<void(const std::string&)> listener_;
};

}  // namespace kinova::host
