// movara-render: describes an OFX image effect plug-in, or renders a frame range of it.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/cli/CommandLine.h"
#include "host/cli/Interruption.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    kinova::host::cli::catchStopSignals();
    return kinova::host::cli::runCommandLine(args, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
}
