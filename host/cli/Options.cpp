/*
 * Turns the command line into one checked Options value, and gives the frame lists and file names
 * that follow from it. parseOptions() walks the arguments and hands each option to applyOption(),
 * which also serves the lines of a --params file; two callbacks hide where a value comes from.
 * Both sources fill the same Parse in the order written, so a later single value replaces an
 * earlier one, while edits and clip inputs add up. Rules that join several options are checked
 * only after the last one is read, and malformed input ends in a UsageError.
 */
#include "host/cli/Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "host/HostError.h"
#include "host/cli/FramePattern.h"
#include "host/cli/ValueParsing.h"
#include "host/images/RegularFile.h"

namespace kinova::host::cli {
namespace {

// The clip that an --input without a name stands for.
constexpr const char* kSourceClip = "Source";

// Reads a whole decimal number: "-7" passes, "12a" fails because strtol() stops at the 'a', and a
// number too large for long fails through errno. On failure *out keeps its old value.
bool parseInt(const std::string& s, long* out)
{
    // strtol() would read empty text as 0 with nothing left over, which the test below would
    // accept.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *out = v;
    return true;
}

// Zero, negative numbers and trailing text are refused alike. The callers' maxima are 64 and 1024,
// so the result fits both unsigned and int.
unsigned parseCount(const std::string& option, const std::string& v, long maximum)
{
    long n = 0;
    if (!parseInt(v, &n) || n < 1 || n > maximum)
        throw UsageError("bad " + option + " '" + v + "': expected a count from 1 to " + std::to_string(maximum));
    return static_cast<unsigned>(n);
}

void parseSize(const std::string& s, Options& o)
{
    // Split at the first x, so "1920x1080x2" leaves "1080x2" as the height, which parseInt()
    // refuses. The bounds are tested on the long values, before they are narrowed to int.
    const auto x = s.find_first_of("xX");
    long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(s.substr(0, x), &w) || !parseInt(s.substr(x + 1), &h) || w <= 0 || h <= 0 ||
        w > 16384 || h > 16384)
        throw UsageError("bad --size '" + s + "': expected WIDTHxHEIGHT, each 1 to 16384, e.g. 1920x1080");
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    o.sizeGiven = true;
}

// Shared by the messages for frame ranges and for --key, so that both state the same limit.
const std::string frameBounds =
    "frame numbers run from -" + std::to_string(maximumFrameNumber) + " to " + std::to_string(maximumFrameNumber);

// FIRST-LAST or a single frame, for --frames and --range.
void parseFrameRange(const std::string& option, const std::string& s, int* first, int* last)
{
    long a = 0, b = 0;
    // The whole text is tried as one number first, so "-5" is the single frame -5 and not a range
    // with its start missing. For "-10--5" this fails, and the loop splits at the third index, the
    // first '-' after a digit, giving -10 and -5.
    bool ok = parseInt(s, &a);
    if (ok) b = a;
    // A-B, where either may be negative: split at a '-' that follows a digit.
    for (std::size_t i = 1; !ok && i < s.size(); ++i)
        if (s[i] == '-' && std::isdigit(static_cast<unsigned char>(s[i - 1])))
            ok = parseInt(s.substr(0, i), &a) && parseInt(s.substr(i + 1), &b);
    // "0-" gets a message of its own, which completes what was typed: "0-71".
    if (!ok && s.size() > 1 && s.back() == '-' && std::isdigit(static_cast<unsigned char>(s[s.size() - 2])))
        throw UsageError("bad " + option + " '" + s + "': the range has no last frame: expected FIRST-LAST, e.g. " + s +
                         "71");
    // A number too large for long fails in parseInt() just as bad syntax does. When the text holds
    // nothing but digits and '-', the message therefore names the frame bounds instead of the
    // expected form.
    const bool digitsOnly = s.find_first_not_of("-0123456789") == std::string::npos;
    const auto outside = [](long v) { return v < -maximumFrameNumber || v > maximumFrameNumber; };
    if (digitsOnly && !s.empty() && (!ok || outside(a) || outside(b)))
        throw UsageError("bad " + option + " '" + s + "': " + frameBounds);
    // A range holds b - a + 1 frames, so 0-999999 is just within the million and 0-1000000 is not.
    if (!ok || b < a || b - a >= 1000000)
        throw UsageError("bad " + option + " '" + s +
                         "': expected FIRST-LAST with FIRST <= LAST, at most 1000000 frames, e.g. 0-71");
    *first = static_cast<int>(a);
    *last = static_cast<int>(b);
}

// FILE for the Source, or NAME=FILE for the clip of that name: a name holds no path separator.
void parseInput(const std::string& s, Options& o)
{
    // The '=' separates a clip name only when something stands before it and no '/' does.
    // "Matte=/shots/m.exr" names the clip Matte, while "renders/a=b.exr" is a plain file. A file
    // called "a=b.exr" in the current folder has to be written "./a=b.exr".
    const auto eq = s.find('=');
    const bool named = eq != std::string::npos && eq > 0 && s.find('/') > eq;
    if (named && eq + 1 == s.size()) throw UsageError("bad --input '" + s + "': expected FILE or CLIP=FILE");
    const std::string clip = named ? s.substr(0, eq) : kSourceClip, file = named ? s.substr(eq + 1) : s;
    // "Source=FILE" does both: it sets the default input here and is listed as a named clip below.
    // A bare FILE does only the first.
    if (clip == kSourceClip) o.input = file;
    // Named, it also connects the clip of that name, an optional Source included.
    if (named) o.clipInputs.emplace_back(clip, file);
}

// Serves --set and --edit, which share their syntax and differ in the user flag. The split is at
// the first '=', so "title=a=b" gives the value "a=b". Without '=' the whole text is the name and
// hasValue stays false, the form that presses a button; "title=" is different, an empty value that
// was given.
Edit parseSet(const std::string& s, const char* option = "--set")
{
    Edit e;
    e.user = std::string(option) == "--edit";
    const auto eq = s.find('=');
    e.name = s.substr(0, eq);
    if (eq != std::string::npos) {
        e.hasValue = true;
        e.value = s.substr(eq + 1);
    }
    if (e.name.empty()) throw UsageError(std::string("bad ") + option + " '" + s + "': expected NAME=VALUE");
    return e;
}

// Cuts NAME@FRAME=VALUE at the first '@' and the first '='. In "progress@24=100" they stand at 8
// and 11, so the frame is the two characters from 9. An '=' before the '@', an empty name and an
// empty frame are refused; an empty value is not.
Edit parseKey(const std::string& s)
{
    Edit e;
    e.key = true;
    const auto at = s.find('@'), eq = s.find('=');
    if (at == std::string::npos || eq == std::string::npos || eq < at || at == 0 || eq == at + 1)
        throw UsageError("bad --key '" + s + "': expected NAME@FRAME=VALUE, e.g. progress@24=100");
    if (!parseNumber(s.substr(at + 1, eq - at - 1), &e.frame))
        throw UsageError("bad --key '" + s + "': the frame '" + s.substr(at + 1, eq - at - 1) +
                         "' is not a finite number");
    // A key at a time that is not a frame of any clip would only disorder the animation.
    if (e.frame < -double(maximumFrameNumber) || e.frame > double(maximumFrameNumber))
        throw UsageError("bad --key '" + s + "': key " + frameBounds);
    e.name = s.substr(0, at);
    e.hasValue = true;
    e.value = s.substr(eq + 1);
    return e;
}

// Every option, for the suggestion made when one is mistyped.
const char* const optionNames[] = {
    "--help",    "--version",     "--describe", "--markdown", "--notes",        "--verbose",  "--plugin",
    "--context", "--input",       "--size",     "--par",      "--render-scale", "--fps",      "--frames",
    "--range",   "--set",         "--key",      "--edit",     "--overlay",      "--params",   "--jobs",
    "--copies",  "--out",         "--exr",      "--png",      "--strip",        "--half",     "--exr-compression",
    "--contact", "--no-temporal", "--threads",  "--depth",    "--metal",        "--no-output"};

[[noreturn]] void unknownOption(const std::string& arg)
{
    // Every name starts with "--": a third of what follows may be mistyped, one letter at least.
    const std::size_t typed = arg.size() > 2 ? arg.size() - 2 : 0;
    // The allowance grows with the length: "--sise" has four letters after the dashes, so one may
    // be wrong, and "--exr-compresion" has fourteen, so four may.
    const std::string near = closestName(arg, std::vector<std::string>(std::begin(optionNames), std::end(optionNames)),
                                         std::max<std::size_t>(1, typed / 3));
    throw UsageError("unknown option " + arg + (near.empty() ? "" : " (did you mean " + near + "?)") + " (see --help)");
}

// The parse under way: the options, and what is only known once every option is read.
struct Parse {
    // Filled as the options come, and returned by parseOptions() once the later checks have
    // passed.
    Options o;
    // Set by --exr and --png. Both together ask for both formats, and neither leaves the choice to
    // parseOptions().
    bool onlyExr = false, onlyPng = false;
    // Tell a range that was asked for from a default one: when only one of the two is given, it
    // also supplies the other.
    bool framesGiven = false, rangeGiven = false;
    // Set by --half and --exr-compression. Either one shows that EXR files are wanted, so a run
    // without --out then keeps them.
    bool exrFormatGiven = false;
    // The options that write a file, as written, for refusing them beside --no-output.
    std::vector<std::string> fileOptions;
    // The ranges as typed, for the message that refuses --frames outside --range.
    std::string frames, range;
    // True while the lines of a --params file are applied, so that a --params among them is
    // refused.
    bool inParamsFile = false;
};

// Declared ahead because applyOption() and readParamsFile() call each other. inParamsFile stops
// that at one level.
void readParamsFile(Parse& p, const std::string& path);

// One option, wherever it was written; value() takes its value, flag() checks it has none.
void applyOption(Parse& p, const std::string& arg, const std::function<std::string()>& value,
                 const std::function<void()>& flag)
{
    // Each branch must call exactly one of value() and flag(), once. On the command line value()
    // moves on to the next argument, so a second call would swallow another one, and without
    // flag() the text in "--metal=x" would be ignored silently.
    Options& o = p.o;
    bool& onlyExr = p.onlyExr;
    bool& onlyPng = p.onlyPng;
    if (arg == "--help" || arg == "-h") {
        flag();
        o.help = true;
    } else if (arg == "--version") {
        flag();
        o.version = true;
    } else if (arg == "--markdown") {
        flag();
        o.markdown = true;
    } else if (arg == "--notes") {
        o.notes = value();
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
        // Tested here because parseInput() would take empty text for a file name.
        const std::string v = value();
        if (v.empty()) throw UsageError("--input needs a file name");
        parseInput(v, o);
    } else if (arg == "--size") {
        parseSize(value(), o);
    } else if (arg == "--par") {
        const std::string v = value();
        // The lower bound is written as a negated comparison so that a NaN would be refused too;
        // "par < 0.1" would let it through. --render-scale and --fps do the same.
        if (!parseNumber(v, &o.par) || !(o.par >= 0.1) || o.par > 10)
            throw UsageError("bad --par '" + v + "': expected a pixel aspect ratio from 0.1 to 10, e.g. 1.333");
    } else if (arg == "--render-scale") {
        const std::string v = value();
        if (!parseNumber(v, &o.renderScale) || !(o.renderScale > 0) || o.renderScale > 1)
            throw UsageError("bad --render-scale '" + v + "': expected a scale above 0 and at most 1, e.g. 0.5");
    } else if (arg == "--fps") {
        const std::string v = value();
        if (!parseNumber(v, &o.fps) || !(o.fps > 0) || o.fps > 1000)
            throw UsageError("bad --fps '" + v + "': expected a frame rate above 0");
    } else if (arg == "--frames") {
        // The text is kept beside the parsed numbers because a later check quotes it.
        p.frames = value();
        parseFrameRange("--frames", p.frames, &o.firstFrame, &o.lastFrame);
        p.framesGiven = true;
    } else if (arg == "--range") {
        p.range = value();
        parseFrameRange("--range", p.range, &o.rangeFirst, &o.rangeLast);
        p.rangeGiven = true;
    } else if (arg == "--set") {
        // --set, --key and --edit go into one list, from the command line and from a --params file
        // alike, so their relative order is kept.
        o.edits.push_back(parseSet(value()));
    } else if (arg == "--key") {
        o.edits.push_back(parseKey(value()));
    } else if (arg == "--edit") {
        o.edits.push_back(parseSet(value(), "--edit"));
    } else if (arg == "--overlay") {
        // Only noted here, since --no-output may still follow. parseOptions() refuses the pair
        // once all options are known, and each option that writes or shapes a file must be noted
        // this way.
        p.fileOptions.push_back(arg);
        o.overlay = value();
    } else if (arg == "--params") {
        const std::string path = value();
        // Without this a file naming itself would be read again without end.
        if (p.inParamsFile) throw UsageError("--params cannot be used inside a --params file");
        readParamsFile(p, path);
    } else if (arg == "--jobs") {
        o.jobs = parseCount(arg, value(), 64);
    } else if (arg == "--copies") {
        flag();
        o.copies = true;
    } else if (arg == "--no-output") {
        flag();
        o.noOutput = true;
    } else if (arg == "--out") {
        p.fileOptions.push_back(arg);
        o.outDir = value();
        o.outGiven = true;
        // A later --out replaces an earlier one completely: after "--out a.exr --out frames" the
        // name a.exr must not remain.
        o.outPattern.clear();
        // Only the file name is a pattern; a folder may hold a '%' of its own ("50%").
        const std::filesystem::path path(o.outDir);
        const std::string name = path.filename().string();
        std::optional<FramePattern> pattern;
        try {
            pattern = FramePattern::parse(name);
        } catch (const std::invalid_argument& e) {
            throw UsageError("bad --out '" + o.outDir + "': " + e.what());
        }
        // The extension decides between a file and a folder. "shot.####" has the extension ".####"
        // and is refused as a pattern, "shots" is a folder, and "still.png" is one file.
        const std::string extension = path.extension().string();
        const bool file = extension == ".exr" || extension == ".png";
        if (pattern && !file) throw UsageError("bad --out '" + o.outDir + "': a name pattern ends in .exr or .png");
        // A name with no frame number is one file: a single frame's.
        if (pattern || file) {
            // From here outPattern holds the file name alone, with or without a number, and outDir
            // the folder: "renders/shot.%04d.exr" becomes "shot.%04d.exr" in "renders", and a bare
            // "shot.%04d.exr" goes to ".".
            o.outPattern = name;
            o.outDir = path.has_parent_path() ? path.parent_path().string() : ".";
        }
        // Only a well-formed conversion in the folder is refused, as in "renders/%04d/shot.exr". A
        // stray '%' makes parse() throw, and that is ignored on purpose, so
        // "renders/50%/shot.####.exr" is accepted.
        bool numberedFolder = false;
        try {
            numberedFolder = FramePattern::parse(o.outDir).has_value();
        } catch (const std::invalid_argument&) {
        }
        if (numberedFolder)
            throw UsageError("bad --out '" + path.string() + "': the frame number belongs in the file name");
    } else if (arg == "--exr") {
        flag();
        p.fileOptions.push_back(arg);
        onlyExr = true;
    } else if (arg == "--png") {
        flag();
        p.fileOptions.push_back(arg);
        onlyPng = true;
    } else if (arg == "--half") {
        flag();
        p.fileOptions.push_back(arg);
        // The format options do not choose EXR output themselves; exrFormatGiven makes
        // parseOptions() keep it.
        o.exr.half = true;
        p.exrFormatGiven = true;
    } else if (arg == "--exr-compression") {
        p.fileOptions.push_back(arg);
        const std::string v = value();
        // The accepted names and the list in the message come from the same table, so they cannot
        // drift apart.
        const auto& names = exrCompressionNames();
        if (std::find(names.begin(), names.end(), v) == names.end()) {
            std::string list;
            for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
            throw UsageError("bad --exr-compression '" + v + "': expected one of " + list);
        }
        o.exr.compression = v;
        p.exrFormatGiven = true;
    } else if (arg == "--contact") {
        p.fileOptions.push_back(arg);
        o.contact = value();
    } else if (arg == "--strip") {
        // parseCount() refuses 0, so giving the option leaves a nonzero count, which is what
        // parseOptions() tests when it asks for --contact.
        o.strip = static_cast<int>(parseCount(arg, value(), 64));
    } else if (arg == "--no-temporal") {
        flag();
        o.temporal = false;
    } else if (arg == "--threads") {
        o.threads = parseCount(arg, value(), 1024);
    } else if (arg == "--depth") {
        o.depth = value();
        if (o.depth != "float" && o.depth != "byte" && o.depth != "short")
            throw UsageError("bad --depth '" + o.depth + "': expected float, byte or short");
    } else if (arg == "--metal") {
        flag();
        o.metal = true;
    } else {
        // Reached without value() or flag(), as it always throws.
        unknownOption(arg);
    }
}

// A line of a --params file read as a shell reads a command line: quotes ('...', or "..." in
// which \" and \\ stand for themselves) are removed and keep what they hold as it is, and a #
// at the start or after a blank, unquoted, starts a comment. The option is the first word, its
// value the rest (or what follows its '='), blanks inside kept.
struct ParamsLine {
    // hasValue is kept apart from the text because an empty value is still a value: --notes "" has
    // one and --notes alone does not.
    std::string option, value;
    bool hasValue = false;
};

// Copies the line into text without its quotes and remembers offsets in that copy, not in raw. The
// line --set endSize=120 followed by a comment gives wordEnd 5, valueStart 6 and a kept length of
// 17, so the option is "--set" and the value "endSize=120". The '=' is not noted there, because
// the first word has already ended.
ParamsLine splitParamsLine(const std::string& raw)
{
    // A carriage return counts as a blank, since getline() leaves one at the end of each line of a
    // file with CRLF line ends.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::string text;
    std::size_t kept = 0;  // the text up to its last character that counts (trailing blanks do not)
    std::size_t wordEnd = std::string::npos, equals = std::string::npos, valueStart = std::string::npos;
    char quote = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote == 0) {
            if (blank(c)) {
                // The first blank after some text ends the option word. Leading blanks are
                // dropped, later ones are copied, and the continue skips the update of kept, so
                // blanks at the end are cut off again.
                if (!text.empty() && wordEnd == std::string::npos) wordEnd = text.size();
                if (!text.empty()) text += c;
                continue;
            }
            // A '#' inside a word is kept, so --out shots/a.####.exr needs no quotes.
            if (c == '#' && (i == 0 || blank(raw[i - 1]))) break;
            // Set before the quote is looked at, so that a value starting with a quote, even an
            // empty quoted one, has a start.
            if (wordEnd != std::string::npos && valueStart == std::string::npos) valueStart = text.size();
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            // Only the first unquoted '=' of the option word counts: --set=endSize=120 splits
            // after "--set" and the second '=' stays in the value.
            if (c == '=' && wordEnd == std::string::npos && equals == std::string::npos) equals = text.size();
            text += c;
        } else if (c == quote) {
            quote = 0;
        } else if (quote == '"' && c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
            // Steps over the backslash and copies the character behind it. Any other backslash is
            // kept as it is, and between single quotes all of them are.
            text += raw[++i];
        } else {
            text += c;
        }
        // Reached for everything inside quotes and for the closing quote, so quoted blanks at the
        // end of a value are kept.
        kept = text.size();
    }
    // Each line is split alone, so a quoted value cannot run on into the next one.
    if (quote) throw UsageError(std::string("a quote (") + quote + ") is not closed");
    text.resize(kept);
    ParamsLine line;
    // The '=' form applies only to a word starting with "--". A line such as endSize=120 stays
    // whole as the option, and readParamsFile() refuses it by that name.
    if (equals != std::string::npos && text.rfind("--", 0) == 0) {
        line.option = text.substr(0, equals);
        line.value = text.substr(equals + 1);
        line.hasValue = true;
    } else {
        // With no blank after the word, wordEnd is npos and substr() takes the whole text.
        line.option = text.substr(0, wordEnd);
        line.hasValue = valueStart != std::string::npos && valueStart <= text.size();
        if (line.hasValue) line.value = text.substr(valueStart);
    }
    return line;
}

