#pragma once
// movara-render as a function: the tests run it in the same process.

#include <ostream>
#include <string>
#include <vector>

namespace kinova::host::cli {

// Runs the program on its arguments (without the program name); returns the exit status:
// 0 on success, 1 when loading, a parameter, a file or a render fails, 2 for a malformed
// command line. Errors are one line on err, starting with "movara-render: error: ". On a
// terminal the progress is one line rewritten in place.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal = false);

}  // namespace kinova::host::cli
