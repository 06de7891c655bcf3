// Loading bundles and binaries: the good layouts, and every bad input giving a clear error.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "host/images/ImageFiles.h"

namespace kinova::host {
namespace {

using test::TempFolder;

// Each test hands a path, at times with an identifier, to Host::load or to the command line
// through test::run, then checks the plug-in, text or picture that comes back. loadError turns a
// load into a string, the HostError's message or "(loaded)" when nothing was thrown, so one
// substring search catches both a wrong message and an unexpected success. It loads into keep when
// given, else into a local host that is gone on return. Hosts stay local to a test or loop pass
// because a binary held by one host is refused to another until the first is destroyed.
std::string loadError(const std::string& path, Host* keep = nullptr)
{
    Host host(test::quietOptions());
    try {
        (keep ? *keep : host).load(path);
    } catch (const HostError& e) {
        // The std::string return type copies the text out before the exception object ends with
        // the handler.
        return e.what();
    }
    return "(loaded)";
}

TEST(Loading, BadBinariesGiveAClearError)
{
    TempFolder temp("loading");
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before any load reads it.
        std::ofstream(temp / "notes.ofx") << "this is not a plug-in\n";
    }
    // Contents exists but has no architecture folder, so the bundle itself is found and the load
    // fails one step later, at the binary.
    std::filesystem::create_directories(temp / "Empty.ofx.bundle/Contents");
    struct Case {
        std::string path;
        std::string message;
    };
    // The cases go deeper into a load one by one: path, binary, exported functions, plug-in
    // struct, API and its version, then the load, describe and describe-in-context actions.
    // Messages are matched as substrings, so an entry may leave out the start of the text.
    const Case cases[] = {
        {"/nonexistent/Thing.ofx.bundle", "plug-in bundle not found: /nonexistent/Thing.ofx.bundle"},
        {temp / "notes.ofx", "not a loadable plug-in binary: " + (temp / "notes.ofx")},
        {temp / "Empty.ofx.bundle",
         "has no binary for this system: expected " + (temp / "Empty.ofx.bundle/Contents/Linux-x86-64/Empty.ofx")},
        {test::misfit("no_entry"), "does not export OfxGetNumberOfPlugins"},
        {test::misfit("no_plugins"), "declares no plug-ins"},
        {test::misfit("null_plugin"), "OfxGetPlugin(0) of " + test::misfit("null_plugin") + " returned no plug-in"},
        {test::misfit("wrong_api"),
         "('com.kinova.test.Misfit') is for the API OfxWrongAPI version 1; this host runs "
         "OfxImageEffectPluginAPI version 1"},
        {test::misfit("wrong_version"), "is for the API OfxImageEffectPluginAPI version 2"},
        {test::misfit("load_fails"),
         "the load action of plug-in 'com.kinova.test.Misfit' failed with "
         "kOfxStatErrMissingHostFeature (4): it needs a host feature this host lacks"},
        {test::misfit("describe_fails"),
         "the describe action of plug-in 'com.kinova.test.Misfit' failed with "
         "kOfxStatFailed (1)"},
        {test::misfit("throws"), "failed with kOfxStatErrFatal (2)"},
        {test::misfit("no_context"), "runs in no context this host runs (filter, general); it declares: Generator"},
        {test::misfit("context_fails"), "failed to describe itself in context: Filter kOfxStatErrFatal (2)"},
    };
    for (const Case& c : cases) {
        // With keep left null each case gets its own host, so one failed load cannot colour the
        // next.
        const std::string error = loadError(c.path);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << "\n" << error;
    }
}

TEST(Loading, AnExceptionLeavingThePluginIsCaughtAndNoted)
{
    Host host(test::quietOptions());
    EXPECT_THROW(host.load(test::misfit("throws")), HostError);
    // The caller's HostError gives the failed action and a fatal status; the text of the plug-in's
    // own exception is looked for in the host's diagnostics.
    EXPECT_TRUE(host.diagnostics().contains("let an exception out of OfxActionDescribe: describe blew up"));
}

TEST(Loading, BundleFoldersAndBinariesLoadAlike)
{
    for (const std::string& path : {test::renderBundle(), test::renderBundle() + "/",
                                    test::renderBundle() + "/Contents/Linux-x86-64/RenderFixture.ofx"}) {
        // Made anew in each pass: its destruction releases the binary that the next spelling of
        // the path loads again.
        Host host(test::quietOptions());
        Plugin& p = host.load(path);
        EXPECT_EQ(p.identifier(), "com.kinova.test.Render") << path;
        // All three spellings resolve to the same binary path, and the trailing slash leaves no
        // doubled one behind.
        EXPECT_EQ(p.binaryPath(), test::renderBundle() + "/Contents/Linux-x86-64/RenderFixture.ofx") << path;
        EXPECT_EQ(p.contexts(),
                  (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
        // The file path property follows what was loaded: the bundle folder without its trailing
        // slash for the first two paths, the binary itself for the third. The two are told apart
        // by the word Contents, so the fixture's own folder must not have it in its path.
        EXPECT_EQ(p.descriptor().props().getString(kOfxPluginPropFilePath),
                  path.find("Contents") == std::string::npos ? test::renderBundle() : path);
    }
}

TEST(Loading, ActionsRunInTheStandardOrderAndUnloadFreesTheBinary)
{
    {
        Host host(test::quietOptions());
        Plugin& p = host.load(test::paramsPath());
        std::vector<std::string> actions;
        // Action and target are joined so that one vector comparison checks names, targets, order
        // and the absence of extra calls. Describe in context runs once per declared context,
        // Filter before General.
        for (const auto& a : p.actions()) actions.push_back(a.action + " " + a.target);
        EXPECT_EQ(actions, (std::vector<std::string>{"OfxActionLoad plug-in", "OfxActionDescribe descriptor",
                                                     "OfxImageEffectActionDescribeInContext context Filter",
                                                     "OfxImageEffectActionDescribeInContext context General"}));
        // One binary, one host at a time: the plug-in's globals would be shared otherwise.
        Host other(test::quietOptions());
        // Passing other as keep matters here: both hosts are alive at once, and the refusal comes
        // back as text.
        EXPECT_NE(loadError(test::paramsPath(), &other).find("already loaded by another host"), std::string::npos);
    }
    // The first host unloaded and closed the binary: it loads afresh.
    Host again(test::quietOptions());
    EXPECT_EQ(again.load(test::paramsPath()).identifier(), "com.kinova.test.Params");
}

TEST(Loading, PluginsAreChosenByIdentifier)
{
    Host host(test::quietOptions());
    try {
        host.load(test::paramsPath(), "com.example.Missing");
        // FAIL records the failure and returns from the test, so the handler below sees only
        // exceptions from load.
        FAIL() << "an unknown identifier loaded";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("no plug-in 'com.example.Missing' in " + test::paramsPath() +
                                             " (it holds: com.kinova.test.Params)"),
                  std::string::npos);
    }
    // The same host is used after the failed choice, which shows that an unknown identifier leaves
    // neither the host nor the binary blocked.
    EXPECT_EQ(host.load(test::paramsPath(), "com.kinova.test.Params").versionMinor(), 2u);
}

TEST(Loading, AFailedCreationLeavesNoInstance)
{
    Host host(test::quietOptions());
    // This misfit loads and describes itself without error; its failure comes only with the create
    // instance action.
    Plugin& p = host.load(test::misfit("create_fails"));
    try {
        p.createInstance();
        FAIL() << "creation succeeded";
    } catch (const HostError& e) {
        // The HostError carries the plug-in's status as a value as well as in its words, so
        // callers need not parse the message.
        EXPECT_EQ(e.status(), kOfxStatFailed);
        EXPECT_NE(std::string(e.what()).find("the create instance action of plug-in 'com.kinova.test.Misfit' failed "
                                             "with kOfxStatFailed (1)"),
                  std::string::npos);
    }
    // The instance whose creation failed must not stay in the plug-in's list.
    EXPECT_TRUE(p.instances().empty());
    EXPECT_THROW(p.createInstance(kOfxImageEffectContextGeneral), HostError);  // not described in general
}

}  // namespace
}  // namespace kinova::host