// A shot's setup kept beside it: one option a line, as on the command line ("--set
// endSize=120", "--key progress@24=100"); the value is the rest of the line, spaces included;
// blank lines and lines starting with # are skipped. Errors name the file and the line.
constexpr std::size_t kLargestParamsFile = std::size_t(16) << 20;

void readParamsFile(Parse& p, const std::string& path)
{
    // A regular file of a bounded size: a FIFO or /dev/zero must not hang or fill the memory.
    std::istringstream in;
    // A file that cannot be read is reported as a UsageError, like any other bad option value.
    try {
        in.str(readRegularFile(path, kLargestParamsFile, "the --params file"));
    } catch (const HostError& e) {
        throw UsageError(e.what());
    }
    p.inParamsFile = true;
    int number = 0;
    // Blank and comment lines are counted too, so the number is the one an editor shows.
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        // How many edits there were before this line; those beyond it afterwards came from this
        // line.
        const std::size_t edits = p.o.edits.size();
        try {
            const ParamsLine line = splitParamsLine(raw);
            // What a blank line or a comment leaves. A quoted empty word followed by a value is
            // not skipped but refused below.
            if (line.option.empty() && !line.hasValue) continue;
            const std::string& arg = line.option;
            const std::string& rest = line.value;
            bool hasValue = line.hasValue;
            // Stricter than the command line: a bundle name or the short -h is refused here.
            if (arg.rfind("--", 0) != 0)
                throw UsageError("expected an option such as --set NAME=VALUE, not '" + arg + "'");
            applyOption(
                p, arg,
                [&]() -> std::string {
                    if (!hasValue) throw UsageError(arg + " needs a value");
                    // Marks the value as taken, so that the check after applyOption() finds only
                    // one that no branch used.
                    hasValue = false;
                    return rest;
                },
                [&] {
                    if (hasValue) throw UsageError(arg + " takes no value");
                });
            if (hasValue) throw UsageError(arg + " takes no value");
        } catch (const UsageError& e) {
            p.inParamsFile = false;
            // Puts "file:line: " before the message, whichever check raised it.
            throw UsageError(where + ": " + e.what());
        }
        // Gives the edits their place in the file, so that a problem found later, when they are
        // applied, can still be traced to the line.
        for (std::size_t i = edits; i < p.o.edits.size(); ++i) p.o.edits[i].origin = where;
    }
    if (in.bad()) throw UsageError("cannot read the --params file " + path);
    // Cleared so that the command line may name another --params file after this one.
    p.inParamsFile = false;
}

}  // namespace

