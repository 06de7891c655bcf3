#pragma once
// A plug-in built into the test program on the support layer, whose actions the tests script,
// and a fixture that loads it into the project's host.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "host/Host.h"
#include "host/HostError.h"
#include "host/HostOptions.h"
#include "host/Instance.h"
#include "host/Plugin.h"
#include "ofxsImageEffect.h"

namespace testplugin {

constexpr const char* kIdentifier = "com.example.supportlayer.Test";

// What the test plug-in does in each action; reset before every test.
struct Script {
    std::function<void(OFX::ImageEffectDescriptor&)> describe;
    std::function<void(OFX::ImageEffectDescriptor&, OFX::ContextEnum)> describeInContext;
    std::function<void(OFX::ImageEffect&)> construct;
    std::function<void(OFX::ImageEffect&, const OFX::RenderArguments&)> render;
    std::function<bool(OFX::ImageEffect&, const OFX::IsIdentityArguments&, OFX::Clip*&, double&)> isIdentity;
    std::function<void(OFX::ImageEffect&, const OFX::FramesNeededArguments&, OFX::FramesNeededSetter&)> framesNeeded;
    std::function<void(OFX::ImageEffect&, const OFX::InstanceChangedArgs&, const std::string&)> changedParam;
    std::function<void()> load;
};

Script& script();

// The plug-in as the host sees it.
OfxPlugin* plugin();

// Loads the test plug-in into a fresh host, made with the options a test sets first.
class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The host, made from the options on first use: a test sets the options before.
    kinova::host::Host& made();
    // Loads, describes and describes the plug-in in context through it; the
    // status of the first of those actions that failed, or kOfxStatOK.
    OfxStatus load();
    // load(), expected to succeed.
    void loadAndDescribe();
    // An instance in the filter context; null when the plug-in refused.
    kinova::host::Instance* instance();
    OFX::ImageEffect* effectObject(kinova::host::Instance* e);
    // An action on the plug-in's main entry, with the arguments a test built itself.
    OfxStatus action(const char* action, const void* handle, kinova::host::PropertySet* in = nullptr,
                     kinova::host::PropertySet* out = nullptr);

    kinova::host::HostOptions options = quietOptions();
    std::unique_ptr<kinova::host::Host> host;
    kinova::host::Plugin* plugin = nullptr;

private:
    static kinova::host::HostOptions quietOptions();
};

}  // namespace testplugin
