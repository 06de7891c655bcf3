// The scripted test plug-in and its fixture.

#include "TestPlugin.h"

namespace testplugin {

// Routes the plug-in's callbacks to functions that a test stores in one shared Script. A test
// fills the script and the options first, then calls load(), which passes the linked OFX entry
// points to the host, and then instance(). The support layer gets the factory from getPluginIDs,
// and the factory makes the TestEffect objects. Callbacks look up the script when they run, so a
// test can change a function between actions. An empty entry means a default or no work.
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
        // Runs after the ImageEffect base is built, so the scripted function receives an effect
        // whose base part is ready to use.
        if (script().construct) script().construct(*this);
    }
    void render(const OFX::RenderArguments& args) override
    {
        if (script().render) script().render(*this, args);
    }
    bool isIdentity(const OFX::IsIdentityArguments& args, OFX::Clip*& clip, double& time) override
    {
        // Without a script the answer is false, and clip and time stay as the caller passed them.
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
    // The fallback is the filter context because instance() asks for that one, so a test with no
    // describe script can still create instances.
    void describe(OFX::ImageEffectDescriptor& desc) override
    {
        // The host runs a plug-in only in a context it declares; a test's own describe says which.
        if (script().describe)
            script().describe(desc);
        else
            desc.addSupportedContext(OFX::eContextFilter);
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

// Index 0 is the one factory that getPluginIDs registers.
OfxPlugin* plugin() { return OfxGetPlugin(0); }

kinova::host::HostOptions PluginFixture::quietOptions()
{
    kinova::host::HostOptions o;
    o.echoMessages = false;
    return o;
}

void PluginFixture::SetUp() { script() = Script(); }

void PluginFixture::TearDown()
{
    // The pointer refers to what the host's loadLinked returned, so it is cleared before the host
    // goes. Resetting the script last drops the test's functions and whatever they captured.
    plugin = nullptr;
    host.reset();
    script() = Script();
}

OfxStatus PluginFixture::load()
{
    // A HostError becomes its status, and plugin keeps its earlier value because the assignment is
    // never reached.
    try {
        plugin = &made().loadLinked("ofx_support_tests", OfxGetNumberOfPlugins, OfxGetPlugin, OfxSetHost);
    } catch (const kinova::host::HostError& e) {
        return e.status();
    }
    return kOfxStatOK;
}

kinova::host::Host& PluginFixture::made()
{
    if (!host) host = std::make_unique<kinova::host::Host>(options);
    return *host;
}

// A failed assertion returns from this function only; the calling test carries on.
void PluginFixture::loadAndDescribe() { ASSERT_EQ(load(), kOfxStatOK); }

kinova::host::Instance* PluginFixture::instance()
{
    if (!plugin) {
        ADD_FAILURE() << "the plug-in is not loaded";
        return nullptr;
    }
    try {
        return &plugin->createInstance(kOfxImageEffectContextFilter);
    } catch (const kinova::host::HostError& e) {
        ADD_FAILURE() << e.what();
        return nullptr;
    }
}

OFX::ImageEffect* PluginFixture::effectObject(kinova::host::Instance* e)
{
    // The cast is valid only if the stored pointer was an ImageEffect* when it became void*.
    return static_cast<OFX::ImageEffect*>(e->props().getPointer(kOfxPropInstanceData));
}

// Needs a successful load() first, since plugin is used without a null check.
OfxStatus PluginFixture::action(const char* action, const void* handle, kinova::host::PropertySet* in,
                                kinova::host::PropertySet* out)
{
    return plugin->call(action, handle, in, out, "test");
}

}  // namespace testplugin

namespace OFX::Plugin {

void getPluginIDs(PluginFactoryArray& ids)
{
    // Static because the array keeps only its address, which must stay valid after this function
    // returns.
    static testplugin::TestFactory factory;
    ids.push_back(&factory);
}

}  // namespace OFX::Plugin
