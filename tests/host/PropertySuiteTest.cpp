// The property suite as a plug-in sees it: typed, dimensioned values with the standard status
// for every refusal, and handles checked before use.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "host/PropertySet.h"
#include "host/suites/Suites.h"

namespace kinova::host {
namespace {

// Calls the property suite's function table on a small PropertySet and checks the statuses and
// values that come back. SetUp runs before each test, so a test may change its set without
// touching the next one. Values written through ps and h are read back through the suite or
// through the set's own getters, which shows that both see the same data. The test of bad handles
// makes a set of its own, because it needs one that has been destroyed.
class PropertySuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.addInt("int2", 2, {1, 2});
        set.addDouble("double", 1, {0.5});
        // Dimension 0 makes the count variable: writing index 2 here grows the list to three
        // values, while the fixed int2 refuses the same index.
        set.addString("strings", 0, {"a"});
        set.addPointer("pointer", 1, {nullptr});
        set.addInt("readOnly", 1, {7}, true);
    }
    const OfxPropertySuiteV1& ps = *suites::property();
    PropertySet set{"test set"};
    // Members are initialised in declaration order, so this must stay below set, whose handle it
    // takes.
    OfxPropertySetHandle h = set.handle();
};

TEST_F(PropertySuiteTest, RefusalsCarryTheStandardStatus)
{
    int i = 0;
    double d = 0;
    char* s = nullptr;
    int two[2] = {0, 0};
    const char* three[] = {"x", "y", "z"};
    struct Case {
        const char* what;
        std::function<OfxStatus()> call;
        OfxStatus expected;
    };
    // The cases share one set and run in this order. The write of three strings comes last because
    // it succeeds: earlier, it would give the read of two strings enough values to pass.
    const Case cases[] = {
        {"read in range", [&] { return ps.propGetInt(h, "int2", 1, &i); }, kOfxStatOK},
        {"read past the dimension", [&] { return ps.propGetInt(h, "int2", 2, &i); }, kOfxStatErrBadIndex},
        {"read a negative index", [&] { return ps.propGetInt(h, "int2", -1, &i); }, kOfxStatErrBadIndex},
        {"read with the wrong type", [&] { return ps.propGetDouble(h, "int2", 0, &d); }, kOfxStatErrValue},
        {"read an unknown property", [&] { return ps.propGetInt(h, "OfxPropNoSuch", 0, &i); }, kOfxStatErrUnknown},
        {"read without a name", [&] { return ps.propGetInt(h, nullptr, 0, &i); }, kOfxStatErrUnknown},
        {"write past a fixed dimension", [&] { return ps.propSetInt(h, "int2", 2, 5); }, kOfxStatErrBadIndex},
        {"write with the wrong type", [&] { return ps.propSetString(h, "double", 0, "x"); }, kOfxStatErrValue},
        {"write a read-only property", [&] { return ps.propSetInt(h, "readOnly", 0, 1); }, kOfxStatErrValue},
        {"write a null string", [&] { return ps.propSetString(h, "strings", 0, nullptr); }, kOfxStatErrValue},
        {"write more values than the dimension", [&] { return ps.propSetIntN(h, "int2", 3, two); },
         kOfxStatErrBadIndex},
        {"read more values than held", [&] { return ps.propGetStringN(h, "strings", 2, &s); }, kOfxStatErrBadIndex},
        {"reset a read-only property", [&] { return ps.propReset(h, "readOnly"); }, kOfxStatErrValue},
        {"dimension of an unknown property", [&] { return ps.propGetDimension(h, "OfxPropNoSuch", &i); },
         kOfxStatErrUnknown},
        {"write several strings to a variable dimension", [&] { return ps.propSetStringN(h, "strings", 3, three); },
         kOfxStatOK},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    // The refused write of 1 and the refused reset must both have left the value alone.
    EXPECT_EQ(set.getInt("readOnly"), 7);
}

TEST_F(PropertySuiteTest, VariableDimensionsGrowAndResetRestoresDefaults)
{
    // One value is held, so writing index 2 also creates index 1, which is filled with an empty
    // string.
    ASSERT_EQ(ps.propSetString(h, "strings", 2, "c"), kOfxStatOK);
    int n = 0;
    ASSERT_EQ(ps.propGetDimension(h, "strings", &n), kOfxStatOK);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(set.getStrings("strings"), (std::vector<std::string>{"a", "", "c"}));
    const int values[2] = {8, 9};
    ASSERT_EQ(ps.propSetIntN(h, "int2", 2, values), kOfxStatOK);
    int back[2] = {0, 0};
    ASSERT_EQ(ps.propGetIntN(h, "int2", 2, back), kOfxStatOK);
    EXPECT_EQ(back[0], 8);
    EXPECT_EQ(back[1], 9);
    ASSERT_EQ(ps.propReset(h, "int2"), kOfxStatOK);
    EXPECT_EQ(set.getInts("int2"), (std::vector<int>{1, 2}));
    // Reset restores the count as well as the values: three strings shrink back to the one given
    // in SetUp.
    ASSERT_EQ(ps.propReset(h, "strings"), kOfxStatOK);
    EXPECT_EQ(set.getStrings("strings"), std::vector<std::string>{"a"});
}

TEST_F(PropertySuiteTest, StringsAndPointersComeBackAsStored)
{
    int marker = 0;
    ASSERT_EQ(ps.propSetPointer(h, "pointer", 0, &marker), kOfxStatOK);
    void* p = nullptr;
    ASSERT_EQ(ps.propGetPointer(h, "pointer", 0, &p), kOfxStatOK);
    EXPECT_EQ(p, &marker);
    ASSERT_EQ(ps.propSetString(h, "strings", 0, "Rotative Elastic"), kOfxStatOK);
    char* s = nullptr;
    ASSERT_EQ(ps.propGetString(h, "strings", 0, &s), kOfxStatOK);
    EXPECT_STREQ(s, "Rotative Elastic");
}

TEST_F(PropertySuiteTest, NullForeignAndStaleHandlesAreRefused)
{
    int local = 0;
    auto stale = std::make_unique<PropertySet>("stale");
    // The destroyed set held an x, so a refusal below concerns the handle and not an unknown name.
    stale->addInt("x", 1, {0});
    OfxPropertySetHandle staleHandle = stale->handle();
    stale.reset();
    int v = 0;
    for (OfxPropertySetHandle bad :
         {OfxPropertySetHandle(nullptr), reinterpret_cast<OfxPropertySetHandle>(&local), staleHandle}) {
        EXPECT_EQ(ps.propGetInt(bad, "x", 0, &v), kOfxStatErrBadHandle);
        EXPECT_EQ(ps.propSetInt(bad, "x", 0, 1), kOfxStatErrBadHandle);
        EXPECT_EQ(ps.propGetDimension(bad, "x", &v), kOfxStatErrBadHandle);
    }
}

TEST_F(PropertySuiteTest, AWholeSetCanBeReadOnly)
{
    // The flag covers the double property, which was added as writable. A write gets the same
    // status as for a single read-only property, and reads go on working.
    set.setPluginReadOnly(true);
    EXPECT_EQ(ps.propSetDouble(h, "double", 0, 1.0), kOfxStatErrValue);
    double d = 0;
    EXPECT_EQ(ps.propGetDouble(h, "double", 0, &d), kOfxStatOK);
    EXPECT_EQ(d, 0.5);
}

}  // namespace
}  // namespace kinova::host
