// movara-render as a render pipeline uses it, on the real effect: a clip rendered in chunks or
// several frames at once gives the same bits as one full render, and an image sequence feeds
// the effect the file of the very source frame it fetches, stop motion's held frames included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

using test::lines;
using test::Outcome;
using test::run;
using test::TempFolder;

// Every effect on, so that any frame-to-frame state or range dependence shows in the pixels.
const std::vector<std::string> everythingOn = {
    "--set", "preset=15",           "--set", "material=4",         "--set", "deformation=1",
    "--set", "gelContinuous=1",     "--set", "motionBlur=1",       "--set", "blurSamples=2",
    "--set", "shutterAngle=360",    "--set", "shockEnabled=1",     "--set", "shockForce=200",
    "--set", "radialBlur=1",        "--set", "radialAmount=100",   "--set", "chromaticAberration=1",
    "--set", "chromaticAmount=100", "--set", "physicalReaction=2", "--set", "glow=1",
    "--set", "glowRadius=0.54"};

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string numbered(const std::string& pattern, int frame)
{
    char name[256];
    std::snprintf(name, sizeof name, pattern.c_str(), frame);
    return name;
}

Outcome render(std::vector<std::string> args)
{
    std::vector<std::string> all{KINOVA_BUNDLE, "--size", "96x54", "--exr"};
    all.insert(all.end(), args.begin(), args.end());
    return run(all);
}

void expectSameFrames(const std::string& a, const std::string& b, int first, int last)
{
    for (int f = first; f <= last; ++f) {
        const std::string name = numbered("/frame_%04d.exr", f);
        EXPECT_EQ(readImageFile(a + name).pixels, readImageFile(b + name).pixels) << "frame " << f;
    }
}

TEST(Pipeline, AClipRenderedInChunksEqualsItsFullRender)
{
    TempFolder temp("pipeline-chunks");
    auto with = [&](const std::vector<std::string>& args) { return plus(args, everythingOn); };
    // The glow radius animates; the value set after the key becomes a key at the clip's start.
    const std::vector<std::string> keyed = {"--key", "glowRadius@23=0.2"};
    ASSERT_EQ(render(with(plus(keyed, {"--frames", "0-23", "--out", temp / "full"}))).status, 0);
    for (const char* chunk : {"0-11", "12-23", "17", "5-6"}) {
        const Outcome r = render(with(plus(keyed, {"--range", "0-23", "--frames", chunk, "--out", temp / "chunks"})));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    expectSameFrames(temp / "full", temp / "chunks", 0, 23);
    // Without the clip's range the chunk is a clip of its own, and its animation differs.
    ASSERT_EQ(render(with(plus(keyed, {"--frames", "12-23", "--out", temp / "alone"}))).status, 0);
    EXPECT_NE(readImageFile(temp / "alone/frame_0012.exr").pixels, readImageFile(temp / "full/frame_0012.exr").pixels);
}

TEST(Pipeline, FramesRenderedFourAtOnceEqualThoseRenderedOneByOne)
{
    TempFolder temp("pipeline-jobs");
    auto with = [&](const std::vector<std::string>& args) { return plus(args, everythingOn); };
    ASSERT_EQ(render(with({"--frames", "0-23", "--out", temp / "one"})).status, 0);
    const Outcome four = render(with({"--frames", "0-23", "--jobs", "4", "--out", temp / "four"}));
    ASSERT_EQ(four.status, 0) << four.err;
    expectSameFrames(temp / "one", temp / "four", 0, 23);
    // The frames are reported in frame order.
    const auto out = lines(four.out);
    ASSERT_EQ(out.size(), 25u) << four.out;
    for (int f = 0; f <= 23; ++f)
        EXPECT_EQ(out[f].rfind(numbered("frame %d (", f) + std::to_string(f + 1) + "/24) ", 0), 0u) << out[f];
    EXPECT_NE(out[24].find("4 at once"), std::string::npos) << out[24];
}

// The frame shows the card: the cards differ by 0.1 in red and green, the resampling of a
// block at rest by rounding only.
void expectShows(const std::string& frame, const std::string& card)
{
    const ImageBuffer a = readImageFile(frame), b = readImageFile(card);
    ASSERT_EQ(a.pixels.size(), b.pixels.size()) << frame;
    float worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::fabs(a.pixels[i] - b.pixels[i]));
    EXPECT_LT(worst, 1e-6f) << frame << " does not show " << card;
}

