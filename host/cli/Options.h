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

// Frame numbers (of --frames, --range and key times) lie within plus or minus this, so that
// every frame loop and file name stays well inside int.
constexpr long maximumFrameNumber = 1000000000;

// One --set, --key or --edit, kept in command-line order.
struct Edit {
    // --edit: a user edit the plug-in hears and may react to, as in a panel; --set and --key
    // are silent host writes, as a project being opened.
    bool user = false;
    bool key = false;  // --key name@frame=value
    std::string name;
    double frame = 0;
    bool hasValue = false;  // --set name alone presses a push button
    std::string value;
    std::string origin;  // "FILE:LINE" for a line of a --params file, "" for the command line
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
    double par = 1;
    double renderScale = 1;  // --render-scale: a proxy render, frames that much smaller  // the project's pixel aspect ratio; width and height stay stored pixels
    int firstFrame = 0;  // the frames to render
    int lastFrame = 71;
    int rangeFirst = 0;  // the clip's frame range on the time line; the frames lie inside it
    int rangeLast = 71;
    std::vector<Edit> edits;
    std::string outDir = "out";
    // The frame files' name in outDir with one %d (%04d...) for the frame number, e.g.
    // "shot.%04d.exr"; "" for frame_%04d.exr and frame_%04d.png.
    std::string outPattern;
    bool writeExr = true;
    bool writePng = true;
    std::string contact;
    std::string overlay;  // --overlay: the first frame with the effect's overlay drawn over it
    bool temporal = true;
    unsigned threads = 0;
    unsigned jobs = 1;  // frames rendered at once, each on its own instance
    // --copies: every frame renders on a fresh copy of its instance, made on a render thread.
    bool copies = false;
    std::string depth;  // the host's working depth; "" for the deepest the plug-in supports
    bool metal = false;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace kinova::host::cli
