// The property set wrapper: host statuses become exceptions that name the property.

#include <string>

#include "TestPlugin.h"
#include "ofxsCore.h"

namespace {

// Reads and writes a host property set through the wrapper and compares the results with what was
// put into the raw set or can be read back from it. SetUp loads the plug-in, fills raw directly,
// then gives its handle to props, so both look at the same storage. If the load fails, the
// assertion ends SetUp and the test body does not run.
class Properties : public testplugin::PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_EQ(load(), kOfxStatOK);
        // The second argument is 1 for the single count and 2 for the pair in scale, but 0 for
        // names, whose list the append test grows from two entries to three.
        raw.addInt("count", 1, {4});
        raw.addString("names", 0, {"a", "b"});
        raw.addDouble("scale", 2, {1.0, 2.0});
        props.propSetHandle(raw.handle());
    }
    kinova::host::PropertySet raw{"test set"};
    OFX::PropertySet props;
};

// Turns a throw into text that can be searched. The fallback text does not contain "missing", so a
// call that throws nothing fails that search too.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

TEST_F(Properties, UnknownPropertyThrowsWithItsName)
{
    EXPECT_THROW(props.propGetInt("missing"), OFX::Exception::PropertyUnknownToHost);
    EXPECT_THROW(props.propSetString("missing", "x"), OFX::Exception::PropertyUnknownToHost);
    EXPECT_NE(messageOf([&] { props.propGetDouble("missing"); }).find("missing"), std::string::npos);
}

TEST_F(Properties, BadIndexThrowsASuiteStatus)
{
    try {
        // The two strings sit at indices 0 and 1, so 2 is the first index past the end.
        props.propGetString("names", 2);
        FAIL() << "no exception";
    } catch (const OFX::Exception::Suite& e) {
        EXPECT_EQ(e.status(), kOfxStatErrBadIndex);
        EXPECT_NE(std::string(e.what()).find("names"), std::string::npos);
    }
}

TEST_F(Properties, WrongTypeIsRefused)
{
    EXPECT_THROW(props.propGetString("count"), OFX::Exception::PropertyValueIllegalToHost);
}

TEST_F(Properties, OptionalReadsGiveDefaultsInsteadOfThrowing)
{
    EXPECT_EQ(props.propGetInt("missing", false), 0);
    // Here the name exists and only the index is out of range; the other reads in this test use an
    // unknown name.
    EXPECT_EQ(props.propGetString("names", 5, false), "");
    EXPECT_EQ(props.propGetPointer("missing", false), nullptr);
    EXPECT_EQ(props.propGetDimension("missing", false), 0);
    EXPECT_NO_THROW(props.propSetInt("missing", 1, false));
}

TEST_F(Properties, ValuesRoundTrip)
{
    props.propSetDouble("scale", 0.25, 1);
    EXPECT_EQ(props.propGetDouble("scale", 1), 0.25);
    // Index 0 is read again to show that the write to index 1 left its neighbour alone.
    EXPECT_EQ(props.propGetDouble("scale", 0), 1.0);
    EXPECT_EQ(props.propGetInt("count"), 4);
    EXPECT_EQ(props.propGetDimension("names"), 2);
}

TEST_F(Properties, AppendAsksTheDimensionAndWritesAfterTheLast)
{
    props.propAppendString("names", "c");
    EXPECT_EQ(raw.getStrings("names"), (std::vector<std::string>{"a", "b", "c"}));
    // The reset brings back the two values given to addString, so the appended "c" disappears.
    props.propReset("names");
    EXPECT_EQ(raw.getStrings("names"), (std::vector<std::string>{"a", "b"}));
}

TEST(StatusNames, NameTheStatus)
{
    EXPECT_STREQ(OFX::mapStatusToString(kOfxStatErrBadIndex), "kOfxStatErrBadIndex");
    EXPECT_STREQ(OFX::mapStatusToString(kOfxStatErrImageFormat), "kOfxStatErrImageFormat");
    // This status is not a failure, so it must pass through without an exception.
    EXPECT_NO_THROW(OFX::throwSuiteStatusException(kOfxStatReplyDefault));
    try {
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        FAIL() << "no exception";
    } catch (const OFX::Exception::Suite& e) {
        EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
    }
}

}  // namespace
