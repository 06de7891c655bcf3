#pragma once
// The built effect in the project's test host, with a temporary home folder so the user presets
// of a test never touch the real user's folder.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "host/Host.h"
#include "host/Instance.h"
#include "host/Param.h"
#include "host/Plugin.h"
#include "ofxParam.h"

namespace kinova::interaction::testing {

// The folder the effect keeps user presets in on Linux, under the home folder when XDG_DATA_HOME
// is unset; and the folder earlier releases saved to there, which is still read.
inline constexpr const char* kPresetFolder = "/.local/share/Ardentis/MovaraVadeV2Engine/Presets";
inline constexpr const char* kEarlierPresetFolder = "/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets";

class EffectHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        homeFolder = std::make_unique<kinova::testing::TempFolder>("interaction");
        home = homeFolder->path();
        const char* previous = std::getenv("HOME");
        if (previous) previousHome = previous;
        ::setenv("HOME", home.c_str(), 1);
        if (const char* data = std::getenv("XDG_DATA_HOME")) previousDataHome = data;
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        host.reset();
        if (previousHome.empty())
            ::unsetenv("HOME");
        else
            ::setenv("HOME", previousHome.c_str(), 1);
        if (previousDataHome)
            ::setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        homeFolder.reset();
    }

    // A 160 x 90 project, 3 s at 24 fps, and one instance of the effect.
    host::Instance& start(host::HostOptions options = {}, int width = 160, int height = 90)
    {
        options.echoMessages = false;
        host.reset();
        host = std::make_unique<host::Host>(options);
        host::Project project;
        project.width = project.extentX = width;
        project.height = project.extentY = height;
        project.frameRate = 24;
        project.duration = 72;
        project.firstFrame = 0;
        project.lastFrame = 71;
        host->setProject(project);
        host->setTimeBounds(0, 71);
        instance = &newInstance();
        return *instance;
    }

    host::Instance& newInstance()
    {
        host::Plugin& plugin = host->plugins().empty() ? host->load(KINOVA_BUNDLE) : *host->plugins().front();
        return plugin.createInstance();
    }

    // A user edit, as in the panel.
    void edit(const std::string& name, const host::ParamValue& v, host::Instance* on = nullptr)
    {
        ASSERT_EQ((on ? on : instance)->setValue(name, v), kOfxStatOK) << name;
    }
    void press(const std::string& name, host::Instance* on = nullptr)
    {
        ASSERT_EQ((on ? on : instance)->press(name), kOfxStatOK) << name;
    }
    // A write the effect is not told about, as a project being loaded.
    void quietly(const std::string& name, const host::ParamValue& v) { instance->param(name).setConstant(v); }

    double number(const std::string& name, int component = 0) const { return instance->value(name)[component]; }
    std::string text(const std::string& name, host::Instance* on = nullptr) const
    {
        return (on ? on : instance)->value(name).text;
    }
    bool secret(const std::string& name) const
    {
        return instance->param(name).props().getInt(kOfxParamPropSecret) != 0;
    }
    bool enabled(const std::string& name) const
    {
        return instance->param(name).props().getInt(kOfxParamPropEnabled) != 0;
    }
    std::vector<std::string> options(const std::string& name, host::Instance* on = nullptr) const
    {
        return (on ? on : instance)->param(name).props().getStrings(kOfxParamPropChoiceOption);
    }

    // The parameters the effect wrote itself since the log was cleared, in order.
    std::vector<std::string> pluginWrites() const
    {
        std::vector<std::string> names;
        for (const host::ChangeRecord& c : instance->changes())
            if (c.depth > 0) names.push_back(c.name);
        return names;
    }

    std::string presetFolder() const { return home + kPresetFolder; }

    std::unique_ptr<kinova::testing::TempFolder> homeFolder;
    std::string home;
    std::string previousHome;
    std::optional<std::string> previousDataHome;
    std::unique_ptr<host::Host> host;
    host::Instance* instance = nullptr;
};

}  // namespace kinova::interaction::testing
