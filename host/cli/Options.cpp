#include "host/cli/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kinova::host::cli {
namespace {

constexpr const char* kSourceClip = "Source";

bool parseInt(const std::string& s, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

bool parseNumber(const std::string& s, double* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno || *end) return false;
    *out = v;
    return true;
}

void parseSize(const std::string& s, Options& o) {
    const auto x = s.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(s.substr(0, x), &w) || !parseInt(s.substr(x + 1), &h) || w <= 0 || h <= 0 ||
        w > 16384 || h > 16384)
        throw UsageError("bad --size '" + s + "': expected WIDTHxHEIGHT, each 1 to 16384, e.g. 1920x1080");
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
}

void parseFrames(const std::string& s, Options& o) {
    long a = 0, b = 0;
    bool ok = parseInt(s, &a);
    if (ok) b = a;
    // A-B, where either may be negative: split at a '-' that follows a digit.
    for (std::size_t i = 1; !ok && i < s.size(); ++i)
        if (s[i] == '-' && std::isdigit(static_cast<unsigned char>(s[i - 1])))
            ok = parseInt(s.substr(0, i), &a) && parseInt(s.substr(i + 1), &b);
    if (!ok || b < a || b - a >= 1000000)
        throw UsageError("bad --frames '" + s + "': expected FIRST-LAST with FIRST <= LAST, e.g. 0-71");
    o.firstFrame = static_cast<int>(a);
    o.lastFrame = static_cast<int>(b);
}

// FILE for the Source, or NAME=FILE for the clip of that name: a name holds no path separator.
void parseInput(const std::string& s, Options& o) {
    const auto eq = s.find('=');
    const bool named = eq != std::string::npos && eq > 0 && s.find('/') > eq;
    if (named && eq + 1 == s.size()) throw UsageError("bad --input '" + s + "': expected FILE or CLIP=FILE");
    const std::string clip = named ? s.substr(0, eq) : kSourceClip, file = named ? s.substr(eq + 1) : s;
    if (clip == kSourceClip)
        o.input = file;
    else
        o.clipInputs.emplace_back(clip, file);
}

Edit parseSet(const std::string& s) {
    Edit e;
    const auto eq = s.find('=');
    e.name = s.substr(0, eq);
    if (eq != std::string::npos) {
        e.hasValue = true;
        e.value = s.substr(eq + 1);
    }
    if (e.name.empty()) throw UsageError("bad --set '" + s + "': expected NAME=VALUE");
    return e;
}

Edit parseKey(const std::string& s) {
    Edit e;
    e.key = true;
    const auto at = s.find('@'), eq = s.find('=');
    if (at == std::string::npos || eq == std::string::npos || eq < at || at == 0 ||
        !parseNumber(s.substr(at + 1, eq - at - 1), &e.frame))
        throw UsageError("bad --key '" + s + "': expected NAME@FRAME=VALUE, e.g. progress@24=100");
    e.name = s.substr(0, at);
    e.hasValue = true;
    e.value = s.substr(eq + 1);
    return e;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool onlyExr = false, onlyPng = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], inlineValue;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        auto value = [&]() -> std::string {
            if (hasInline) return inlineValue;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (hasInline) throw UsageError(arg + " takes no value");
        };
        if (arg == "--help" || arg == "-h") {
            flag();
            o.help = true;
        } else if (arg == "--describe") {
            flag();
            o.describe = true;
        } else if (arg == "--verbose") {
            flag();
            o.verbose = true;
        } else if (arg == "--plugin") {
            o.pluginId = value();
        } else if (arg == "--context") {
            o.context = value();
            if (o.context != "filter" && o.context != "general")
                throw UsageError("bad --context '" + o.context + "': expected filter or general");
        } else if (arg == "--input") {
            parseInput(value(), o);
        } else if (arg == "--size") {
            parseSize(value(), o);
        } else if (arg == "--fps") {
            const std::string v = value();
            if (!parseNumber(v, &o.fps) || !(o.fps > 0) || o.fps > 1000)
                throw UsageError("bad --fps '" + v + "': expected a frame rate above 0");
        } else if (arg == "--frames") {
            parseFrames(value(), o);
        } else if (arg == "--set") {
            o.edits.push_back(parseSet(value()));
        } else if (arg == "--key") {
            o.edits.push_back(parseKey(value()));
        } else if (arg == "--out") {
            o.outDir = value();
        } else if (arg == "--exr") {
            flag();
            onlyExr = true;
        } else if (arg == "--png") {
            flag();
            onlyPng = true;
        } else if (arg == "--contact") {
            o.contact = value();
        } else if (arg == "--no-temporal") {
            flag();
            o.temporal = false;
        } else if (arg == "--threads") {
            const std::string v = value();
            long n = 0;
            if (!parseInt(v, &n) || n < 1 || n > 1024)
                throw UsageError("bad --threads '" + v + "': expected a count from 1 to 1024");
            o.threads = static_cast<unsigned>(n);
        } else if (arg == "--depth") {
            o.depth = value();
            if (o.depth != "float" && o.depth != "byte" && o.depth != "short")
                throw UsageError("bad --depth '" + o.depth + "': expected float, byte or short");
        } else if (arg == "--metal") {
            flag();
            o.metal = true;
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            throw UsageError("unknown option " + arg + " (see --help)");
        } else {
            if (!o.bundle.empty()) throw UsageError("more than one bundle given: " + o.bundle + " and " + arg);
            o.bundle = arg;
        }
    }
    if (onlyExr || onlyPng) {
        o.writeExr = onlyExr;
        o.writePng = onlyPng;
    }
    if (!o.help && o.bundle.empty()) throw UsageError("no plug-in bundle given (see --help)");
    return o;
}

const char* usageText() {
    return R"(usage: movara-render --describe BUNDLE [--plugin ID]
       movara-render BUNDLE [options]

Loads an OFX image effect plug-in (a .ofx.bundle folder or its .ofx binary) and
describes it, or renders a frame range of it to OpenEXR and PNG files.

  --describe            print the plug-in's identity, clips and whole panel
  --plugin ID           the plug-in of a bundle holding several (default: the first)
  --context NAME        filter or general (default: filter when offered)
  --input FILE          source picture, PNG or EXR (default: a built-in logo);
                        a larger picture is shrunk to fit, and centred
  --input CLIP=FILE     the picture of the input clip CLIP, optional ones
                        included (repeat for several clips)
  --size WxH            project size (default 1920x1080)
  --fps N               frame rate (default 24)
  --frames A-B          frames to render (default 0-71, 3 s at 24 fps)
  --set NAME=VALUE      set a parameter: a number, x,y for 2D, on/off for a
                        boolean, an index or option label for a choice, text for
                        a string; --set NAME alone presses a push button
  --key NAME@FRAME=VALUE  set a key (repeat for an animation)
  --out DIR             where the frames go (default out)
  --exr, --png          write only these frame files (default: both); EXR is
                        float RGBA, PNG an 8-bit preview with straight alpha
  --contact FILE        also write a contact sheet PNG of every frame
  --no-temporal         the host offers no temporal clip access
  --threads N           threads of the multi-thread suite (default: all CPUs)
  --depth D             the host's depth: float, byte or short; every clip gets
                        it through the plug-in's clip preferences, and a depth
                        the plug-in refuses is an error (default: the deepest
                        depth the plug-in supports)
  --metal               emulate a host rendering through Metal
  --verbose             print the host's notes about the plug-in's conduct

Exit status: 0 on success, 1 when loading, a parameter, a file or a render
fails, 2 for a malformed command line.
)";
}

}  // namespace kinova::host::cli
