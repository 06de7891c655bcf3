// Loads the built bundle once per test suite and describes it in the filter and general contexts.

#include "DescribedPanel.h"

#include "plugin/catalogue/PanelTables.h"

namespace plugintest {

fakehost::Host* DescribedPanel::s_host = nullptr;

fakehost::Bundle& DescribedPanel::bundle()
{
    static fakehost::Bundle b(KINOVA_BUNDLE_BINARY);
    return b;
}

void DescribedPanel::SetUpTestSuite()
{
    s_host = new fakehost::Host;
    s_host->setPlugin(bundle().plugin(0));
    ASSERT_EQ(s_host->load(), kOfxStatOK);
    ASSERT_EQ(s_host->describe(), kOfxStatOK);
    ASSERT_EQ(s_host->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    ASSERT_EQ(s_host->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
}

void DescribedPanel::TearDownTestSuite()
{
    delete s_host;
    s_host = nullptr;
}

const fakehost::Effect& DescribedPanel::context(const char* name)
{
    const fakehost::Effect* e = s_host->contextDescriptor(name);
    if (!e) throw std::runtime_error(std::string("not described in ") + name);
    return *e;
}

const fakehost::PropertySet& DescribedPanel::param(const std::string& name)
{
    const fakehost::Param* p = filter().params.find(name);
    if (!p) throw std::runtime_error("no parameter " + name);
    return p->props;
}

std::vector<std::string> DescribedPanel::pageChildren()
{
    return param(kinova::creative::kPageName).strings(kOfxParamPropPageChild);
}

}  // namespace plugintest
