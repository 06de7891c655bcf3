#pragma once
// The command line of movara-render, parsed.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kinova::host::cli {

// A malformed command line: the program says why and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One --set or --key, kept in command-line order.
struct Edit {
    bool key = false;  // --key name@frame=value
    std::string name;
    double frame = 0;
    bool hasValue = false;  // --set name alone presses a push button
    std::string value;
};

struct Options {
    bool help = false;
    bool describe = false;
    bool verbose = false;
    std::string bundle;
    std::string pluginId;
    std::string context;  // "filter", "general" or "" for the plug-in's first
    std::string input;    // the Source's picture; "" for the built-in logo
    // --input NAME=FILE for any other clip, optional ones included, in command-line order.
    std::vector<std::pair<std::string, std::string>> clipInputs;
    int width = 1920;
    int height = 1080;
    double fps = 24;
    int firstFrame = 0;
    int lastFrame = 71;
    std::vector<Edit> edits;
    std::string outDir = "out";
    bool writeExr = true;
    bool writePng = true;
    std::string contact;
    bool temporal = true;
    unsigned threads = 0;
    std::string depth;  // the host's working depth; "" for the deepest the plug-in supports
    bool metal = false;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace kinova::host::cli