// Works in two steps. The loop takes the arguments one by one, then the checks below settle
// defaults and conflicts. Their order matters: the frame range must be settled before it can be
// compared with the kind of --out name.
Options parseOptions(const std::vector<std::string>& args)
{
    Parse p;
    Options& o = p.o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], inlineValue;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            // The first '=' ends the option's name, so "--set=endSize=120" becomes "--set" with
            // the value "endSize=120". Arguments without "--" are left whole, as a bundle's path
            // may hold a '='.
            const auto eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        if (arg.rfind("-", 0) != 0 || arg.size() == 1) {
            // "--set endSize 120": the value was meant for the option before.
            if (i >= 2 && (args[i - 2] == "--set" || args[i - 2] == "--edit") &&
                args[i - 1].find('=') == std::string::npos)
                throw UsageError("'" + arg + "' follows " + args[i - 2] + " " + args[i - 1] +
                                 ": a parameter's value is written " + args[i - 2] + " " + args[i - 1] + "=" + arg);
            // The bundle may stand anywhere among the options. A lone "-" also counts as one,
            // since it names no option.
            if (!o.bundle.empty()) throw UsageError("more than one bundle given: " + o.bundle + " and " + arg);
            o.bundle = arg;
            continue;
        }
        // The callbacks refer to this round's variables, so they are good only during the call.
        applyOption(
            p, arg,
            [&]() -> std::string {
                if (hasInline) return inlineValue;
                if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
                // Moves the loop past the value, which is why "--frames -10--5" works although the
                // value starts with '-'.
                return args[++i];
            },
            [&] {
                if (hasInline) throw UsageError(arg + " takes no value");
            });
    }
    // Done after the loop, so it does not matter whether --no-output came first, last or from a
    // --params file.
    if (o.noOutput && !p.fileOptions.empty()) {
        std::vector<std::string> named;
        // An option given twice is named once, which also keeps the message in the singular:
        // "--out does not go with it: drop it".
        for (const std::string& f : p.fileOptions)
            if (std::find(named.begin(), named.end(), f) == named.end()) named.push_back(f);
        std::string list;
        for (const std::string& f : named) list += (list.empty() ? "" : ", ") + f;
        throw UsageError("--no-output writes no files, so " + list + (named.size() == 1 ? " does" : " do") +
                         " not go with it: drop " + (named.size() == 1 ? "it" : "them") + " or --no-output");
    }
    if (o.noOutput && o.describe) throw UsageError("--no-output is for a render; --describe renders nothing");
    if (o.noOutput) {
        o.writeExr = o.writePng = false;
    } else if (p.onlyExr || p.onlyPng) {
        // Copied as they stand: --exr alone turns PNG off, and both together turn both on.
        o.writeExr = p.onlyExr;
        o.writePng = p.onlyPng;
    } else if (!o.outGiven && !p.exrFormatGiven) {
        // A bare run makes previews, not a deliverable: PNG frames, a few MB rather than hundreds.
        o.writeExr = false;
    }
    // Depends on the frame rate, so it has to wait until --fps can no longer change: 24 frames a
    // second give 71. Either range given on the command line makes it needless.
    if (!p.framesGiven && !p.rangeGiven) o.lastFrame = defaultLastFrame(o.fps);
    if (!o.outPattern.empty()) {
        // applyOption() stores a name only when it ends in .exr or .png, so whatever is not EXR
        // here is PNG.
        const bool exr = o.outPattern.size() >= 4 && o.outPattern.compare(o.outPattern.size() - 4, 4, ".exr") == 0;
        // Refused only when the other format alone was asked for; with --exr and --png both given,
        // the name decides.
        if ((exr && p.onlyPng && !p.onlyExr) || (!exr && p.onlyExr && !p.onlyPng))
            throw UsageError("--out " + o.outPattern + " names " + (exr ? "EXR" : "PNG") + " files, not " +
                             (exr ? "--png" : "--exr") + " ones");
        // Overrides the choice made above. It cannot turn writing on again under --no-output,
        // because an --out beside that was refused earlier.
        o.writeExr = exr;
        o.writePng = !exr;
    }
    // The clip is the frames rendered unless told otherwise, and the other way round.
    if (!p.rangeGiven) {
        // With neither option given, this copies the default as well, so the clip and the frames
        // are both 0-71 at 24 frames a second.
        o.rangeFirst = o.firstFrame;
        o.rangeLast = o.lastFrame;
    } else if (!p.framesGiven) {
        o.firstFrame = o.rangeFirst;
        o.lastFrame = o.rangeLast;
    } else if (o.firstFrame < o.rangeFirst || o.lastFrame > o.rangeLast) {
        // With both given, the frames must lie inside the clip: --range 0-100 refuses --frames
        // 90-110.
        throw UsageError("--frames " + p.frames + " lies outside the clip of --range " + p.range);
    }
    // A name that parses to no pattern is one file, and every frame would replace the one before.
    // For "shot.exr" and frames 0-71 the message counts 72 and offers "shot.####.exr" and
    // "shot.%04d.exr".
    if (!o.outPattern.empty() && !FramePattern::parse(o.outPattern) && o.lastFrame > o.firstFrame) {
        const auto dot = o.outPattern.rfind('.');
        const std::string stem = o.outPattern.substr(0, dot), extension = o.outPattern.substr(dot);
        throw UsageError("--out " + o.outPattern + " names one file, for a single frame, and --frames gives " +
                         std::to_string(long(o.lastFrame) - o.firstFrame + 1) + ": number the files, e.g. " + stem +
                         ".####" + extension + " or " + stem + ".%04d" + extension);
    }
    // Tested here and not in applyOption(), as --contact may come after --strip.
    if (o.strip && o.contact.empty()) throw UsageError("--strip shapes the --contact sheet: give one");
    if (o.markdown && !o.describe) throw UsageError("--markdown goes with --describe");
    // Last, so that a more precise complaint comes first. Help and version need no bundle.
    if (!o.help && !o.version && o.bundle.empty()) throw UsageError("no plug-in bundle given (see --help)");
    return o;
}

