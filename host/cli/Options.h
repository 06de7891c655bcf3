#pragma once
// The command line of movara-render, parsed.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/images/ImageFiles.h"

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
    bool version = false;   // --version: the host's, and each plug-in's of a bundle given
    bool markdown = false;  // --describe --markdown: the panel as a Markdown reference
    std::string notes;      // --notes FILE: a line in English per parameter for that reference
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
    bool sizeGiven = false;  // without --size the project takes the input picture's size
    double fps = 24;
    double par = 1;
    double renderScale = 1;  // --render-scale: a proxy render, frames that much smaller  // the project's pixel aspect
                             // ratio; width and height stay stored pixels
    int firstFrame = 0;      // the frames to render; by default 3 seconds at the frame rate
    int lastFrame = 71;
    int rangeFirst = 0;  // the clip's frame range on the time line; the frames lie inside it
    int rangeLast = 71;
    std::vector<Edit> edits;
    std::string outDir = "out";
    // The frame files' name in outDir with one %d (%04d...) for the frame number, e.g.
    // "shot.%04d.exr"; "" for frame_%04d.exr and frame_%04d.png.
    // A name without a frame number ("still.exr") is the one file of a single frame.
    std::string outPattern;
    bool outGiven = false;  // without --out, PNG frames only, into out
    // --no-output: frames are rendered and reported, and no file is written.
    bool noOutput = false;
    bool writeExr = true;
    bool writePng = true;
    ExrFormat exr;  // --half, --exr-compression
    std::string contact;
    int strip = 0;        // --strip N: the contact sheet is one row of N frames spread over the render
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
// The file of frame f in the given format: DIR/frame_0012.exr, the --out pattern's name, or the
// one file of a single frame.
std::string frameFileName(const Options& o, bool exr, int frame);
// The last frame of the default clip, frames 0 on for three seconds at the frame rate.
int defaultLastFrame(double fps);
// The frames a --strip sheet shows, slot by slot: the first and last rendered and the others
// evenly spaced between them.
std::vector<int> stripFrames(const Options& o);
const char* usageText();
// "movara-render 2.0".
std::string versionText();

}  // namespace kinova::host::cli
