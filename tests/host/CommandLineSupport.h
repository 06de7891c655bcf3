#pragma once
// Running movara-render in the test process and reading what it printed and wrote.

#include <sstream>
#include <string>
#include <vector>

#include "host/cli/CommandLine.h"

namespace kinova::host::test {

struct Outcome {
    int status;
    std::string out, err;
};

inline Outcome run(const std::vector<std::string>& args, bool terminal = false)
{
    std::ostringstream out, err;
    const int status = cli::runCommandLine(args, out, err, terminal);
    return {status, out.str(), err.str()};
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace kinova::host::test