// Picks the frames of the one-row contact sheet, evenly spaced with both ends included. Frames
// 0-71 in 5 places fall at 0, 17.75, 35.5, 53.25 and 71, which round to 0, 18, 36, 53 and 71.
std::vector<int> stripFrames(const Options& o)
{
    const long count = long(o.lastFrame) - o.firstFrame + 1;
    // No more places than frames: asking for 10 of 4 frames gives each of the four once. A strip
    // of 0 gives an empty list.
    const int slots = static_cast<int>(std::min<long>(o.strip, count));
    std::vector<int> frames;
    // A single place takes the first frame; the spacing would divide by zero there.
    for (int j = 0; j < slots; ++j)
        frames.push_back(o.firstFrame +
                         static_cast<int>(slots == 1 ? 0 : std::lround(double(j) * (count - 1) / (slots - 1))));
    return frames;
}

int defaultLastFrame(double fps) { return std::max(0, static_cast<int>(std::lround(3 * fps)) - 1); }

// The path of one frame's file. exr matters only without an --out name, where frame 12 becomes
// frame_0012.exr or frame_0012.png; a given name brings its own extension.
std::string frameFileName(const Options& o, bool exr, int frame)
{
    const std::filesystem::path folder(o.outDir);
    if (o.outPattern.empty())
        return (folder / FramePattern::parse(exr ? "frame_%04d.exr" : "frame_%04d.png")->name(frame)).string();
    // Parsed again at each call, but applyOption() has already refused malformed names. A name
    // without a number is used as it is, which parseOptions() allows only for a single frame.
    const auto pattern = FramePattern::parse(o.outPattern);
    return (folder / (pattern ? pattern->name(frame) : o.outPattern)).string();
}

