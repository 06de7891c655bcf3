// Holds every string constant of the OFX headers to the published standard's spelling: a host
// or plug-in written elsewhere matches names byte for byte, so one wrong letter means a feature
// that silently does not exist. The constants come from the preprocessor's own dump of every
// header, so a newly added one cannot escape the check.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Names = std::map<std::string, std::string>;

// Constants of earlier versions of the standard that the published 1.5 headers no longer carry;
// plug-ins built against the old names still use them, so they stay, with their old values.
const Names kDeprecated = {
    {"kOfxImageComponentYUVA", "OfxImageComponentYUVA"},
    {"kOfxImageEffectContextReader", "OfxImageEffectContextReader"},
    {"kOfxImageEffectContextWriter", "OfxImageEffectContextWriter"},
    {"kOfxImageEffectPropInAnalysis", "OfxImageEffectPropInAnalysis"},
    {"kOfxImageEffectPropUnmappedComponents", "OfxImageEffectPropUnmappedComponents"},
    {"kOfxImageEffectPropUnmappedPixelDepth", "OfxImageEffectPropUnmappedPixelDepth"},
    {"kOfxInteractPropViewportSize", "OfxInteractPropViewport"},
    {"kOfxParamDoubleTypeNormalisedX", "OfxParamDoubleTypeNormalisedX"},
    {"kOfxParamDoubleTypeNormalisedXAbsolute", "OfxParamDoubleTypeNormalisedXAbsolute"},
    {"kOfxParamDoubleTypeNormalisedXY", "OfxParamDoubleTypeNormalisedXY"},
    {"kOfxParamDoubleTypeNormalisedXYAbsolute", "OfxParamDoubleTypeNormalisedXYAbsolute"},
    {"kOfxParamDoubleTypeNormalisedY", "OfxParamDoubleTypeNormalisedY"},
    {"kOfxParamDoubleTypeNormalisedYAbsolute", "OfxParamDoubleTypeNormalisedYAbsolute"},
    {"kOfxPropKeyString", "kOfxPropKeyString"},
    {"kOfxPropKeySym", "kOfxPropKeySym"},
};

Names readTable(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    Names names;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << "table line without a value: " << line;
        if (tab == std::string::npos) continue;
        names[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return names;
}

struct Macros {
    Names strings;                     // kOfx... defined as one plain string literal
    std::vector<std::string> unclear;  // kOfx... whose definition looks like a string but is not one
};

bool isIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Reads "#define NAME BODY" lines. A body that is another macro's name is followed to that macro,
// so an alias of a string constant is checked as one.
Macros readMacros(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    Names bodies;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string define, name;
        words >> define >> name;
        if (define != "#define" || name.find('(') != std::string::npos) continue;
        std::string body;
        std::getline(words, body);
        body.erase(0, body.find_first_not_of(' '));
        bodies[name] = body;
    }
    Macros macros;
    for (const auto& [name, original] : bodies) {
        if (name.rfind("kOfx", 0) != 0) continue;
        std::string body = original;
        for (int hops = 0; hops < 8 && isIdentifier(body) && bodies.count(body); ++hops) body = bodies[body];
        const bool quoted = body.size() >= 2 && body.front() == '"' && body.back() == '"';
        const std::string inner = quoted ? body.substr(1, body.size() - 2) : std::string();
        if (quoted && inner.find_first_of("\"\\") == std::string::npos)
            macros.strings[name] = inner;
        else if (body.find('"') != std::string::npos)
            macros.unclear.push_back(name + " " + original);
    }
    return macros;
}

class StandardNames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        table_ = new Names(readTable(OFX_STANDARD_NAMES_TABLE));
        macros_ = new Macros(readMacros(OFX_HEADER_MACROS));
    }
    static void TearDownTestSuite()
    {
        delete table_;
        delete macros_;
    }
    static Names* table_;
    static Macros* macros_;
};
Names* StandardNames::table_ = nullptr;
Macros* StandardNames::macros_ = nullptr;

TEST_F(StandardNames, EveryNameOfTheStandardIsDefinedWithItsValue)
{
    ASSERT_GT(table_->size(), 500u) << "the table of the standard's names did not load";
    std::vector<std::string> wrong;
    for (const auto& [name, value] : *table_) {
        const auto ours = macros_->strings.find(name);
        if (ours == macros_->strings.end())
            wrong.push_back(name + ": missing, the standard's value is \"" + value + "\"");
        else if (ours->second != value)
            wrong.push_back(name + ": ours \"" + ours->second + "\", the standard's \"" + value + "\"");
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST_F(StandardNames, EveryStringConstantWeDefineIsTheStandardsOrAKnownOldOne)
{
    ASSERT_FALSE(macros_->strings.empty()) << "the headers' macro dump did not load";
    std::vector<std::string> unknown;
    for (const auto& [name, value] : macros_->strings)
        if (!table_->count(name) && !kDeprecated.count(name)) unknown.push_back(name + " \"" + value + "\"");
    EXPECT_TRUE(unknown.empty()) << "not in the standard's table: " << ::testing::PrintToString(unknown);
    EXPECT_TRUE(macros_->unclear.empty())
        << "string constants that are not one plain literal: " << ::testing::PrintToString(macros_->unclear);
}

TEST_F(StandardNames, OldNamesKeepTheValuesTheyWerePublishedWith)
{
    for (const auto& [name, value] : kDeprecated) {
        EXPECT_EQ(table_->count(name), 0u) << name << " is in the current standard: take it off the old list";
        const auto ours = macros_->strings.find(name);
        if (ours == macros_->strings.end())
            ADD_FAILURE() << name << " is no longer defined";
        else
            EXPECT_EQ(ours->second, value) << name;
    }
}

}  // namespace
