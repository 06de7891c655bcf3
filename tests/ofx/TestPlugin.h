#pragma once
// A plug-in built into the test program on the support layer, whose actions the tests script,
// and a fixture that loads it into the fake host.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeHost.h"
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

// Loads the test plug-in into a fresh fake host and describes it in the filter context.
class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Load, describe and describe in the filter context, each expected to succeed.
    void loadAndDescribe();
    fakehost::Effect* instance();
    OFX::ImageEffect* effectObject(fakehost::Effect* e);

    std::unique_ptr<fakehost::Host> host;
};

}  // namespace testplugin
