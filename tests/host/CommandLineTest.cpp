// movara-render: what it prints, what it writes, and its clear refusals with their exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "HostTestSupport.h"
#include "host/cli/CommandLine.h"
#include "host/images/BuiltinLogo.h"
#include "host/images/ImageFiles.h"

extern char** environ;

namespace kinova::host {
namespace {

using test::TempFolder;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

bool hasLine(const std::string& text, const std::string& line) {
    for (const auto& l : lines(text))
        if (l == line) return true;
    return false;
}

TEST(CommandLine, RefusalsAreOneClearLineAndANonZeroStatus) {
    TempFolder temp("cli-errors");
    { std::ofstream(temp / "notes.txt") << "hello"; }
    std::filesystem::create_directories(temp / "blocked/frame_0001.exr");  // a folder where a frame file goes
    const std::string bundle = test::renderBundle();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{}, 2, "no plug-in bundle given (see --help)"},
        {{"--describe", "/nope.ofx.bundle"}, 1, "plug-in bundle not found: /nope.ofx.bundle"},
        {{temp / "notes.txt"}, 1, "not a loadable plug-in binary: " + (temp / "notes.txt")},
        {{bundle, "--bogus"}, 2, "unknown option --bogus (see --help)"},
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
        {{bundle, "--out", temp / "o", "--key", "leak@2=maybe"}, 1, "expected on, off, true, false, yes, no, 1 or 0"},
        {{bundle, "--out", temp / "o", "--input", temp / "missing.png"}, 1, "cannot read image"},
        {{bundle, "--size", "8x8", "--frames", "0-5", "--out", temp / "blocked"},
         1,
         "cannot write EXR " + (temp / "blocked/frame_0001.exr")},
        {{bundle, "--size", "8x8", "--out", temp / "notes.txt"},
         1,
         "cannot create the output folder " + (temp / "notes.txt")},
        {{bundle, "--out", temp / "o", "--size", "8x8", "--depth", "byte"},
         1,
         "clip preferences refused: clip 'Source' would get byte images, a depth the plug-in does not support (it "
         "supports float)"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto errLines = lines(r.err);
        ASSERT_EQ(errLines.size(), 1u) << r.err;
        EXPECT_EQ(errLines[0].rfind("movara-render: error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CommandLine, DescribePrintsIdentityClipsAndThePanelTree) {
    const Outcome r = run({"--describe", test::paramsPath()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& o = r.out;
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
             "      flags: secret=yes animating=yes persistent=yes enabled=yes evaluate-on-change=yes",
             "      default \"\"; mode Label",
             "Context General: the same clips and panel as Filter",
         })
        EXPECT_TRUE(hasLine(o, line)) << "missing: " << line << "\n" << o;
    // Declaration order, with a group's members right under it.
    EXPECT_LT(o.find("Group grp"), o.find("Double source"));
    EXPECT_LT(o.find("Double mirror"), o.find("PushButton setKeys"));
    EXPECT_LT(o.find("PushButton setKeys"), o.find("Integer int \""));
}

TEST(CommandLine, RendersFramesAContactSheetAndATimingLine) {
    TempFolder temp("cli-render");
    const Outcome r =
        run({test::renderBundle(), "--size", "64x36", "--frames", "3-5", "--out", temp / "frames", "--set",
             "mode=Invert", "--key", "offset@3=0", "--key", "offset@5=0", "--contact", temp / "sheet/contact.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 5u) << r.out;
    EXPECT_EQ(out[0].rfind("frame 3 (1/3) ", 0), 0u);
    EXPECT_NE(out[2].find("-> " + (temp / "frames/frame_0005.exr") + " " + (temp / "frames/frame_0005.png")),
              std::string::npos);
    EXPECT_EQ(out[3], "contact sheet " + (temp / "sheet/contact.png") + " (2 x 2)");
    EXPECT_EQ(out[4].rfind("rendered 3 frames in ", 0), 0u);
    EXPECT_NE(out[4].find(" ms per frame)"), std::string::npos);
    // The frames are the built-in logo, inverted by the plug-in.
    const ImageBuffer logo = builtinLogo(64, 36), frame = readImageFile(temp / "frames/frame_0004.exr");
    ASSERT_EQ(frame.pixels.size(), logo.pixels.size());
    for (std::size_t i = 0; i < logo.pixels.size(); i += 4) {
        ASSERT_FLOAT_EQ(frame.pixels[i], logo.pixels[i + 3] - logo.pixels[i]) << i;
        ASSERT_FLOAT_EQ(frame.pixels[i + 3], logo.pixels[i + 3]) << i;
    }
    EXPECT_EQ(readImageFile(temp / "frames/frame_0003.png").width(), 64);
    const ImageBuffer sheet = readImageFile(temp / "sheet/contact.png");
    EXPECT_GT(sheet.width(), 2 * 64);
    // --exr alone writes no previews.
    ASSERT_EQ(run({test::renderBundle(), "--size", "16x16", "--frames", "0", "--out", temp / "exr", "--exr"}).status,
              0);
    EXPECT_TRUE(std::filesystem::exists(temp / "exr/frame_0000.exr"));
    EXPECT_FALSE(std::filesystem::exists(temp / "exr/frame_0000.png"));
}

TEST(CommandLine, TheProgramExitsWithItsStatusAndNeverASignal) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {{{"--describe", "/nope.ofx.bundle"}, 1},
                          {{"--describe", test::misfit("throws")}, 1},
                          {{"--frames"}, 2},
                          {{"--describe", test::renderBundle()}, 0}};
    for (const Case& c : cases) {
        std::vector<std::string> args{MOVARA_RENDER};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, MOVARA_RENDER, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << c.args.back();
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args.back();
    }
}

}  // namespace
}  // namespace kinova::host
