#pragma once
// The plug-in's bundle loaded into the fake host and described in both contexts, for tests that
// read the panel the host received.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Bundle.h"
#include "FakeHost.h"

namespace plugintest {

class DescribedPanel : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    static fakehost::Bundle& bundle();
    static fakehost::Host& host() { return *s_host; }
    static const fakehost::Effect& context(const char* name);
    static const fakehost::Effect& filter() { return context(kOfxImageEffectContextFilter); }
    // The descriptor properties of a parameter of the filter context; fails the test when absent.
    static const fakehost::PropertySet& param(const std::string& name);
    static std::vector<std::string> pageChildren();

private:
    static fakehost::Host* s_host;
};

}  // namespace plugintest