std::string versionText() { return std::string("movara-render ") + KINOVA_HOST_VERSION; }

// The help is kept by hand: a new option has to be added to applyOption(), to optionNames for the
// suggestions, and here.
const char* usageText()
{
    // A raw string, so line breaks and columns are printed exactly as they stand. The text must
    // not contain a closing parenthesis followed directly by a double quote, which would end it.
    return R"(usage: movara-render --describe [--markdown [--notes FILE]] BUNDLE [--plugin ID]
       movara-render BUNDLE [options]
       movara-render --version [BUNDLE]

Loads an OFX image effect plug-in (a .ofx.bundle folder or its .ofx binary) and
describes it, or renders a frame range of it to OpenEXR and PNG files.

  --describe            print the plug-in's identity, clips and whole panel, then
                        the panel of an instance after the --set, --key and
                        --edit options: its texts, hidden and disabled
                        parameters. Of a bundle holding several, every plug-in,
                        naming those that fail to load (the exit status is 1)
  --markdown            with --describe: the panel as a Markdown reference, a
                        table per group (identifier, label, type, range,
                        default, what hides or greys it out)
  --notes FILE          with --markdown: a line per parameter, "NAME: TEXT", to
                        say what it does (instead of the plug-in's hint)
  --version             print the host's version, and with a bundle, each of
                        its plug-ins' identifier and version
  --plugin ID[@MAJOR]   the plug-in of a bundle holding several (default: the
                        first): the highest version of that identifier, or of
                        the major version given
  --context NAME        filter or general (default: filter when offered)
  --input FILE          source picture, PNG or EXR (default: a built-in logo);
                        a larger picture is shrunk to fit, and centred; pictures
                        above 16384 x 16384 are refused. A name with %04d (or %d)
                        is an image sequence: shot.%04d.exr reads shot.0012.exr
                        for source frame 12, as the effect fetches it
  --input CLIP=FILE     the picture (or sequence) of the input clip CLIP,
                        optional ones included, whatever their name (repeat
                        for several clips); Source=FILE is also the default
                        input of the other clips the plug-in needs
  --size WxH            project size in stored pixels (default: the size of the
                        --input picture, of a sequence its first frame's file;
                        1920x1080 for the built-in logo)
  --par R               the project's pixel aspect ratio (default 1): the effect
                        is told it (project, clips and images) and the project
                        is W x R wide in canonical coordinates; the input and
                        the EXR and PNG frames stay in stored pixels, W x H,
                        not stretched to the display aspect
  --render-scale S      render at scale S (above 0, at most 1; default 1), as a
                        host's proxy render: every action is told it, and the
                        input, the render window and the frame files are S
                        times the project's size in each direction
  --fps N               frame rate (default 24)
  --range A-B           the clip's frames on the time line, which the animation
                        is laid out on (default: the --frames range)
  --frames A-B          frames to render, inside the range (default: 3 seconds
                        from 0, 0-71 at 24 fps, or the --range given); any
                        frame renders to the same bits
                        whatever part of the range is rendered
  --set NAME=VALUE      set a parameter: a number, x,y for 2D, on/off for a
                        boolean, an index or option label for a choice, text for
                        a string; --set NAME alone presses a push button. A
                        silent host write, as a project being opened
  --key NAME@FRAME=VALUE  set a key (repeat for an animation), silently too
  --edit NAME=VALUE     change a parameter as a user in the panel does: the
                        effect hears it and reacts (a preset chosen from its
                        menu sets its values); --edit NAME presses a button.
                        Edits apply in command-line order
  --params FILE         read options from a file, one a line as written here
                        ("--set endSize=120"), the value being the rest of the
                        line; quotes work as on a shell line (--edit
                        presetMenu="Cartoon Car"), a # at the start or after a
                        blank starts a comment, and a quoted # stays
  --out DIR             where the frames go, as frame_0012.exr and
                        frame_0012.png; or DIR/NAME.####.exr (or %04d, or .png)
                        to name the files, in that one format; or FILE.exr (or
                        .png), the one file of a single frame. Without --out:
                        PNG frames only, into out
  --no-output           render and report every frame without writing any file
                        (for timing a render or checking a set-up); goes with
                        none of the options that write files
  --exr, --png          write only these frame files (default: both); EXR is
                        float RGBA, PNG an 8-bit preview with straight alpha
  --half                EXR frames in 16-bit half floats (default 32-bit)
  --exr-compression C   none, rle (default: lossless and fast), zips, zip
                        (smaller files, slower), piz, pxr24, b44, b44a, dwaa or
                        dwab
  --contact FILE        also write a contact sheet PNG of every frame (at most
                        16384 x 16384 pixels)
  --strip N             the contact sheet as one row of N frames: the first and
                        the last rendered, the others evenly spaced between
  --overlay FILE        also write a PNG of the first frame with the effect's
                        viewer overlay drawn over it, at 100 % (one screen pixel
                        per image pixel), over a dark grey
  --jobs N              render N frames at once on N instances of the effect,
                        sharing the threads (default 1); the frames are the
                        same bits as when rendered one at a time
  --copies              render every frame on a fresh copy of the effect's
                        instance, made and destroyed on a render thread, as
                        hosts with a parallel renderer do: the copy gets the
                        values, keys and clips, while its frame rate, project
                        size, extent, offset and duration read 0
  --no-temporal         the host offers no temporal clip access
  --threads N           threads of the multi-thread suite (default: all CPUs),
                        shared by the --jobs
  --depth D             the host's depth: float, byte or short; every clip gets
                        it through the plug-in's clip preferences, and a depth
                        the plug-in refuses is an error (default: the deepest
                        depth the plug-in supports)
  --metal               emulate a host rendering through Metal
  --verbose             print the host's notes about the plug-in's conduct

Every file is written under a temporary name and renamed when complete. On a
terminal the progress is one line (frames, rate, time left); otherwise one line
per frame. Exit status: 0 on success, 1 when loading, a parameter, a file or a
render fails, 2 for a malformed command line.
)";
}

}  // namespace kinova::host::cli
