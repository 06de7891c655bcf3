// Loading bundles and binaries: the good layouts, and every bad input giving a clear error.

#include <gtest/gtest.h>

#include <fstream>

#include "HostTestSupport.h"
#include "host/Diagnostics.h"
#include "host/HostError.h"
#include "host/Instance.h"
#include "host/Plugin.h"

namespace kinova::host {
namespace {

using test::TempFolder;

std::string loadError(const std::string& path, Host* keep = nullptr) {
    Host host(test::quietOptions());
    try {
        (keep ? *keep : host).load(path);
    } catch (const HostError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(Loading, BadBinariesGiveAClearError) {
    TempFolder temp("loading");
    { std::ofstream(temp / "notes.ofx") << "this is not a plug-in\n"; }
    std::filesystem::create_directories(temp / "Empty.ofx.bundle/Contents");
    struct Case {
        std::string path;
        std::string message;
    };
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
        const std::string error = loadError(c.path);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << "\n" << error;
    }
}

TEST(Loading, AnExceptionLeavingThePluginIsCaughtAndNoted) {
    Host host(test::quietOptions());
    EXPECT_THROW(host.load(test::misfit("throws")), HostError);
    EXPECT_TRUE(host.diagnostics().contains("let an exception out of OfxActionDescribe: describe blew up"));
}

TEST(Loading, BundleFoldersAndBinariesLoadAlike) {
    for (const std::string& path : {test::renderBundle(), test::renderBundle() + "/",
                                    test::renderBundle() + "/Contents/Linux-x86-64/RenderFixture.ofx"}) {
        Host host(test::quietOptions());
        Plugin& p = host.load(path);
        EXPECT_EQ(p.identifier(), "com.kinova.test.Render") << path;
        EXPECT_EQ(p.binaryPath(), test::renderBundle() + "/Contents/Linux-x86-64/RenderFixture.ofx") << path;
        EXPECT_EQ(p.contexts(),
                  (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
        EXPECT_EQ(p.descriptor().props().getString(kOfxPluginPropFilePath),
                  path.find("Contents") == std::string::npos ? test::renderBundle() : path);
    }
}

TEST(Loading, ActionsRunInTheStandardOrderAndUnloadFreesTheBinary) {
    {
        Host host(test::quietOptions());
        Plugin& p = host.load(test::paramsPath());
        std::vector<std::string> actions;
        for (const auto& a : p.actions()) actions.push_back(a.action + " " + a.target);
        EXPECT_EQ(actions, (std::vector<std::string>{"OfxActionLoad plug-in", "OfxActionDescribe descriptor",
                                                     "OfxImageEffectActionDescribeInContext context Filter",
                                                     "OfxImageEffectActionDescribeInContext context General"}));
        // One binary, one host at a time: the plug-in's globals would be shared otherwise.
        Host other(test::quietOptions());
        EXPECT_NE(loadError(test::paramsPath(), &other).find("already loaded by another host"), std::string::npos);
    }
    // The first host unloaded and closed the binary: it loads afresh.
    Host again(test::quietOptions());
    EXPECT_EQ(again.load(test::paramsPath()).identifier(), "com.kinova.test.Params");
}

TEST(Loading, PluginsAreChosenByIdentifier) {
    Host host(test::quietOptions());
    try {
        host.load(test::paramsPath(), "com.example.Missing");
        FAIL() << "an unknown identifier loaded";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("no plug-in 'com.example.Missing' in " + test::paramsPath() +
                                             " (it holds: com.kinova.test.Params)"),
                  std::string::npos);
    }
    EXPECT_EQ(host.load(test::paramsPath(), "com.kinova.test.Params").versionMinor(), 2u);
}

TEST(Loading, AFailedCreationLeavesNoInstance) {
    Host host(test::quietOptions());
    Plugin& p = host.load(test::misfit("create_fails"));
    try {
        p.createInstance();
        FAIL() << "creation succeeded";
    } catch (const HostError& e) {
        EXPECT_EQ(e.status(), kOfxStatFailed);
        EXPECT_NE(std::string(e.what()).find("the create instance action of plug-in 'com.kinova.test.Misfit' failed "
                                             "with kOfxStatFailed (1)"),
                  std::string::npos);
    }
    EXPECT_TRUE(p.instances().empty());
    EXPECT_THROW(p.createInstance(kOfxImageEffectContextGeneral), HostError);  // not described in general
}

}  // namespace
}  // namespace kinova::host