// A card per frame, each of its own colour.
void writeCards(const TempFolder& temp, int count)
{
    for (int f = 0; f < count; ++f)
        writePng(temp / numbered("card.%04d.png", f),
                 ImageBuffer(OfxRectI{0, 0, 96, 54}, 0.1f * f, 1 - 0.1f * f, 0.5f, 1));
}

TEST(Pipeline, ASequenceFeedsTheFileOfEachFrameAndStopMotionReadsTheHeldOne)
{
    TempFolder temp("pipeline-sequence");
    writeCards(temp, 6);
    const std::string cards = temp / "card.%04d.png";
    // The block parked on the framing: the output is the source itself.
    const std::vector<std::string> atRest = {"--set", "workflow=1", "--set", "progress=100", "--input", cards};
    auto with = [&](const std::vector<std::string>& args) { return plus(args, atRest); };
    ASSERT_EQ(render(with({"--frames", "0-5", "--out", temp / "moving"})).status, 0);
    for (int f = 0; f <= 5; ++f)
        expectShows(temp / numbered("moving/frame_%04d.exr", f), temp / numbered("card.%04d.png", f));

    // At 12 images a second in a 24 fps clip, stop motion shows frames 0, 0, 2, 2, 4, 4 (the
    // clip runs on to 11, its last frame would show itself): the odd files are never read, so
    // they may be missing.
    for (int f : {1, 3, 5}) std::filesystem::remove(temp / numbered("card.%04d.png", f));
    const std::vector<std::string> stop = {"--set",   "stopMotion=on", "--set",    "stopFps=12",
                                           "--range", "0-11",          "--frames", "0-5"};
    auto stopped = [&](const std::vector<std::string>& args) { return plus(with(args), stop); };
    const Outcome held = render(stopped({"--set", "stopScope=1", "--out", temp / "held"}));
    ASSERT_EQ(held.status, 0) << held.err;
    for (int f = 0; f <= 5; ++f)
        expectShows(temp / numbered("held/frame_%04d.exr", f), temp / numbered("card.%04d.png", f - f % 2));
    // Stepping the animation alone still reads every frame's own file.
    const Outcome own = render(stopped({"--set", "stopScope=0", "--out", temp / "own"}));
    EXPECT_EQ(own.status, 1);
    EXPECT_EQ(lines(own.err), std::vector<std::string>{"movara-render: error: the input sequence " + cards +
                                                       " has no frame 1: " + (temp / "card.0001.png") + " is missing"});
}

