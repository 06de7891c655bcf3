#pragma once
// The plug-in's bundle loaded by the project's test host and described in both contexts, for tests
// that read the panel the host received.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Effect.h"
#include "host/Host.h"
#include "host/Plugin.h"
#include "host/PropertySet.h"

namespace plugintest {

class DescribedPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static kinova::host::Host& host() { return *s_host; }
    static kinova::host::Plugin& plugin() { return *s_plugin; }
    static const kinova::host::Effect& context(const char* name);
    static const kinova::host::Effect& filter() { return context(kOfxImageEffectContextFilter); }
    // The descriptor properties of a parameter of the filter context; throws when absent.
    static const kinova::host::PropertySet& param(const std::string& name);
    static std::vector<std::string> pageChildren();
    // The names of a descriptor's clips, in the order they were defined.
    static std::vector<std::string> clipOrder(const kinova::host::Effect& effect);

private:
    static kinova::host::Host* s_host;
    static kinova::host::Plugin* s_plugin;
};

}  // namespace plugintest
