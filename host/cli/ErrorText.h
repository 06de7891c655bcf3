#pragma once
// What the program says of a failure on its standard error stream: words a user can act on, and
// only printable text, whatever a file or an argument held.

#include <exception>
#include <string>

namespace kinova::host::cli {

// text with every control byte (and every C1 control in UTF-8) written as \xNN, so that a file or
// an argument cannot send terminal escapes through a message.
std::string printable(const std::string& text);

// The message of e, in words where the library's own say little ("std::bad_alloc").
std::string errorText(const std::exception& e);

}  // namespace kinova::host::cli