namespace kinova::host {
namespace {

// A binary with four plug-ins: com.kinova.test.Family in versions 1.0, 2.1 and 1.3, listed in that
// order, and com.kinova.test.Broken, whose describe action fails.
std::string family() { return test::fixture("FamilyFixture.ofx"); }

TEST(PluginVersions, AnIdentifierTakesItsHighestVersionUnlessAMajorIsNamed)
{
    // The unsorted versions give the cases their force. A bare identifier must find 2.1 in the
    // middle of 1.0, 2.1, 1.3, so taking the first or last entry would fail, and "@1" must prefer
    // 1.3 to 1.0.
    const struct {
        const char* id;
        unsigned major, minor;
    } cases[] = {
        {"com.kinova.test.Family", 2, 1},
        {"com.kinova.test.Family@1", 1, 3},
        {"com.kinova.test.Family@2", 2, 1},
    };
    for (const auto& c : cases) {
        Host host(test::quietOptions());
        const Plugin& p = host.load(family(), c.id);
        EXPECT_EQ(p.versionMajor(), c.major) << c.id;
        EXPECT_EQ(p.versionMinor(), c.minor) << c.id;
    }
    Host host(test::quietOptions());
    try {
        host.load(family(), "com.kinova.test.Family@3");
        FAIL() << "version 3 loaded";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("no version 3 of plug-in 'com.kinova.test.Family'"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("(its versions: 1.0, 2.1, 1.3)"), std::string::npos);
    }
    // A suffix that is not a number is an error too, and does not fall back to the highest
    // version.
    EXPECT_THROW(host.load(family(), "com.kinova.test.Family@x"), HostError);
}

TEST(PluginVersions, DescribingABundleListsEveryPluginAndNamesThoseThatFail)
{
    const test::Outcome r = test::run({"--describe", family()});
    // One failing plug-in makes the exit status 1, yet the other three are still described in
    // full.
    EXPECT_EQ(r.status, 1);
    for (const char* line :
         {"Plug-in com.kinova.test.Family, version 1.0", "Plug-in com.kinova.test.Family, version 2.1",
          "Plug-in com.kinova.test.Family, version 1.3"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("Plug-in failed: the describe action of plug-in 'com.kinova.test.Broken' failed"),
              std::string::npos)
        << r.out;
    // The reason for the failure goes to standard output beside the descriptions; the count goes
    // to standard error.
    EXPECT_NE(r.err.find("1 of 4 plug-ins"), std::string::npos) << r.err;
}

// The family's effect has one optional clip, named Source, and is the identity of it.
TEST(OptionalSource, ConnectsByNameAndIsTransparentUnconnected)
{
    const test::TempFolder temp("optional-source");
    // The size equals the --size argument below, so pixels line up one to one. The four channel
    // values differ, which would expose a swap, and are exact even in half precision, so the round
    // trip can be compared with plain equality.
    ImageBuffer picture({0, 0, 16, 8}, 0.25f, 0.5f, 0.75f, 1.0f);
    writeExr(temp / "in.exr", picture);
    const std::vector<std::string> common = {family(), "--plugin", "com.kinova.test.Family",
                                             "--size", "16x8",     "--frames",
                                             "0",      "--exr"};
    // Each call needs its own out folder, or the second render would overwrite the first. Only
    // frame 0 is rendered, hence the fixed file name.
    auto render = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--out", temp / out});
        const test::Outcome r = test::run(args);
        // EXPECT is needed here: the ASSERT macros return without a value, which a lambda
        // returning an image cannot do.
        EXPECT_EQ(r.status, 0) << r.err;
        return readImageFile(temp / (out + "/frame_0000.exr"));
    };
    const ImageBuffer connected = render({"--input", "Source=" + temp / "in.exr"}, "connected");
    EXPECT_EQ(connected.pixels, picture.pixels);
    const ImageBuffer unconnected = render({}, "unconnected");
    // all_of is true for an empty range, so without this check a render with no pixels would pass.
    ASSERT_FALSE(unconnected.pixels.empty());
    EXPECT_TRUE(std::all_of(unconnected.pixels.begin(), unconnected.pixels.end(), [](float v) { return v == 0; }));
}

}  // namespace
}  // namespace kinova::host
