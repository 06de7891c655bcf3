#pragma once
// Publishing a file whole or not at all: it is written under a temporary name in its own
// folder, then renamed over the final name. Readers of the final name never see a partial
// file, and a failure leaves no trace of the attempt.

#include <functional>
#include <string>

namespace kinova::host {

// Calls write with the temporary path; a write that throws or a failed rename removes the
// temporary file, and the error (a HostError from rename, prefixed by failure) propagates.
void publishFile(const std::string& path, const std::string& failure,
                 const std::function<void(const std::string& temporaryPath)>& write);

}  // namespace kinova::host