// A choice given by its label reads it as typed on any keyboard: with or without accents, in any case.
TEST(Pipeline, AChoiceLabelMatchesWithOrWithoutAccentsAndCase)
{
    TempFolder temp("pipeline-accents");
    const std::vector<std::string> moving = {"--range", "0-71",          "--frames", "8",
                                             "--set",   "deformation=1", "--set",    "deformationAmount=400"};
    for (const char* material : {"4", "Gelee", "Gelée", "GELÉE", "gelee", "Classique"}) {
        const Outcome r = render(plus(moving, {"--set", std::string("material=") + material, "--out",
                                               temp / (std::string("m") + material)}));
        ASSERT_EQ(r.status, 0) << material << ": " << r.err;
    }
    const auto frame = [&](const std::string& m) { return readImageFile(temp / ("m" + m) + "/frame_0008.exr").pixels; };
    for (const char* same : {"Gelee", "Gelée", "GELÉE", "gelee"}) EXPECT_EQ(frame(same), frame("4")) << same;
    EXPECT_NE(frame("Classique"), frame("4"));  // the material shows in this frame
    const Outcome wrong = render({"--frames", "0", "--set", "material=Gelato", "--out", temp / "w"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("4 \"Gelee\""), std::string::npos) << wrong.err;
}

// A parameter the effect acts on only when it hears a change (the preset menu) does nothing when
// written silently: the run says so once, with the --edit form, and renders as told.
TEST(Pipeline, ASilentWriteOfAParameterOnlyHeardWarnsOnceWithTheEditForm)
{
    TempFolder temp("pipeline-heard");
    const Outcome r = render({"--frames", "0-1", "--set", "presetMenu=Impact", "--set", "presetMenu=Impact", "--set",
                              "endSize=120", "--out", temp / "set"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.err), std::vector<std::string>{
                                "movara-render: warning: --set presetMenu writes the value without the plug-in "
                                "hearing it, and 'presetMenu' changes no frame by itself: to change it as a user "
                                "does, write --edit presetMenu=Impact"});
    for (const std::vector<std::string>& quiet : {std::vector<std::string>{"--edit", "presetMenu=Impact"},
                                                  {"--set", "preset=16"},
                                                  {"--set", "savedPresetName=Arc"}}) {
        const Outcome q = render(plus({"--frames", "0", "--out", temp / "quiet"}, quiet));
        ASSERT_EQ(q.status, 0) << q.err;
        EXPECT_EQ(q.err, "") << quiet[1];
    }
}

// The parameter reference in docs/ is what the tool prints for this build of the effect, with a
// note in English for every parameter and none for a parameter the panel lacks.
TEST(Pipeline, TheParameterReferenceInDocsIsTheOneGeneratedFromThePlugin)
{
    const std::string docs = std::string(SOURCE_DIR) + "/docs/";
    const Outcome r = run({"--describe", "--markdown", "--notes", docs + "parameter-notes.txt", KINOVA_BUNDLE});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::ifstream in(docs + "parameters.md");
    const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(committed, r.out) << "regenerate it: see docs/README.md";
    // The rules of the panel, as found by trying the controls.
    for (const char* row : {"| `gelForce` | Force de la gelee (%) |",
                            "Shown only when `material` is \"Gelee\" and `gelContinuous` is on |",
                            "Shown only when `deformation` is on; hidden when `material` is \"Rigide\" |",
                            "Shown only when `usage` is \"Sortie\" or \"Entree + sortie\" and `workflow` is "
                            "\"Automatique\" |",
                            "Greyed out when `material` is \"Rigide\" |"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row;
}

// The README's preset table, which scripts/gallery renders, names the panel's presets in the
// order of its menu, and the gallery shows each of them.
TEST(Pipeline, TheReadmesPresetTableIsThePanelsMenuAndTheGalleryShowsEach)
{
    const std::string root = std::string(SOURCE_DIR) + "/";
    std::ifstream readme(root + "README.md");
    std::vector<std::string> names;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        if (line == "<!-- presets -->") inside = true;
        if (line == "<!-- /presets -->") inside = false;
        if (inside && line.rfind("| \"", 0) == 0) names.push_back(line.substr(3, line.find('"', 3) - 3));
    }
    const Outcome described = run({"--describe", KINOVA_BUNDLE});
    ASSERT_EQ(described.status, 0) << described.err;
    const auto at = described.out.find("Choice presetMenu");
    ASSERT_NE(at, std::string::npos);
    const std::string options =
        described.out.substr(at, described.out.find('\n', described.out.find("options", at)) - at);
    std::string expected;
    for (std::size_t i = 0; i < names.size(); ++i)
        expected += (i ? ", " : "options ") + std::to_string(i) + " \"" + names[i] + "\"";
    EXPECT_EQ(names.size(), 18u);
    EXPECT_NE(options.find(expected), std::string::npos) << options;
    std::ifstream gallery(root + "docs/gallery.md");
    const std::string text((std::istreambuf_iterator<char>(gallery)), std::istreambuf_iterator<char>());
    for (const std::string& name : names) EXPECT_NE(text.find("\n## " + name + "\n"), std::string::npos) << name;
}

}  // namespace
}  // namespace kinova::host
