// The scripted test plug-in and its fixture.

#include "TestPlugin.h"

namespace testplugin {

// Lets each test decide what a plug-in does by filling one shared set of callbacks, which the
// factory and the effect look up anew at every action. An action whose callback is empty does
// nothing, or answers false for the identity query. The fixture clears the callbacks and builds a
// new host around the plug-in before each test. A test therefore fills in its callbacks after
// SetUp and before the action that should run them, then calls loadAndDescribe and instance in
// that order.
Script& script()
{
    static Script s;
    return s;
}

namespace {

class TestEffect : public OFX::ImageEffect {
public:
    explicit TestEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle)
    {
        if (script().construct) script().construct(*this);
    }
    void render(const OFX::RenderArguments& args) override
    {
        if (script().render) script().render(*this, args);
    }
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& clip, double& time) override
    {
        return script().isIdentity ? script().isIdentity(*this, args, clip, time) : false;
    }
    void getFramesNeeded(const OFX::FramesNeededArguments& args, OFX::FramesNeededSetter& frames) override
    {
        if (script().framesNeeded) script().framesNeeded(*this, args, frames);
    }
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override
    {
        if (script().changedParam) script().changedParam(*this, args, name);
    }
};

class TestFactory : public OFX::PluginFactoryHelper<TestFactory> {
public:
    TestFactory() : OFX::PluginFactoryHelper<TestFactory>(kIdentifier, 3, 7) {}
    void load() override
    {
        if (script().load) script().load();
    }
    void describe(OFX::ImageEffectDescriptor& desc) override
    {
        if (script().describe) script().describe(desc);
    }
    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override
    {
        if (script().describeInContext) script().describeInContext(desc, context);
    }
    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override
    {
        return new TestEffect(handle);
    }
};

}  // namespace

OfxPlugin* plugin() { return OfxGetPlugin(0); }

void PluginFixture::SetUp()
{
    script() = Script();
    host = std::make_unique<fakehost::Host>();
    host->setPlugin(plugin());
}

void PluginFixture::TearDown()
{
    // The host goes first, since its destructor still sends the destroy and unload actions to the
    // plug-in.
    host.reset();
    script() = Script();
}

void PluginFixture::loadAndDescribe()
{
    // A failed ASSERT leaves this function only: the later actions are skipped, but the calling
    // test body goes on.
    ASSERT_EQ(host->load(), kOfxStatOK);
    ASSERT_EQ(host->describe(), kOfxStatOK);
    ASSERT_EQ(host->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
}

fakehost::Effect* PluginFixture::instance()
{
    OfxStatus status = kOfxStatFailed;
    fakehost::Effect* e = host->createInstance(kOfxImageEffectContextFilter, &status);
    // A failure is recorded without stopping, and the caller then gets a null pointer.
    EXPECT_EQ(status, kOfxStatOK);
    return e;
}

OFX::ImageEffect* PluginFixture::effectObject(fakehost::Effect* e)
{
    return static_cast<OFX::ImageEffect*>(e->props.getPointer(kOfxPropInstanceData));
}

}  // namespace testplugin

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // Static, because the list keeps a pointer to the factory after this function has returned.
    static testplugin::TestFactory factory;
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
