#pragma once
// Paths of the test plug-ins and small helpers shared by the host tests.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "host/Host.h"
#include "host/Plugin.h"
#include "host/suites/Suites.h"

namespace kinova::host::test {

inline std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name; }
inline std::string probePath() { return fixture("HostProbe.ofx"); }
inline std::string paramsPath() { return fixture("ParamsFixture.ofx"); }
inline std::string renderBundle() { return fixture("RenderFixture.ofx.bundle"); }
inline std::string misfit(const std::string& fault) { return fixture("Misfit_" + fault + ".ofx"); }

// A host that records the plug-ins' messages without echoing them.
inline HostOptions quietOptions()
{
    HostOptions o;
    o.echoMessages = false;
    return o;
}

// The texts of the messages a plug-in sent, in order, that start with prefix.
inline std::vector<std::string> messagesStarting(const Host& host, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const auto& m : host.messages())
        if (m.text.compare(0, prefix.size(), prefix) == 0) out.push_back(m.text);
    return out;
}

// The names in a folder, sorted.
inline std::vector<std::string> folderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// How many render actions the plug-in has been called with since its log was cleared.
inline int renderActions(const Plugin& plugin)
{
    const auto actions = plugin.actions();
    return static_cast<int>(std::count_if(actions.begin(), actions.end(), [](const ActionRecord& a) {
        return a.action == kOfxImageEffectActionRender;
    }));
}

using kinova::testing::TempFolder;

}  // namespace kinova::host::test
