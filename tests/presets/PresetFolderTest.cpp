/*
 * Checks where presets live on each system and how their random names are formed. The folder
 * functions take the system and the user's places as arguments, so one run covers macOS, Windows
 * and Linux whatever the host is. The UUID text is checked first with fixed bytes, where the whole
 * result is known, and then with random draws, where only the fixed digits and distinctness can be
 * checked.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "presets/PresetFolder.h"
#include "presets/RandomUuid.h"

namespace kinova::presets {
namespace {

// Each case fills the places in the order home, roaming data, XDG data home, with an empty string
// for an unknown one. An empty expected folder means that none can be derived. Windows falls back
// from the roaming folder to the home folder, and Linux does so when the XDG path is empty or
// relative.
TEST(PresetFolder, EachSystemKeepsPresetsInItsPerUserDataFolder)
{
    struct Case {
        const char* what;
        System system;
        UserPlaces places;
        const char* folder;
    } cases[] = {
        {"macOS",
         System::MacOS,
         {"/Users/ana", "", ""},
         "/Users/ana/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets"},
        {"macOS, no home", System::MacOS, {"", "", ""}, ""},
        {"Windows",
         System::Windows,
         {"C:\\Users\\ana", "C:\\Users\\ana\\AppData\\Roaming", ""},
         "C:\\Users\\ana\\AppData\\Roaming\\Ardentis\\MovaraVadeV2Engine\\Presets"},
        {"Windows, roaming folder elsewhere",
         System::Windows,
         {"C:\\Users\\ana", "D:\\Profiles\\ana", ""},
         "D:\\Profiles\\ana\\Ardentis\\MovaraVadeV2Engine\\Presets"},
        {"Windows, no APPDATA",
         System::Windows,
         {"C:\\Users\\ana", "", ""},
         "C:\\Users\\ana\\AppData\\Roaming\\Ardentis\\MovaraVadeV2Engine\\Presets"},
        {"Windows, nothing known", System::Windows, {"", "", ""}, ""},
        {"Linux", System::Linux, {"/home/ana", "", ""}, "/home/ana/.local/share/Ardentis/MovaraVadeV2Engine/Presets"},
        {"Linux, XDG_DATA_HOME",
         System::Linux,
         {"/home/ana", "", "/data/ana"},
         "/data/ana/Ardentis/MovaraVadeV2Engine/Presets"},
        {"Linux, relative XDG_DATA_HOME",
         System::Linux,
         {"/home/ana", "", "share"},
         "/home/ana/.local/share/Ardentis/MovaraVadeV2Engine/Presets"},
        {"Linux, no home", System::Linux, {"", "", ""}, ""},
        {"Linux, XDG_DATA_HOME only",
         System::Linux,
         {"", "", "/data/ana"},
         "/data/ana/Ardentis/MovaraVadeV2Engine/Presets"},
        // Other systems' variables mean nothing here.
        {"Linux ignores APPDATA",
         System::Linux,
         {"/home/ana", "C:\\x", ""},
         "/home/ana/.local/share/Ardentis/MovaraVadeV2Engine/Presets"},
        {"macOS ignores XDG_DATA_HOME",
         System::MacOS,
         {"/Users/ana", "", "/data"},
         "/Users/ana/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets"},
    };
    for (const Case& c : cases) EXPECT_EQ(presetFolder(c.system, c.places), c.folder) << c.what;
}

// The earlier Linux folder hangs off the home folder even when an XDG data home is set, as
// /data/ana is here. Without a home there is nothing to derive, so the list is empty.
TEST(PresetFolder, OnlyLinuxStillReadsTheFolderEarlierReleasesSavedTo)
{
    const UserPlaces places{"/home/ana", "", "/data/ana"};
    EXPECT_EQ(earlierPresetFolders(System::Linux, places),
              std::vector<std::string>{"/home/ana/Library/Application Support/Ardentis/MovaraVadeV2Engine/Presets"});
    EXPECT_TRUE(earlierPresetFolders(System::MacOS, places).empty());
    EXPECT_TRUE(earlierPresetFolders(System::Windows, places).empty());
    EXPECT_TRUE(earlierPresetFolders(System::Linux, UserPlaces{}).empty());
}

TEST(RandomUuid, SetsTheVersionAndVariantBitsOfTheCanonicalText)
{
    // Layout of RFC 4122: version in the high nibble of byte 6, variant 10 in the top bits of byte 8.
    std::array<unsigned char, 16> bytes{};
    for (unsigned i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    // Only two bytes change: 06 becomes 46 for the version and 08 becomes 88 for the variant. With
    // all bits set, the same two bytes become 4F and BF, which shows that bits are cleared as well
    // as set.
    EXPECT_EQ(versionFourUuid(bytes), "00010203-0405-4607-8809-0A0B0C0D0E0F");
    bytes.fill(0xFF);
    EXPECT_EQ(versionFourUuid(bytes), "FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF");
}

TEST(RandomUuid, DrawsAreVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::optional<std::string> uuid = randomUuid();
        ASSERT_TRUE(uuid.has_value());
        ASSERT_EQ(uuid->size(), 36u);
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1) and holds the version.
        // Index 19 starts the fourth group, where top bits 10 leave only 8, 9, A or B.
        EXPECT_EQ((*uuid)[14], '4') << *uuid;
        EXPECT_NE(std::string("89AB").find((*uuid)[19]), std::string::npos) << *uuid;
        seen.insert(*uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace kinova::presets
