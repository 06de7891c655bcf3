#pragma once
// What is checked of the outputs before any frame renders, so that a long render does not end in a
// refusal, and no render destroys what it reads.

#include <string>
#include <vector>

namespace kinova::host::cli {

// Throws HostError when one of `outputs` is one of the inputs: a still picture, or a file of an
// input sequence for a frame in [firstFrame, lastFrame]. Paths are compared after resolving
// symbolic links, "." and "..".
void refuseOutputsThatAreInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                                int firstFrame, int lastFrame);

// Makes the folder of the file `path` (`what`: "the contact sheet") and throws HostError when the
// file cannot be written there: the path is a folder, or the folder cannot be made or written.
void prepareDestination(const std::string& path, const std::string& what);

}  // namespace kinova::host::cli
