// movara-render driving the effect's panel: user edits beside silent writes, the panel state of
// --describe, and the overlay picture.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EffectHost.h"
#include "host/cli/CommandLine.h"
#include "host/images/ImageFiles.h"

namespace kinova::interaction::testing {
namespace {

// Runs the command line in process and checks its exit status and its two text streams. run() puts
// the bundle path in front of the arguments, and describe() first adds the options for a 640x360
// panel description, so a test names just what it varies. The fixture never calls start(): host
// and instance stay null here, and the helpers that use them, such as number() or edit(), can't be
// called. Runs within one test share the temporary home folder, which is how a preset saved by one
// is found by the next.
struct Outcome {
    int status = 0;
    std::string out, err;
};

class CommandLine : public EffectHost {
protected:
    // Takes the arguments by value because it inserts the bundle path at the front.
    Outcome run(std::vector<std::string> args)
    {
        args.insert(args.begin(), KINOVA_BUNDLE);
        std::ostringstream out, err;
        Outcome r;
        r.status = host::cli::runCommandLine(args, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    Outcome describe(std::vector<std::string> args)
    {
        // The options go before the caller's; run() then puts the bundle path before them all.
        args.insert(args.begin(), {"--describe", "--size", "640x360"});
        return run(args);
    }
    static bool hasLine(const std::string& text, const std::string& line)
    {
        // Matches whole lines, not parts of one. The newline put before the text lets its first
        // line match too; a last line without a newline at its end does not match.
        return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
    }
};

// A silent write is stored as it is; a user edit is heard, and its reaction and refresh follow.
TEST_F(CommandLine, EditsAreHeardSetsAreNot)
{
    struct Case {
        std::vector<std::string> args;
        std::string text;  // in the panel state
    };
    // The pairs show the difference. A silent animationSpeed=1 leaves the arrival at 0.65 s even
    // after a refresh, while the edit turns it into 0.5 / 1 = 0.50 s. A silent arrival=2 shows as
    // speed 0.5 / 2 = 0.25 once refreshTiming is pressed. Without any edit no refresh runs, so
    // timingSummary stays empty.
    const Case cases[] = {
        {{"--set", "animationSpeed=1"}, "  animationSpeed \"Vitesse de l'animation\": 1\n"},
        {{"--set", "animationSpeed=1", "--edit", "refreshTiming"}, "= arrivee 0.65 s +"},
        {{"--edit", "animationSpeed=1"}, "= arrivee 0.50 s +"},
        {{"--set", "presetMenu=Cartoon Car"}, "  presetMenu \"Preset\": 5 \"Cartoon Car\"\n"},
        {{"--set", "presetMenu=Cartoon Car", "--edit", "refreshTiming"}, "= arrivee 0.65 s +"},
        {{"--edit", "presetMenu=Cartoon Car"}, "  animationSpeed \"Vitesse de l'animation\": 10\n"},
        {{"--set", "arrival=2", "--edit", "refreshTiming"}, "  animationSpeed \"Vitesse de l'animation\": 0.25\n"},
        {{"--set", "customStart=on"}, "  timingSummary \"Timing effectif\": \"\"\n"},
        {{"--edit", "customStart=on"}, "  Hidden: preset, arrival, amplitude, exitForce,"},
        {{"--edit", "customStart=on"}, " deg\"\n"},
        {{"--no-temporal"}, "  Disabled: stopScope\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome r = describe(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Cuts off what is printed before the panel state, so a match can't come from there. If
        // the heading is absent, substr throws and the test fails.
        const std::string state = r.out.substr(r.out.find("Panel state"));
        EXPECT_NE(state.find(c.text), std::string::npos) << state;
    }
}

TEST_F(CommandLine, SaveAndReloadAUserPreset)
{
    // The order counts: the name has to be in place before savePreset is pressed.
    const Outcome saved =
        describe({"--edit", "endSize=130", "--edit", "savedPresetName=Grand", "--edit", "savePreset"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(hasLine(saved.out, "  savedPresetList \"My Presets\": 0 \"Aucun\"; options 0 \"Aucun\", 1 \"Grand\""))
        << saved.out;
    EXPECT_TRUE(hasLine(saved.out,
                        "  presetStatus \"Memoire\": \"Memorise : Grand. Valeurs a cette image, sans les "
                        "keyframes.\""));
    // A later run, a new instance: the preset is listed and loads.
    const Outcome loaded = describe({"--edit", "savedPresetList=Grand"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_TRUE(hasLine(loaded.out,
                        "  presetStatus \"Memoire\": \"Charge : Grand. Les keyframes existantes sont "
                        "conservees.\""))
        << loaded.out;
}

// A command that fails tells only its status text: the command line says it and fails.
TEST_F(CommandLine, AFailedPresetSaveFailsTheRun)
{
    // The preset folder cannot be made: a file stands where its first folder goes.
    ::unsetenv("XDG_DATA_HOME");
    // The temporary stream closes at the end of this statement, so the file is there before the
    // first run.
    std::ofstream(home + "/.local") << "a file";
    // The failure has to stop both ways of running, describing the panel and rendering frames.
    for (const bool rendering : {false, true}) {
        SCOPED_TRACE(rendering ? "render" : "describe");
        std::vector<std::string> args{"--edit", "savedPresetName=Grand", "--edit", "savePreset"};
        const Outcome r = rendering ? run({"--size", "64x36", "--frames", "0", "--out", home + "/frames", args[0],
                                           args[1], args[2], args[3]})
                                    : describe(args);
        // Status 1 is for a command that failed in the effect; a malformed argument gives 2, as in
        // AnEditNeedsAName.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("--edit savePreset failed: the plug-in's 'presetStatus' says \"Preset : Impossible de "
                             "creer le dossier de presets.\""),
                  std::string::npos)
            << r.err;
        // In the render pass this shows that the run ended before its output folder was made.
        EXPECT_FALSE(std::filesystem::exists(home + "/frames"));
    }
    // A save that works, and a load, still exit 0.
    std::filesystem::remove(home + "/.local");
    EXPECT_EQ(describe({"--edit", "savedPresetName=Grand", "--edit", "savePreset"}).status, 0);
    // Relies on the line above, which saved the preset in the same home folder.
    EXPECT_EQ(describe({"--edit", "savedPresetList=Grand"}).status, 0);
}

TEST_F(CommandLine, TheOverlayPictureShowsTheMarksOverTheFrame)
{
    const std::string picture = home + "/overlay.png";
    // The centre of 640x360 is (320, 180), so offsets of -100 and 100 put START at x = 220 and END
    // at x = 420. customStart must be on for startPosition to place START.
    const Outcome r =
        run({"--size", "640x360", "--range", "0-71", "--frames", "30", "--png", "--out", home + "/frames", "--set",
             "customStart=on", "--set", "startPosition=-100,0", "--set", "endPosition=100,0", "--overlay", picture});
    ASSERT_EQ(r.status, 0) << r.err;
    const host::ImageBuffer image = host::readImageFile(picture);
    // Guards the pixel reads below, whose coordinates assume this size.
    ASSERT_EQ(image.width(), 640);
    // START at (220, 180): its plus sign is cyan; END at (420, 180): orange; far away the grey.
    const float* start = image.at(220 + 10, 180);
    EXPECT_LT(start[0], 0.3f);
    EXPECT_GT(start[1], 0.6f);
    EXPECT_GT(start[2], 0.9f);
    // Ten pixels right of the mark lies on the arm of the plus sign, outside the square, which
    // reaches 8 pixels.
    const float* end = image.at(420 + 10, 180);
    EXPECT_GT(end[0], 0.9f);
    EXPECT_LT(end[2], 0.3f);
    const float* corner = image.at(5, 5);
    EXPECT_NEAR(corner[0], 0.18f, 0.01f);
    EXPECT_EQ(corner[3], 1.0f);
}

TEST_F(CommandLine, ParamsFilesCarryEditsToo)
{
    const std::string file = home + "/shot.params";
    // One option to a line. The value with a space needs no quotes, and a line starting with # is
    // skipped.
    std::ofstream(file) << "# the shot's look\n--edit presetMenu=Cartoon Car\n--set endSize=120\n";
    const Outcome r = describe({"--params", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(hasLine(r.out, "  presetMenu \"Preset\": 5 \"Cartoon Car\"")) << r.out;
    // A silent set of the menu would leave the speed alone, so 10 shows that the line from the
    // file was heard as an edit.
    EXPECT_TRUE(hasLine(r.out, "  animationSpeed \"Vitesse de l'animation\": 10")) << r.out;
}

TEST_F(CommandLine, AnEditNeedsAName)
{
    // Nothing stands before the equals sign, so the argument is refused as malformed, with status
    // 2.
    const Outcome r = run({"--edit", "=3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad --edit '=3': expected NAME=VALUE"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace kinova::interaction::testing
