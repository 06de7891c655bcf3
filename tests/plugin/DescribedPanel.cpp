// Loads the built bundle once per test suite; the host describes it in the filter and general contexts.

#include "DescribedPanel.h"

#include <stdexcept>

#include "host/Clip.h"
#include "host/Param.h"
#include "host/ParamSet.h"
#include "plugin/catalogue/PanelTables.h"

namespace plugintest {

// Both pointers are null outside the span between SetUpTestSuite and TearDownTestSuite, so the
// accessors that dereference them may only be used from within a test.
kinova::host::Host* DescribedPanel::s_host = nullptr;
kinova::host::Plugin* DescribedPanel::s_plugin = nullptr;

void DescribedPanel::SetUpTestSuite()
{
    kinova::host::HostOptions options;
    options.echoMessages = false;
    s_host = new kinova::host::Host(options);
    // load() returns a reference. Its address is kept for plugin() and is not owned here, so
    // teardown deletes only the host.
    s_plugin = &s_host->load(KINOVA_BUNDLE_BINARY);
}

void DescribedPanel::TearDownTestSuite()
{
    delete s_host;
    s_host = nullptr;
    s_plugin = nullptr;
}

const kinova::host::Effect& DescribedPanel::context(const char* name)
{
    const kinova::host::Effect* e = s_plugin->contextDescriptor(name);
    // Throwing fails the one test with a readable message, where dereferencing null would end the
    // whole program.
    if (!e) throw std::runtime_error(std::string("not described in ") + name);
    return *e;
}

const kinova::host::PropertySet& DescribedPanel::param(const std::string& name)
{
    const kinova::host::Param* p = filter().params().find(name);
    if (!p) throw std::runtime_error("no parameter " + name);
    return p->props();
}

std::vector<std::string> DescribedPanel::pageChildren()
{
    // A page is itself a parameter in OFX, so param() finds it and its children are one of its
    // properties.
    return param(kinova::creative::kPageName).getStrings(kOfxParamPropPageChild);
}

std::vector<std::string> DescribedPanel::clipOrder(const kinova::host::Effect& effect)
{
    std::vector<std::string> names;
    for (const auto& clip : effect.clips()) names.push_back(clip->name());
    return names;
}

}  // namespace plugintest
