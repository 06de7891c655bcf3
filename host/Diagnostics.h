#pragma once
// A thread-safe list of the host's notes about a plug-in's conduct: refused properties, suites
// asked for and not offered, misuse of handles. Tests read it; the command line can print it.

#include <mutex>
#include <string>
#include <vector>

namespace kinova::host {

class Diagnostics {
public:
    void note(std::string text);
    std::vector<std::string> notes() const;
    // True when a note contains the text.
    bool contains(const std::string& text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
};

}  // namespace kinova::host
