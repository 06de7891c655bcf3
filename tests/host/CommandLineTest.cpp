// movara-render: what it prints, what it writes, and its clear refusals with their exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The half-float rounding of Imath, in its C form, without the library's table.
#define IMATH_HALF_NO_LOOKUP_TABLE
#include <Imath/half.h>
#include <openexr.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "RendererProcess.h"
#include "host/cli/CommandLine.h"
#include "host/cli/FrameWriter.h"
#include "host/cli/Options.h"
#include "host/cli/Progress.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ImageFiles.h"

// Runs the renderer's command line and checks its exit status, its printed text and the files it
// leaves. Many cases go through run(), which calls the command line inside the test process with
// string streams; a real process is started where the program's own exit status or a file size
// limit is under test. Tests that write files do so in a TempFolder, and pictures are read back
// with readImageFile. Two tests change the current folder, which belongs to the whole process, and
// put it back before their first assertion. The variable below is the environment passed on to the
// spawned program.
extern char** environ;

namespace kinova::host {
namespace {

using test::folderNames;
using test::lines;
using test::Outcome;
using test::run;
using test::TempFolder;

bool hasLine(const std::string& text, const std::string& line)
{
    // Whole lines are compared, leading blanks included, so a match also proves the indentation
    // and with it the depth in the panel tree.
    for (const auto& l : lines(text))
        if (l == line) return true;
    return false;
}

// A picture whose every pixel says which frame it is: red = frame / 10, alpha 1.
ImageBuffer frameCard(int frame) { return ImageBuffer(OfxRectI{0, 0, 16, 8}, frame / 10.0f, 0.5f, 0.25f, 1); }

TEST(CommandLine, RefusalsAreOneClearLineAndANonZeroStatus)
{
    TempFolder temp("cli-errors");
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement. It serves twice below: as a bundle that is no binary, and as an output folder
        // that is already a file.
        std::ofstream(temp / "notes.txt") << "hello";
    }
    // Frame 0 can still be written there; the failure comes with the second frame, in the middle
    // of a render.
    std::filesystem::create_directories(temp / "blocked/frame_0001.exr");  // a folder where a frame file goes
    const std::string bundle = test::renderBundle();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // In this table status 2 goes with options that are wrong in themselves or contradict each
    // other, and 1 with what shows up once the bundle, its parameters or the files are looked at.
    // So "--set ofset=1" gives 1, since the plug-in has to be loaded to know its parameter names,
    // while "--key offset=3" gives 2 for its form alone. Messages are matched as substrings, so an
    // entry may hold just the telling part.
    const Case cases[] = {
        {{}, 2, "no plug-in bundle given (see --help)"},
        {{"--describe", "/nope.ofx.bundle"}, 1, "plug-in bundle not found: /nope.ofx.bundle"},
        {{temp / "notes.txt"}, 1, "not a loadable plug-in binary: " + (temp / "notes.txt")},
        {{bundle, "--bogus"}, 2, "unknown option --bogus (see --help)"},
        // Mistyped options are named with the nearest one.
        {{bundle, "--frmaes", "0-3"}, 2, "unknown option --frmaes (did you mean --frames?) (see --help)"},
        {{bundle, "--frame", "3"}, 2, "unknown option --frame (did you mean --frames?)"},
        {{bundle, "--contac", "c.png"}, 2, "unknown option --contac (did you mean --contact?)"},
        // A value written apart from its parameter's name is not taken for a second bundle.
        {{bundle, "--set", "offset", "3"}, 2, "'3' follows --set offset: a parameter's value is written --set offset=3"},
        {{bundle, "--frames", "0-"},
         2,
         "bad --frames '0-': the range has no last frame: expected FIRST-LAST, e.g. 0-71"},
        {{bundle, "--range", "12-"}, 2, "bad --range '12-': the range has no last frame"},
        {{bundle, "--out", temp / "one.exr", "--frames", "0-2"},
         2,
         "--out one.exr names one file, for a single frame, and --frames gives 3: number the files, e.g. "
         "one.####.exr or one.%04d.exr"},
        {{bundle, "--out", temp / "o/shot.##.#.exr"}, 2, "more than one frame number"},
        {{bundle, "--out", temp / "o/shot.%04d.##.exr"}, 2, "more than one frame number"},
        {{bundle, "--exr-compression", "lzw"},
         2,
         "bad --exr-compression 'lzw': expected one of none, rle, zips, zip, piz, pxr24, b44, b44a, dwaa, dwab"},
        {{bundle, "--markdown"}, 2, "--markdown goes with --describe"},
        {{bundle, "--size", "12"}, 2, "bad --size '12': expected WIDTHxHEIGHT"},
        {{bundle, "--frames", "9-2"}, 2, "bad --frames '9-2'"},
        {{bundle, "--key", "offset=3"}, 2, "bad --key 'offset=3': expected NAME@FRAME=VALUE"},
        {{bundle, "--out", temp / "o", "--set", "ofset=1"}, 1, "unknown parameter 'ofset' (did you mean 'offset'?)"},
        {{bundle, "--out", temp / "o", "--set", "mode=Sideways"},
         1,
         "bad value 'Sideways' for parameter 'mode' (Choice): expected an option index or label: 0 \"Copy\", 1 "
         "\"Invert\""},
        {{bundle, "--out", temp / "o", "--set", "threads=2.5"}, 1, "bad value '2.5' for parameter 'threads' (Integer)"},
        {{bundle, "--out", temp / "o", "--set", "threads=-1"}, 1, "expected a value from 0 to 2147483647"},
        {{bundle, "--out", temp / "o", "--set", "leak=maybe"}, 1, "expected on, off, true, false, yes, no, 1 or 0"},
        // A boolean does not animate unless the plug-in says so, as the standard has it.
        {{bundle, "--out", temp / "o", "--key", "leak@2=on"},
         1,
         "parameter 'leak' (Boolean) does not animate, so it takes no keys: give it one value with --set leak=VALUE"},
        {{bundle, "--out", temp / "o", "--input", temp / "missing.png"}, 1, "cannot read image"},
        {{bundle, "--size", "8x8", "--frames", "0-5", "--out", temp / "blocked"},
         1,
         "cannot write EXR " + (temp / "blocked/frame_0001.exr")},
        {{bundle, "--size", "8x8", "--out", temp / "notes.txt"},
         1,
         "cannot create the output folder " + (temp / "notes.txt")},
        {{bundle, "--out", temp / "o", "--input", "Matte=" + (temp / "matte.png")},
         1,
         "--input Matte=" + (temp / "matte.png") + ": the plug-in has no input clip 'Matte' (its input clips: Source)"},
        {{bundle, "--input", "Matte="}, 2, "bad --input 'Matte=': expected FILE or CLIP=FILE"},
        {{bundle, "--out", temp / "o", "--size", "8x8", "--depth", "short"},
         1,
         "clip preferences refused: clip 'Source' would get short images, a depth the plug-in does not support (it "
         "supports float, byte)"},
        {{bundle, "--out", temp / "o", "--size", "8x8", "--depth", "byte"},
         1,
         "render of frame 0 failed: the plug-in returned kOfxStatErrUnsupported (5)"},
        // Frame numbers that do not fit the frame loop and the file names.
        {{bundle, "--frames", "2147483647"}, 2, "bad --frames '2147483647': frame numbers run from -1000000000 to"},
        {{bundle, "--frames", "3000000000-3000000001"}, 2, "bad --frames '3000000000-3000000001': frame numbers run"},
        {{bundle, "--frames", "4294967296"}, 2, "bad --frames '4294967296': frame numbers run"},
        {{bundle, "--frames", "-1000000001-0"}, 2, "bad --frames '-1000000001-0': frame numbers run"},
        {{bundle, "--range", "0-99999999999"}, 2, "bad --range '0-99999999999': frame numbers run"},
        {{bundle, "--frames", "0-1000000"}, 2, "at most 1000000 frames"},
        // Key times that would disorder the keys, or lie beyond any frame.
        {{bundle, "--key", "offset@nan=77"}, 2, "bad --key 'offset@nan=77': the frame 'nan' is not a finite number"},
        {{bundle, "--key", "offset@inf=77"}, 2, "the frame 'inf' is not a finite number"},
        {{bundle, "--key", "offset@-inf=77"}, 2, "the frame '-inf' is not a finite number"},
        {{bundle, "--key", "offset@1e308=77"}, 2, "bad --key 'offset@1e308=77': key frame numbers run from"},
        {{bundle, "--key", "offset@1e999=77"}, 2, "the frame '1e999' is not a finite number"},
        {{bundle, "--input", ""}, 2, "--input needs a file name"},
        {{bundle, "--input="}, 2, "--input needs a file name"},
        {{test::paramsPath(), "--out", temp / "o", "--set", "button=1"},
         1,
         "parameter 'button' is a push button and takes no value"},
        {{bundle, "--out", temp / "o", "--set", "mode=2"},
         1,
         "bad value '2' for parameter 'mode' (Choice): expected an option index from 0 to 1"},
        {{bundle, "--out", temp / "o", "--set", "offset=1e309"}, 1, "bad value '1e309' for parameter 'offset'"},
        // The clip and the frames in it.
        {{bundle, "--range", "0-23", "--frames", "20-30"}, 2, "--frames 20-30 lies outside the clip of --range 0-23"},
        {{bundle, "--frames", "-3", "--range", "0-23"}, 2, "--frames -3 lies outside the clip of --range 0-23"},
        {{bundle, "--jobs", "0"}, 2, "bad --jobs '0': expected a count from 1 to 64"},
        {{bundle, "--jobs", "65"}, 2, "bad --jobs '65'"},
        // Name patterns of the frame files.
        {{bundle, "--out", temp / "o/shot.%04d.tif"}, 2, "a name pattern ends in .exr or .png"},
        {{bundle, "--out", temp / "o/%04d/shot.exr"}, 2, "the frame number belongs in the file name"},
        {{bundle, "--out", temp / "o/shot.%4d.exr"}, 2, "a '%' starts the frame number %d or %04d, or is written %%"},
        {{bundle, "--out", temp / "o/shot.%010d.exr"}, 2, "%0Nd with N from 1 to 9"},
        {{bundle, "--out", temp / "o/shot.%d.%d.exr"}, 2, "more than one frame number"},
        {{bundle, "--out", temp / "o/shot.%04d.exr", "--png"}, 2, "names EXR files, not --png ones"},
        {{bundle, "--input", temp / "seq.%4d.png"}, 1, "bad input sequence " + (temp / "seq.%4d.png")},
        // Rendering without files refuses every option that writes one, naming them.
        {{bundle, "--no-output", "--out", temp / "o"},
         2,
         "--no-output writes no files, so --out does not go with it: drop it or --no-output"},
        {{bundle, "--exr", "--no-output", "--half", "--exr"},
         2,
         "--no-output writes no files, so --exr, --half do not go with it: drop them or --no-output"},
        {{bundle, "--no-output", "--contact", temp / "c.png"}, 2, "so --contact does not go with it"},
        {{bundle, "--no-output", "--overlay", temp / "v.png"}, 2, "so --overlay does not go with it"},
        {{bundle, "--no-output", "--png"}, 2, "so --png does not go with it"},
        {{bundle, "--no-output", "--exr-compression", "piz"}, 2, "so --exr-compression does not go with it"},
        {{"--describe", bundle, "--no-output"}, 2, "--no-output is for a render; --describe renders nothing"},
        {{bundle, "--no-output=yes"}, 2, "--no-output takes no value"},
        // A sheet too large to hold is refused before the first frame renders.
        {{bundle, "--out", temp / "big", "--frames", "0-99999", "--contact", temp / "c.png"},
         1,
         "a contact sheet of 100000 frames would be"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        // rfind with position 0 can match at the very start alone, which makes it a starts-with
        // test: 0 means the line begins with the prefix.
        EXPECT_EQ(errLines[0].rfind("movara-render: error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The folder "big" belongs to the oversized sheet case, the last in the table, so a frame
    // found here would mean rendering began before the sheet's size was checked.
    EXPECT_FALSE(std::filesystem::exists(temp / "big/frame_0000.exr"));
}

TEST(CommandLine, ValuesWithinTheirRangeAreAcceptedToTheSmallest)
{
    TempFolder temp("cli-accepts");
    // The first two are subnormal doubles and the third is the smallest normal one. strtod may
    // report a range error for results this small just as it does for 1e309, so a parser that
    // refused every range error would fail here, while 1e309 has to stay refused. The last value
    // checks that blanks around a number are accepted.
    const char* values[] = {"offset=1e-320", "offset=-4.9e-324", "offset=2.2250738585072014e-308", "offset= 0.5 "};
    for (const char* v : values) {
        const Outcome r =
            run({test::renderBundle(), "--size", "8x8", "--frames", "0", "--out", temp / "o", "--set", v});
        EXPECT_EQ(r.status, 0) << v << ": " << r.err;
    }
}

TEST(CommandLine, DescribePrintsIdentityClipsAndThePanelTree)
{
    const Outcome r = run({"--describe", test::paramsPath()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& o = r.out;
    // Each entry has to appear as a complete line, so changing the wording, the indentation or the
    // fixture's parameters means changing this list as well.
    for (const char* line : {
             "Plug-in com.kinova.test.Params, version 1.2",
             "  Labels: \"Params Fixture\"",
             "  Contexts: Filter, General",
             "  Overlay: draw suite (V2)",
             "Clips (Filter):",
             "  Source \"Source\": components RGBA; temporal access no; tiles yes; optional no",
             "Panel (Filter): 21 parameters, 2 groups, 1 page",
             "  Page Main \"Main\", 21 children",
             "  Group grp \"Group\", closed; flags: secret=no enabled=yes",
             "    Group inner \"Inner\", open; flags: secret=no enabled=yes",
             "      Integer deep \"Deep\"",
             "  Double dbl \"Double\"",
             "      default 0.5; range 0 to 1; display range 0 to 1; increment 0.01; digits 3",
             "      hint \"A double\"",
             "      flags: secret=no animating=yes persistent=yes enabled=yes evaluate-on-change=yes",
             "      default 1 \"Beta\"; options 0 \"Alpha\", 1 \"Beta\", 2 \"Gamma\"",
             "      flags: secret=no animating=no persistent=no enabled=yes evaluate-on-change=no",
             "      flags: secret=yes animating=no persistent=yes enabled=yes evaluate-on-change=yes",
             "      default \"\"; mode Label",
             "Context General: the same clips and panel as Filter",
         })
        EXPECT_TRUE(hasLine(o, line)) << "missing: " << line << "\n" << o;
    // Declaration order, with a group's members right under it.
    EXPECT_LT(o.find("Group grp"), o.find("Double source"));
    EXPECT_LT(o.find("Double mirror"), o.find("PushButton setKeys"));
    // The search text ends in a blank and a quote, so it finds the parameter named exactly "int"
    // and not one whose name merely begins that way.
    EXPECT_LT(o.find("PushButton setKeys"), o.find("Integer int \""));
}

TEST(CommandLine, RendersFramesAContactSheetAndATimingLine)
{
    TempFolder temp("cli-render");
    // Both offset keys hold 0, so the option is exercised without changing which source frame is
    // fetched. Neither --exr nor --png is given, and with a folder as output that means both files
    // for a frame.
    const Outcome r =
        run({test::renderBundle(), "--size", "64x36", "--frames", "3-5", "--out", temp / "frames", "--set",
             "mode=Invert", "--key", "offset@3=0", "--key", "offset@5=0", "--contact", temp / "sheet/contact.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    // Three frame lines, one line for the sheet and the summary. The index 2 used below is
    // therefore frame 5, the last one.
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_EQ(out[0].rfind("frame 3 (1/3) ", 0), 0u);
    EXPECT_NE(out[2].find("-> " + (temp / "frames/frame_0005.exr") + " " + (temp / "frames/frame_0005.png")),
              std::string::npos);
    // Three frames need a 2 x 2 grid, which leaves one cell without a frame.
    EXPECT_EQ(out[3], "contact sheet " + (temp / "sheet/contact.png") + " (2 x 2)");
    EXPECT_EQ(out[4].rfind("rendered 3 frames in ", 0), 0u);
    EXPECT_NE(out[4].find(" ms per frame)"), std::string::npos);
    // The frames are the built-in logo, inverted by the plug-in.
    const ImageBuffer logo = builtinLogo(64, 36), frame = readImageFile(temp / "frames/frame_0004.exr");
    ASSERT_EQ(frame.pixels.size(), logo.pixels.size());
    for (std::size_t i = 0; i < logo.pixels.size(); i += 4) {
        // Inverting gives alpha minus colour, not 1 minus colour, which keeps a premultiplied
        // pixel within its alpha: red 0.2 at alpha 0.5 becomes 0.3. The loop steps by 4 floats, so
        // it compares the red and the alpha of each pixel.
        ASSERT_FLOAT_EQ(frame.pixels[i], logo.pixels[i + 3] - logo.pixels[i]) << i;
        ASSERT_FLOAT_EQ(frame.pixels[i + 3], logo.pixels[i + 3]) << i;
    }
    EXPECT_EQ(readImageFile(temp / "frames/frame_0003.png").width(), 64);
    const ImageBuffer sheet = readImageFile(temp / "sheet/contact.png");
    // Two columns of 64 make 128, and the sheet has to be wider than that, so it holds more than
    // the bare frames side by side.
    EXPECT_GT(sheet.width(), 2 * 64);
    // --exr alone writes no previews.
    ASSERT_EQ(run({test::renderBundle(), "--size", "16x16", "--frames", "0", "--out", temp / "exr", "--exr"}).status,
              0);
    EXPECT_TRUE(std::filesystem::exists(temp / "exr/frame_0000.exr"));
    EXPECT_FALSE(std::filesystem::exists(temp / "exr/frame_0000.png"));
}

TEST(CommandLine, ASequenceInputReadsTheFileOfEverySourceFrameFetched)
{
    TempFolder temp("cli-sequence");
    std::filesystem::create_directories(temp / "50%");  // a folder's '%' is its own
    // Five files serve four rendered frames, because frame 3 with an offset of 1 reads file 4.
    for (int f = 0; f <= 4; ++f) {
        char name[32];
        // The doubled percent is snprintf's escape for one '%', so the folder is "50%". In the
        // --input argument further down the '%' stands single, since there the pattern syntax
        // applies to the file name alone.
        std::snprintf(name, sizeof name, "50%%/card.%04d.png", f);
        writePng(temp / name, frameCard(f));
    }
    // The fixture fetches its source one frame ahead: frame f shows file f + 1.
    const Outcome r = run({test::renderBundle(), "--size", "16x8", "--frames", "0-3", "--set", "offset=1", "--input",
                           temp / "50%/card.%04d.png", "--out", temp / "o", "--exr"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int f = 0; f <= 3; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "o/frame_%04d.exr", f);
        const ImageBuffer frame = readImageFile(temp / name);
        ASSERT_EQ(frame.pixels.size(), 16u * 8 * 4);
        // One step of an 8-bit PNG is the tolerance, as 0.1 is 25.5 of 255 and cannot be stored
        // exactly. Neighbouring cards differ by 0.1, far more than that, so a wrong file cannot
        // pass.
        EXPECT_NEAR(frame.pixels[0], (f + 1) / 10.0, 1.0 / 255) << f;
        // The buffer holds 16 * 8 * 4 = 512 floats, so index 508 is the red of the last pixel.
        // With the first pixel it shows that both ends of the picture come from the same card.
        EXPECT_NEAR(frame.pixels[frame.pixels.size() - 4], (f + 1) / 10.0, 1.0 / 255) << f;
    }
    // A frame missing from the sequence stops the render with its name, not a blank frame.
    std::filesystem::remove(temp / "50%/card.0003.png");
    // With card 3 gone, frame 2 is the one that fails. Frames 0 and 1 read cards 1 and 2 and are
    // still written.
    const Outcome missing = run({test::renderBundle(), "--size", "16x8", "--frames", "0-3", "--set", "offset=1",
                                 "--input", temp / "50%/card.%04d.png", "--out", temp / "m", "--exr"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(lines(missing.err),
              std::vector<std::string>{"movara-render: error: the input sequence " + (temp / "50%/card.%04d.png") +
                                       " has no frame 3: " + (temp / "50%/card.0003.png") + " is missing"});
    EXPECT_TRUE(std::filesystem::exists(temp / "m/frame_0001.exr"));
    EXPECT_FALSE(std::filesystem::exists(temp / "m/frame_0002.exr"));
    // Frames rendered at once stop the same way: the frames before the failing one are written,
    // none after it, and the error is the failing frame's, whichever finished first.
    for (const char* jobs : {"2", "3", "8"}) {
        const std::string folder = temp / (std::string("jobs") + jobs);
        // Eight jobs are more than the four frames, so here all of them may be under way when
        // frame 2 fails. Frame 3 could render, as its card 4 exists, but its file must not appear.
        const Outcome r = run({test::renderBundle(), "--size", "16x8", "--frames", "0-3", "--set", "offset=1",
                               "--input", temp / "50%/card.%04d.png", "--out", folder, "--exr", "--jobs", jobs});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), lines(missing.err)) << jobs;
        // The folder's whole content is compared, which also rules out temporary files and frame
        // 3.
        EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"frame_0000.exr", "frame_0001.exr"})) << jobs;
    }
}

TEST(CommandLine, FramesGoToTheNamePatternGiven)
{
    TempFolder temp("cli-pattern");
    struct Case {
        std::string out;
        std::vector<std::string> files;
    };
    // The frames are -1, 0 and 1. The width counts the sign, as in printf, so %04d turns -1 into
    // "-001" and %03d into "-01". The names are listed in byte order, where '-' comes before the
    // digits.
    const Case cases[] = {
        {temp / "a/shot.%04d.exr", {"shot.-001.exr", "shot.0000.exr", "shot.0001.exr"}},
        {temp / "b/v2_%d.png", {"v2_-1.png", "v2_0.png", "v2_1.png"}},
        {temp / "c/100%%_%03d.exr", {"100%_-01.exr", "100%_000.exr", "100%_001.exr"}},
        {temp / "50%/f%d.exr", {"f-1.exr", "f0.exr", "f1.exr"}},  // the folder's % is its own
        {temp / "d",
         {"frame_-001.exr", "frame_-001.png", "frame_0000.exr", "frame_0000.png", "frame_0001.exr", "frame_0001.png"}},
        // A run of N '#' numbers the frames on N digits, as %0Nd.
        {temp / "e/shot.####.exr", {"shot.-001.exr", "shot.0000.exr", "shot.0001.exr"}},
        {temp / "f/v#.png", {"v-1.png", "v0.png", "v1.png"}},
        {temp / "g/100%%_###.exr", {"100%_-01.exr", "100%_000.exr", "100%_001.exr"}},
    };
    for (const Case& c : cases) {
        // "-1-1" reads as first frame -1 and last frame 1: the leading '-' is a sign and the
        // second one separates the two numbers.
        const Outcome r = run({test::renderBundle(), "--size", "8x8", "--frames", "-1-1", "--out", c.out});
        ASSERT_EQ(r.status, 0) << c.out << ": " << r.err;
        // If the last part of the path has a '%' or '#', it is a file pattern and the files are in
        // its parent; otherwise the path itself is the folder. Looking at the last part alone
        // keeps "50%" from counting as a pattern.
        const std::string folder =
            std::filesystem::path(c.out).filename().string().find_first_of("%#") == std::string::npos
                ? c.out
                : std::filesystem::path(c.out).parent_path().string();
        EXPECT_EQ(folderNames(folder), c.files) << c.out;
    }
}

TEST(CommandLine, ASingleFrameGoesToTheOneFileNamed)
{
    TempFolder temp("cli-single");
    // Both runs write to the same folder and the extension picks the format, so the final list
    // shows that neither run added a file of the other kind or a frame number.
    for (const char* name : {"still.exr", "still.png"}) {
        const Outcome r =
            run({test::renderBundle(), "--size", "8x8", "--frames", "5", "--out", temp / "a" + "/" + name});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(folderNames(temp / "a"), (std::vector<std::string>{"still.exr", "still.png"}));
}

TEST(CommandLine, AStripSheetIsOneRowOfFramesSpreadOverTheRender)
{
    TempFolder temp("cli-strip");
    const Outcome r = run({test::renderBundle(), "--size", "16x8", "--frames", "0-9", "--out", temp / "o", "--png",
                           "--contact", temp / "strip.png", "--strip", "4"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "contact sheet " + (temp / "strip.png") + " (4 x 1)")) << r.out;
    // Asks for the chosen frames directly, without a render. The fields not set here keep the
    // defaults of Options.
    const auto row = [](int first, int last, int strip) {
        cli::Options o;
        o.firstFrame = first;
        o.lastFrame = last;
        o.strip = strip;
        return cli::stripFrames(o);
    };
    EXPECT_EQ(row(0, 9, 4), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(row(0, 35, 8), (std::vector<int>{0, 5, 10, 15, 20, 25, 30, 35}));
    EXPECT_EQ(row(5, 6, 4), (std::vector<int>{5, 6}));  // no more slots than frames
    // One slot has no gap at all, so spreading by slots - 1 would divide by zero if this case were
    // not handled.
    EXPECT_EQ(row(7, 7, 1), (std::vector<int>{7}));
    EXPECT_EQ(run({test::renderBundle(), "--strip", "4"}).status, 2);  // a strip of no sheet
}

TEST(CommandLine, HalfFloatEXRFramesHoldTheRenderRoundedToHalf)
{
    TempFolder temp("cli-half");
    // Reference render in full float with the default compression. The half file is checked
    // against it afterwards.
    ASSERT_EQ(run({test::renderBundle(), "--size", "16x8", "--frames", "2", "--out", temp / "full.exr"}).status, 0);
    const Outcome r = run({test::renderBundle(), "--size", "16x8", "--frames", "2", "--out", temp / "half.exr",
                           "--half", "--exr-compression", "piz"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The compression and the channels' type, as the file's header says them.
    const auto stored = [](const std::string& path, exr_compression_t& compression,
                           std::vector<exr_pixel_type_t>& types) {
        // The results come back through reference parameters because ASSERT_EQ leaves its function
        // with a plain return, so the lambda has to return void. A failed assertion ends the
        // lambda but not the test around it.
        exr_context_t file = nullptr;
        exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
        ASSERT_EQ(exr_start_read(&file, path.c_str(), &init), EXR_ERR_SUCCESS) << path;
        EXPECT_EQ(exr_get_compression(file, 0, &compression), EXR_ERR_SUCCESS);
        const exr_attr_chlist_t* channels = nullptr;
        EXPECT_EQ(exr_get_channels(file, 0, &channels), EXR_ERR_SUCCESS);
        // A failed EXPECT above does not stop the lambda, so channels may still be null here and
        // is tested in the loop's condition.
        for (int c = 0; channels && c < channels->num_channels; ++c) types.push_back(channels->entries[c].pixel_type);
        // Closes the file and frees the context; the channel list belongs to the context and must
        // not be used after this.
        exr_finish(&file);
    };
    exr_compression_t compression = EXR_COMPRESSION_NONE;
    std::vector<exr_pixel_type_t> types;
    stored(temp / "half.exr", compression, types);
    EXPECT_EQ(compression, EXR_COMPRESSION_PIZ);
    EXPECT_EQ(types, std::vector<exr_pixel_type_t>(4, EXR_PIXEL_HALF));
    // The lambda appends to types, so without this the second file's four channels would follow
    // the first file's and the comparison would see eight.
    types.clear();
    stored(temp / "full.exr", compression, types);
    EXPECT_EQ(compression, EXR_COMPRESSION_RLE);  // the default
    EXPECT_EQ(types, std::vector<exr_pixel_type_t>(4, EXR_PIXEL_FLOAT));
    // The values are compared exactly, which works because PIZ and RLE are both lossless: rounding
    // to half is then the one difference between the two files.
    const ImageBuffer full = readImageFile(temp / "full.exr"), half = readImageFile(temp / "half.exr");
    ASSERT_EQ(full.pixels.size(), half.pixels.size());
    for (std::size_t i = 0; i < full.pixels.size(); ++i)
        ASSERT_EQ(half.pixels[i], imath_half_to_float(imath_float_to_half(full.pixels[i]))) << i;
}

TEST(CommandLine, WithoutASizeTheProjectTakesTheInputPicturesSize)
{
    TempFolder temp("cli-input-size");
    writePng(temp / "plate.png", ImageBuffer(OfxRectI{0, 0, 24, 10}, 0.5f, 0.5f, 0.5f, 1));
    std::filesystem::create_directories(temp / "seq");
    // The sequence has no file but number 3, so its size can be found only through the frame being
    // rendered.
    writePng(temp / "seq/plate.0003.png", ImageBuffer(OfxRectI{0, 0, 12, 6}, 0.5f, 0.5f, 0.5f, 1));
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    // In order: a picture's size, the size of a sequence's frame, an explicit --size that wins
    // over the picture, and the default with no input at all.
    const Case cases[] = {
        {{"--input", temp / "plate.png"}, 24, 10},
        {{"--input", temp / "seq/plate.####.png", "--frames", "3"}, 12, 6},  // the first frame's file
        {{"--input", temp / "plate.png", "--size", "16X8"}, 16, 8},          // X as well as x
        {{}, 1920, 1080},                                                    // the built-in logo
    };
    for (const Case& c : cases) {
        // The output is one file that each case overwrites, so it has to be read back before the
        // next case runs. The second case gives --frames a second time with the same value.
        std::vector<std::string> args = {test::renderBundle(), "--frames", "3", "--out", temp / "o.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const ImageBuffer frame = readImageFile(temp / "o.png");
        EXPECT_EQ(frame.width(), c.width) << ::testing::PrintToString(c.args);
        EXPECT_EQ(frame.height(), c.height) << ::testing::PrintToString(c.args);
    }
}

TEST(CommandLine, TheDefaultClipIsThreeSecondsAndABareRunWritesPngPreviewsIntoOut)
{
    TempFolder temp("cli-defaults");
    const auto before = std::filesystem::current_path();
    // The first run gets no --out and writes to "out" below the current folder, and the second
    // names the relative folder "hd". Both therefore land in the temporary folder.
    std::filesystem::current_path(temp.path());
    const Outcome r = run({test::renderBundle(), "--size", "8x8", "--fps", "10"});
    const Outcome hd = run({test::renderBundle(), "--size", "8x8", "--fps", "59.94", "--out", "hd", "--exr"});
    // Restored ahead of the assertions: a failed ASSERT leaves the test at once, and later tests
    // would otherwise run inside a folder that may be gone.
    std::filesystem::current_path(before);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto names = folderNames(temp / "out");
    ASSERT_EQ(names.size(), 30u);  // 3 s at 10 fps
    EXPECT_EQ(names.front(), "frame_0000.png");
    EXPECT_EQ(names.back(), "frame_0029.png");
    EXPECT_TRUE(
        hasLine(r.out, "frames in out/ as PNG previews (--out DIR for another folder, --exr for float OpenEXR)"))
        << r.out;
    ASSERT_EQ(hd.status, 0) << hd.err;
    EXPECT_EQ(folderNames(temp / "hd").size(), 180u);  // 3 s at 59.94 fps, 179.82 frames
    // The hint about choosing another folder is for runs that did not choose one, and this one
    // gave --out.
    EXPECT_EQ(hd.out.find("--out DIR for another folder"), std::string::npos);
}

TEST(CommandLine, WithoutOutputEveryFrameRendersAndIsReportedAndNoFileIsWritten)
{
    TempFolder temp("cli-no-output");
    const auto before = std::filesystem::current_path();
    // A default "out" folder written by mistake would appear in the temporary folder, where the
    // check at the end would see it.
    std::filesystem::current_path(temp.path());
    const Outcome r = run({test::renderBundle(), "--size", "8x8", "--frames", "0-3", "--no-output"});
    // A render the plug-in fails (it renders no byte images) fails the run: frames are rendered, not skipped.
    const Outcome failing =
        run({test::renderBundle(), "--size", "8x8", "--frames", "0-3", "--no-output", "--depth", "byte"});
    std::filesystem::current_path(before);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    // Four frame lines and the summary, with no line about files.
    ASSERT_EQ(out.size(), 5u) << r.out;
    for (int f = 0; f < 4; ++f) {
        const std::string start = "frame " + std::to_string(f) + " (" + std::to_string(f + 1) + "/4) ";
        EXPECT_EQ(out[f].rfind(start, 0), 0u) << out[f];
        EXPECT_EQ(out[f].find("->"), std::string::npos) << out[f];
        // The line stops after its time. Where files are written, an arrow and their names follow,
        // as in the contact sheet test above.
        EXPECT_EQ(out[f].substr(out[f].size() - 3), " ms") << out[f];
    }
    EXPECT_EQ(out[4].rfind("rendered 4 frames in ", 0), 0u);
    // Nothing on disk, not even the default folder of a bare run.
    EXPECT_TRUE(folderNames(temp.path()).empty());
    // With no files to inspect, this failure is the proof that the plug-in's render is really
    // called under --no-output.
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.err.find("render of frame 0 failed"), std::string::npos) << failing.err;
}

TEST(CommandLine, VersionsOfTheHostAndOfTheBundlesPlugins)
{
    const Outcome host = run({"--version"});
    EXPECT_EQ(host.status, 0) << host.err;
    EXPECT_EQ(lines(host.out), std::vector<std::string>{"movara-render 2.0"});
    // The bundle is optional with --version. When given, its plug-in is listed on a line after the
    // host's own.
    const Outcome both = run({"--version", test::renderBundle()});
    EXPECT_EQ(both.status, 0) << both.err;
    // The fixture's identifier and version, as its source declares them.
    EXPECT_EQ(lines(both.out), (std::vector<std::string>{"movara-render 2.0", "com.kinova.test.Render 1.0"}));
}

TEST(CommandLine, AParamsFileActsAsItsLinesOnTheCommandLine)
{
    TempFolder temp("cli-params");
    {
        // The inner block closes the stream, and so flushes the text, before the renderer opens
        // the file.
        std::ofstream f(temp / "shot.params");
        // The lines vary the accepted forms on purpose: a comment line, an empty line, a quoted
        // value with a comment behind it, blanks around an option, and both "--key VALUE" and
        // "--key=VALUE".
        f << "# the look of the shot\n"
             "\n"
             "--set mode=\"Invert\"   # quoted as on a shell line, and a comment\n"
             "   --key offset@0=0   \n"
             "--key=offset@2=0\n"
             "--frames 0-2\n";
    }
    const Outcome fromFile = run(
        {test::renderBundle(), "--size", "16x8", "--params", temp / "shot.params", "--out", temp / "file", "--exr"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    // The same options written directly. Equal pixels in both outputs show that the file was read
    // as meant.
    const Outcome inline_ = run({test::renderBundle(), "--size", "16x8", "--set", "mode=Invert", "--key", "offset@0=0",
                                 "--key", "offset@2=0", "--frames", "0-2", "--out", temp / "line", "--exr"});
    ASSERT_EQ(inline_.status, 0) << inline_.err;
    for (const char* name : {"frame_0000.exr", "frame_0002.exr"})
        EXPECT_EQ(readImageFile(temp / "file" + std::string("/") + name).pixels,
                  readImageFile(temp / "line" + std::string("/") + name).pixels)
            << name;
    // Without this the comparison above would also pass if both runs had ignored mode=Invert and
    // copied the logo.
    EXPECT_NE(readImageFile(temp / "file/frame_0001.exr").pixels, builtinLogo(16, 8).pixels);  // inverted

    // Errors name the file and the line, whether found reading it or applying it.
    struct Case {
        std::string text;
        int status;
        std::string message;
    };
    // One path serves all cases; opening it for output empties it, so nothing of the previous case
    // remains.
    const std::string file = temp / "bad.params";
    const Case cases[] = {
        {"# fine\n--set mode=Copy\n--bogus 3\n", 2, file + ":3: unknown option --bogus (see --help)"},
        {"--set ofset=1\n", 1, file + ":1: unknown parameter 'ofset' (did you mean 'offset'?)"},
        {"--set mode=Copy\n\n--set mode=Sideways\n", 1, file + ":3: bad value 'Sideways' for parameter 'mode'"},
        {"--key offset@nan=1\n", 2, file + ":1: bad --key 'offset@nan=1'"},
        {"--exr now\n", 2, file + ":1: --exr takes no value"},
        {"--set\n", 2, file + ":1: --set needs a value"},
        {"set mode=Copy\n", 2, file + ":1: expected an option such as --set NAME=VALUE, not 'set'"},
        {"--params other.params\n", 2, file + ":1: --params cannot be used inside a --params file"},
        // Quotes keep what they hold, a '#' and blanks included; a '#' inside a word is no comment.
        {"--set mode=\"In # vert\" # why\n", 1, file + ":1: bad value 'In # vert' for parameter 'mode'"},
        {"--set 'mode=  A\\\"B'\n", 1, file + ":1: bad value '  A\\\"B' for parameter 'mode'"},
        {"--set mode=\"A\\\"B\"\n", 1, file + ":1: bad value 'A\"B' for parameter 'mode'"},
        {"--set mode=Sharp#1\n", 1, file + ":1: bad value 'Sharp#1' for parameter 'mode'"},
        {"--set mode=\"Invert\n", 2, file + ":1: a quote (\") is not closed"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream(file) << c.text;
        }
        const Outcome r =
            run({test::renderBundle(), "--size", "8x8", "--frames", "0", "--params", file, "--out", temp / "bad"});
        // The status is the one the same mistake has on the command line itself: 2 for a malformed
        // option, 1 for a name or value the plug-in does not take.
        EXPECT_EQ(r.status, c.status) << c.text << r.err;
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("movara-render: error: " + c.message), std::string::npos) << r.err;
    }
    const Outcome missing = run({test::renderBundle(), "--params", temp / "none.params"});
    // An unreadable params file counts as a usage error, unlike an unreadable input picture, which
    // gives 1.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the --params file " + (temp / "none.params")), std::string::npos);
}

TEST(CommandLine, OnATerminalProgressIsOneLineRewrittenInPlace)
{
    TempFolder temp("cli-progress");
    // The last argument tells the command line that it prints to a terminal; otherwise run()
    // passes false and the plain lines appear.
    const Outcome r =
        run({test::renderBundle(), "--size", "8x8", "--frames", "5-8", "--out", temp / "o", "--exr"}, true);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    // lines() splits at newlines and not at carriage returns, so all the updates of the progress
    // line end up together in out[0].
    ASSERT_EQ(out.size(), 2u) << r.out;  // the progress line, then the summary
    EXPECT_EQ(out[1].rfind("rendered 4 frames in ", 0), 0u) << out[1];
    // Four updates of the same line, the last one complete.
    EXPECT_EQ(std::count(out[0].begin(), out[0].end(), '\r'), 4) << out[0];
    // The text after the last carriage return is what stays visible on a terminal.
    const std::string last = out[0].substr(out[0].rfind('\r') + 1);
    // "4/4" counts the frames done, and the 8 in brackets is the frame's own number in the range
    // 5-8.
    EXPECT_EQ(last.rfind("frame 4/4 (8)  ", 0), 0u) << last;
    EXPECT_NE(last.find(" frames/s  0:00 left"), std::string::npos) << last;
    // The line per frame of ordinary output must not be mixed in with the rewritten one.
    EXPECT_EQ(r.out.find("frame 5 (1/4)"), std::string::npos);
}

TEST(Progress, TimesLeftReadAsAClock)
{
    // Seconds are rounded before they are split, so 59.6 becomes 60 and reads 1:00, not 0:60,
    // while 3599.4 stays at 59:59. An hours field appears from 3600 on: 3723 is 1 h, 2 min and 3
    // s. Negative and non-finite values read 0:00, so an estimate that cannot be made still prints
    // as a clock.
    const std::pair<double, const char*> cases[] = {{0, "0:00"},    {7.4, "0:07"},     {59.6, "1:00"},
                                                    {750, "12:30"}, {3599.4, "59:59"}, {3723, "1:02:03"},
                                                    {-5, "0:00"},   {NAN, "0:00"},     {INFINITY, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(cli::clockText(seconds), text) << seconds;
}

TEST(FrameWriter, FilesAreWrittenOnHalfTheCpusWhileTheFramesHeldStayUnderHalfAGibibyte)
{
    struct Case {
        int width, height;
        unsigned cpus, threads;
    };
    // A float RGBA frame is 16 bytes a pixel: 33 MB at 1920 x 1080, 133 MB at 3840 x 2160, 531 MB at 7680 x 4320.
    const Case cases[] = {
        {1920, 1080, 15, 7}, {3840, 2160, 15, 4}, {7680, 4320, 15, 1}, {1920, 1080, 64, 8},
        {1920, 1080, 2, 1},  {1920, 1080, 1, 1},  {64, 36, 15, 7},     {16384, 16384, 15, 1},
    };
    // The count is the smallest of three limits, but at least 1. With 15 CPUs half is 7; at 3840 x
    // 2160 four frames of 133 MB fit into 537 MB, hence 4; with 64 CPUs a cap of 8 applies, though
    // 16 HD frames would fit. One CPU, or a 4 GiB frame, would give 0 and is raised to 1. Starting
    // the product with 16ull keeps it in 64 bits, as 16 * 16384 * 16384 is 2^32.
    for (const Case& c : cases)
        EXPECT_EQ(cli::writerThreads(16ull * c.width * c.height, c.cpus), c.threads)
            << c.width << " x " << c.height << " on " << c.cpus;
}

// Runs the program with the files it writes limited to a few bytes, as on a full disk.
int runWithFileSizeLimit(std::vector<std::string> args, rlim_t bytes)
{
    test::ProcessLimits limits;
    limits.fileSize = bytes;
    // A file size limit applies to a whole process, so it is set on a separate one; in the test
    // process it would hit the test's own files too.
    const test::Process p = test::finishRenderer(test::startRenderer(std::move(args), "", "", limits), "");
    // Death by a signal is mapped to 128 plus its number, as shells do. Going over the limit
    // raises SIGXFSZ, which ends a process that does not handle it, and that would show as a
    // number above 128 instead of the expected 1.
    return p.exited ? p.code : 128 + p.code;
}

TEST(CommandLine, AFullDiskLeavesNoFileUnderAFinalName)
{
    TempFolder temp("cli-full");
    struct Case {
        std::vector<std::string> args;
        rlim_t limit;
    };
    // The limits are in bytes and apply to each file, not to the total, which is why forty small
    // previews can pass where the one large sheet fails.
    const Case cases[] = {
        {{"--exr", "--out", temp / "exr"}, 2000},
        {{"--png", "--out", temp / "png"}, 2000},
        // The frames (under 3 KB each) fit; the sheet of all of them (about 40 KB) does not.
        {{"--png", "--out", temp / "sheet", "--contact", temp / "sheet/contact.png"}, 10000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{test::renderBundle(), "--size", "96x54", "--frames", "0-39"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(runWithFileSizeLimit(args, c.limit), 1);
        // The output folder is the last argument in the first two cases. In the third "--contact"
        // and its file come after it, so it is the third from the end.
        const std::string folder = args[args.size() - (c.args.back().find("contact") != std::string::npos ? 3 : 1)];
        for (const auto& name : folderNames(folder)) {
            // A leading dot marks a file still being written, so finding one means the failed
            // write was not cleaned up.
            EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
            // The sheet goes into the same folder as the frames in the third case, and a failed
            // sheet must not appear under its final name.
            EXPECT_NE(name, "contact.png");
            // Every file left is whole.
            EXPECT_NO_THROW(readImageFile(folder + "/" + name)) << name;
        }
    }
}

TEST(CommandLine, NamedInputsConnectOptionalClipsAndTheDepthGoesThroughClipPreferences)
{
    TempFolder temp("cli-inputs");
    const int w = 12, h = 8;
    // Opaque 8-bit pictures: each byte reaches the plug-in unchanged at the byte depth.
    auto byteAt = [](int seed, int x, int y, int c) { return c == 3 ? 255 : (x * 19 + y * 7 + c * 50 + seed) % 256; };
    // The colour bytes depend on column, row, channel and seed, so a flipped row, swapped channels
    // or exchanged inputs would show. At x 3, y 5, channel 0 the two pictures hold 57 + 35 = 92
    // and 93. Alpha is 255 throughout, so premultiplying would leave the colours as they are.
    for (int seed : {0, 1}) {
        std::vector<unsigned char> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) rgba.push_back(static_cast<unsigned char>(byteAt(seed, x, y, c)));
        writePngRgba8(temp / ("in" + std::to_string(seed) + ".png"), w, h, rgba);
    }
    // An --input without a clip name feeds the Source, and "Layer=" names the optional clip.
    const Outcome r =
        run({MIX_BUNDLE, "--size", "12x8", "--frames", "0", "--exr", "--out", temp / "mix", "--input", temp / "in0.png",
             "--input", "Layer=" + (temp / "in1.png"), "--depth", "byte", "--set", "mix=0.25"});
    ASSERT_EQ(r.status, 0) << r.err;
    const ImageBuffer mixed = readImageFile(temp / "mix/frame_0000.exr");
    ASSERT_EQ(mixed.width(), w);
    ASSERT_EQ(mixed.height(), h);
    // PNG rows run from the top, the host's from the bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // Host row 0 is the bottom one and so matches PNG row 7; h - 1 - y converts
                // between them.
                const float a = float(byteAt(0, x, h - 1 - y, c)) / 255.0f,
                            b = float(byteAt(1, x, h - 1 - y, c)) / 255.0f;
                // The comparison is exact, so the expected value has to be computed in float and
                // in this form. For bytes 92 and 93 it is about 92.25 / 255, which no byte can
                // hold: the inputs are bytes, but the result is not rounded to one.
                ASSERT_EQ(mixed.at(x, y)[c], a + (b - a) * 0.25f) << x << "," << y << " channel " << c;
            }
    // Without the Layer the optional clip stays unconnected and the Source passes through.
    ASSERT_EQ(run({MIX_BUNDLE, "--size", "12x8", "--frames", "0", "--exr", "--out", temp / "plain", "--input",
                   temp / "in0.png", "--depth", "byte"})
                  .status,
              0);
    const ImageBuffer plain = readImageFile(temp / "plain/frame_0000.exr");
    // Host row 2 is PNG row 5, so the byte is 3 * 19 + 5 * 7 = 92, the Source's value with nothing
    // mixed in.
    EXPECT_EQ(plain.at(3, 2)[0], float(byteAt(0, 3, h - 1 - 2, 0)) / 255.0f);
    // A depth the plug-in does not take is refused before any frame.
    const Outcome refused =
        run({SPOTLIGHT_BUNDLE, "--size", "12x8", "--frames", "0", "--out", temp / "s", "--depth", "short"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("clip preferences refused: clip 'Source' would get short images"), std::string::npos)
        << refused.err;
    // No frame line was printed, so the refusal came before the first frame was reported.
    EXPECT_EQ(refused.out, "");
}

TEST(CommandLine, TheProgramExitsWithItsStatusAndNeverASignal)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // The cases cover a missing bundle, a plug-in that throws, an option without its value and a
    // success. The throwing one matters most: an exception that escaped would abort the program
    // with a signal instead of giving 1.
    const Case cases[] = {{{"--describe", "/nope.ofx.bundle"}, 1},
                          {{"--describe", test::misfit("throws")}, 1},
                          {{"--frames"}, 2},
                          {{"--describe", test::renderBundle()}, 0}};
    for (const Case& c : cases) {
        // The first argument is the program's own path, which is what argv[0] holds by convention.
        std::vector<std::string> args{MOVARA_RENDER};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not grow or change until the spawn is
        // done. The null pointer added next marks the end of the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output and error go to /dev/null, which keeps its text out of the
        // test log; the status alone is checked here.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // posix_spawn returns an error number directly and does not rely on errno, so 0 is the
        // success value.
        ASSERT_EQ(posix_spawn(&pid, MOVARA_RENDER, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // Waits for this child and collects it, so no zombie process stays behind.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning only after a normal exit, so this test comes first; it fails
        // if a signal ended the program.
        ASSERT_TRUE(WIFEXITED(status)) << c.args.back();
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args.back();
    }
}

}  // namespace
}  // namespace kinova::host
