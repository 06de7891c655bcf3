#pragma once
// Files the command line reads: regular files only, never waiting on a FIFO or a device, and never
// more bytes than a bound.

#include <cstddef>
#include <string>

namespace kinova::host {

// Why path cannot be read as a regular file ("it is a folder", "it is a FIFO, not a regular file",
// "no such file or directory"...), or "" when it can. Symbolic links are followed.
std::string notRegularReason(const std::string& path);

// The bytes of the regular file at path, at most limit of them. Throws HostError
// ("cannot read <what> <path>: <reason>") for anything else or a larger file.
std::string readRegularFile(const std::string& path, std::size_t limit, const std::string& what);

}  // namespace kinova::host
