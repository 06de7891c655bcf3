#pragma once
// Publishing a file whole or not at all: it is written under a temporary name in its own
// folder, then renamed over the final name. Readers of the final name never see a partial
// file, and a failure leaves no trace of the attempt.

#include <functional>
#include <string>

namespace kinova::host {

// A hidden name beside path for the same file while it is made: "." + its name + unique, the name
// cut so that the whole stays within the 255 bytes a file name may have.
std::string temporaryPath(const std::string& path, const std::string& unique);

// Calls write with the temporary path; a write that throws or a failed rename removes the
// temporary file, and the error (a HostError from rename, prefixed by failure) propagates.
void publishFile(const std::string& path, const std::string& failure,
                 const std::function<void(const std::string& temporaryPath)>& write);

}  // namespace kinova::host
