#pragma once
// What can be told of a plug-in binary from its file before it is loaded: loading a file cut short
// maps pages past its end, and touching them kills the process (SIGBUS) instead of failing the load.

#include <string>

namespace kinova::host {

// Why the ELF file at path cannot be loaded whole (its load segments reach past its end), or "" when
// they fit or the file is not a 64-bit ELF file (the loader then says what it is).
std::string truncationReason(const std::string& path);

}  // namespace kinova::host
