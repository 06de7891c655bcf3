/*
 * Exercises saving and listing presets through real folders. Tests of the default location first
 * clear the environment variables it is derived from, under a guard that restores them, while the
 * others pass a temporary folder directly. Successful saves are checked through the returned
 * snapshot, the folder's entries and the list. Failed saves are checked by their exact message and
 * by what remains on disk, since a failure must leave neither a partial file nor a new folder. The
 * last tests fix the order of the list, its limit of 257 and the refusal of a save that would not
 * fit.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Environment.h"
#include "TempFolder.h"
#include "presets/Defaults.h"
#include "presets/FileOperations.h"
#include "presets/PresetFormat.h"
#include "presets/PresetStore.h"
#include "presets/Validation.h"

namespace kinova::presets {
namespace {

using kinova::testing::TempFolder;
namespace fs = std::filesystem;

// The Linux folder below home when XDG_DATA_HOME is unset.
const char* const kBelowHome = "/.local/share/Ardentis/MovaraVadeV2Engine/Presets";

// Binary mode writes the exact byte count, which the size limit cases depend on.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Includes dot files, so a leftover pending file is seen too. The set removes the unspecified
// order in which a folder is iterated.
std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Keeps the order of the list, so comparing the result also checks sorting.
std::vector<std::string> ids(const std::vector<Snapshot>& list)
{
    std::vector<std::string> out;
    for (const Snapshot& s : list) out.push_back(s.id);
    return out;
}

// Builds the file content without calling save, so tests can choose the file name and go past the
// limit on saves. A name that cannot be encoded makes value() throw.
std::string validFile(const std::string& name, double endX)
{
    return encodePreset(validate(Snapshot{"", name, {{"endX", endX}}})).value();
}

// Passes only if save throws a std::runtime_error with exactly this text. A normal return is
// recorded as a failure, and another type of exception leaves the helper and fails the test.
void expectSaveFails(Snapshot s, const std::string& folder, const std::string& message)
{
    try {
        save(std::move(s), folder);
        ADD_FAILURE() << "saved, expected: " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// The canonical upper-case text of a UUID, then ".kvpreset".
bool isUuidFileName(const std::string& name)
{
    // On a short name substr just returns fewer characters, and the length check on the next line
    // then refuses it.
    const std::string uuid = name.substr(0, 36);
    if (name.size() != 36 + 9 || name.compare(36, 9, ".kvpreset") != 0) return false;
    for (size_t i = 0; i < uuid.size(); ++i) {
        // The groups of 8, 4, 4, 4 and 12 digits put the hyphens at these four indexes. Lower-case
        // digits are refused.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = uuid[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

using testing::setVariable;
using testing::VariablesGuard;

// The variables the preset folder is derived from, cleared for one test and put back afterwards.
VariablesGuard placesGuard() { return VariablesGuard({"HOME", "XDG_DATA_HOME", "APPDATA", "USERPROFILE"}); }

#if defined(_WIN32)
// The profile folder points somewhere else on purpose, so the result shows that the roaming folder
// takes precedence over it.
TEST(PresetStore, FolderIsBelowTheRoamingApplicationData)
{
    // Must come before the variables are set: it saves the caller's values and puts them back when
    // the test ends, even after a failed assertion.
    const VariablesGuard guard = placesGuard();
    TempFolder appData;
    setVariable("APPDATA", appData.path());
    setVariable("USERPROFILE", "C:\\Users\\nobody");
    const std::string folder = directory();
    EXPECT_EQ(folder, appData.path() + "\\Ardentis\\MovaraVadeV2Engine\\Presets");

    // A save lands there, creating the folders on the way.
    const Snapshot stored = save(Snapshot{"", "Windows", {}}, folder);
    EXPECT_TRUE(
        fs::is_regular_file(fs::path(appData.path()) / "Ardentis" / "MovaraVadeV2Engine" / "Presets" / stored.id));
    // On Windows the folder saved to is also the only one read.
    EXPECT_EQ(readDirectories(), std::vector<std::string>{folder});
}
#else
// Goes from the HOME variable to the home folder in the account database, used when HOME is unset
// or empty, and then to the XDG variable.
TEST(PresetStore, FolderIsBelowHomeOrTheAccountsHome)
{
    // Declared first so that the direct setenv and unsetenv calls below are undone at the end of
    // the test.
    const VariablesGuard guard = placesGuard();
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(directory(), home.path() + kBelowHome);

    const passwd* account = ::getpwuid(::getuid());
    // Stops the test before pw_dir is read through a null pointer.
    ASSERT_NE(account, nullptr);
    ::unsetenv("HOME");
    EXPECT_EQ(directory(), std::string(account->pw_dir) + kBelowHome);
    ::setenv("HOME", "", 1);
    EXPECT_EQ(directory(), std::string(account->pw_dir) + kBelowHome);

    // An absolute XDG_DATA_HOME takes the place of ~/.local/share; a relative one is ignored.
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    EXPECT_EQ(directory(), home.path() + "/data/Ardentis/MovaraVadeV2Engine/Presets");
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(directory(), home.path() + kBelowHome);
}
#endif

TEST(PresetStore, FirstSaveCreatesTheFolderAndOneUuidNamedFile)
{
    const VariablesGuard guard = placesGuard();
    TempFolder home;
    // Setting both variables lets the same test run on Windows and elsewhere, with the folder
    // ending up below the temporary home either way.
    setVariable("HOME", home.path());
    setVariable("APPDATA", home.path());
    const std::string folder = directory();
    // Asking for the folder must only compute a path. Creating it is left to the save below.
    ASSERT_TRUE(fs::is_empty(home.path()));

    Snapshot s = defaults();
    s.name = "Mon preset";
    s.values["endX"] = 100;
    const Snapshot stored = save(s, folder);

    EXPECT_TRUE(isUuidFileName(stored.id)) << stored.id;
    // Exactly one entry means that no pending file stayed beside the published one.
    EXPECT_EQ(entries(folder), std::set<std::string>{stored.id});
    EXPECT_EQ(stored.name, "Mon preset");
    EXPECT_EQ(stored.values, validate(s).values);

    // Parsed with the JSON library and not with decodePreset, so a mistake shared by encoding and
    // decoding would still show.
    const nlohmann::json file = nlohmann::json::parse(readText(folder + kPathSeparator + stored.id));
    EXPECT_EQ(file.size(), 4u);
    EXPECT_EQ(file.at("format"), "MovaraVadeV2EnginePreset");
    EXPECT_EQ(file.at("version"), 1);
    // Needed besides the comparison above, because 1.0 also equals 1.
    EXPECT_TRUE(file.at("version").is_number_integer());
    EXPECT_EQ(file.at("name"), "Mon preset");
    // The file holds every value, not just the endX that was changed, so it does not rely on
    // defaults when read back.
    EXPECT_EQ(file.at("values").size(), defaults().values.size());
    EXPECT_EQ(file.at("values").at("endX"), 100.0);

    const std::vector<Snapshot> listed = list(folder);
    // Ends the test on a wrong count, since indexing an empty list would be undefined.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, stored.id);
    EXPECT_EQ(listed[0].name, stored.name);
    EXPECT_EQ(listed[0].values, stored.values);
}

TEST(PresetStore, SavingTwiceUnderOneNameGivesTwoPresets)
{
    TempFolder folder;
    const Snapshot first = save(Snapshot{"", "Doublon", {}}, folder.path());
    const Snapshot second = save(Snapshot{"", "Doublon", {}}, folder.path());
    EXPECT_NE(first.id, second.id);
    std::vector<std::string> expected = {first.id, second.id};
    // The list goes by file name and the names are random, so the order of the two saves says
    // nothing about their order in the list.
    std::sort(expected.begin(), expected.end());
    const std::vector<Snapshot> listed = list(folder.path());
    EXPECT_EQ(ids(listed), expected);
    for (const Snapshot& s : listed) EXPECT_EQ(s.name, "Doublon");
}

// All cases share one root that holds a single file. The first two must fail without leaving the
// folder "new", although its path is usable. A folder cannot be made below a regular file. The
// 300-character name exceeds the usual limit of 255 per path component, so its parents "new" and
// "new/a" may already exist when creation fails and must be gone afterwards.
TEST(PresetStore, RefusedSavesLeaveNothingBehind)
{
    TempFolder root;
    writeText(root / "file", "");
    const struct {
        const char* what;
        Snapshot snapshot;
        std::string folder;
        const char* message;
    } cases[] = {
        {"invalid snapshot", Snapshot{"", "", {}}, root / "new/Presets", "Nom requis (240 octets maximum)."},
        {"out-of-range value", Snapshot{"", "p", {{"usage", 9}}}, root / "new/Presets",
         "Valeur hors limites dans le preset."},
        {"folder below a file", Snapshot{"", "p", {}}, root / "file/Presets",
         "Impossible de creer le dossier de presets."},
        {"folder fails after making parents", Snapshot{"", "p", {}},
         root / ("new/a/" + std::string(300, 'n') + "/Presets"), "Impossible de creer le dossier de presets."},
        {"no folder at all", Snapshot{"", "p", {}}, "", "Impossible de creer le dossier de presets."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSaveFails(c.snapshot, c.folder, c.message);
        // Checked after each case, so a leftover is reported under the case that caused it.
        EXPECT_EQ(entries(root.path()), std::set<std::string>{"file"});
    }
}

// The folder exists and the message is the one for storing, not the one for a missing name, so
// this covers a failure later than the name check.
TEST(PresetStore, NameThatCannotBeEncodedStoresNothing)
{
    TempFolder folder;
    expectSaveFails(Snapshot{"", "caf\xE9", {}}, folder.path(), "Impossible de memoriser le preset.");
    EXPECT_TRUE(entries(folder.path()).empty());
}

#if defined(__linux__)
// The folder exists, so the step that creates it succeeds and the failure comes from writing. That
// is why the message differs from the one for folders.
TEST(PresetStore, FolderThatCannotBeWrittenStoresNothing)
{
    // Even root cannot create files in a process folder of the kernel.
    expectSaveFails(Snapshot{"", "p", {}}, "/proc/self", "Impossible de memoriser le preset.");
}
#endif

// Passing the file name to saveAs forces a collision that random names would practically never
// produce. The refusal must keep the existing content and also remove the save's own pending file,
// which the check of the entries covers.
TEST(PresetStore, PublicationNeverReplacesAnExistingFile)
{
    TempFolder folder;
    writeText(folder / "TAKEN.kvpreset", "someone else's preset");
    try {
        saveAs(Snapshot{"", "p", {}}, folder.path(), "TAKEN.kvpreset");
        ADD_FAILURE() << "published over an existing file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Impossible de publier le preset.");
    }
    EXPECT_EQ(readText(folder / "TAKEN.kvpreset"), "someone else's preset");
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{"TAKEN.kvpreset"});
}

// The pending file is named after the target, with a dot in front and ".pending" behind. When that
// name is taken, the save stops before publishing, and its cleanup must not delete a file it did
// not create.
TEST(PresetStore, PendingFileOfAnotherSaveIsLeftAlone)
{
    TempFolder folder;
    writeText(folder / ".BUSY.kvpreset.pending", "another save in progress");
    try {
        saveAs(Snapshot{"", "p", {}}, folder.path(), "BUSY.kvpreset");
        ADD_FAILURE() << "wrote over another save's pending file";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Impossible de memoriser le preset.");
    }
    EXPECT_EQ(readText(folder / ".BUSY.kvpreset.pending"), "another save in progress");
    EXPECT_EQ(entries(folder.path()), std::set<std::string>{".BUSY.kvpreset.pending"});
}

// A folder that does not exist, or an empty path, gives an empty list and no exception, as on a
// first start before anything was saved.
TEST(PresetStore, MissingFolderListsNothing)
{
    TempFolder root;
    EXPECT_TRUE(list(root / "absent").empty());
    EXPECT_TRUE(list("").empty());
}

TEST(PresetStore, ListsOnlyRegularPresetFilesWithinTheSizeLimit)
{
    TempFolder folder;
    const std::string valid = validFile("ok", 100);
    std::string big = valid;
    // Pads to exactly the largest accepted size. One more space gives the 65537 bytes that must be
    // left out.
    big.append(65536 - big.size(), ' ');
    const std::string tooBig = big + " ";
    // Lies beside the folder and holds a valid preset, so only being reached through a link can
    // keep A2 out of the list.
    const std::string outside = folder.path() + "-outside.kvpreset";
    writeText(outside, valid);

    writeText(folder / "B.kvpreset", valid);
#if !defined(_WIN32)
    ASSERT_EQ(::symlink((folder / "B.kvpreset").c_str(), (folder / "A.kvpreset").c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), (folder / "A2.kvpreset").c_str()), 0);
    ASSERT_EQ(::mkfifo((folder / "D.kvpreset").c_str(), 0644), 0);  // must not block the reader
#endif
    // Has the right extension but is a folder, so matching the name alone is not enough to be
    // listed.
    ASSERT_TRUE(fs::create_directory(folder / "C.kvpreset"));
    writeText(folder / ".E.kvpreset.pending", valid);
    writeText(folder / "F.json", valid);
    writeText(folder / "G.kvpreset", tooBig);
    writeText(folder / "H.kvpreset", big);
    // The replaced text is 12 characters long, quotes and space included. Its position is searched
    // in the first copy, which works because equal input encodes to equal text.
    writeText(folder / "I.kvpreset", validFile("ok", 100).replace(valid.find("\"version\": 1"), 12, "\"version\": 2"));
    writeText(folder / "J.kvpreset",
              "{\"format\":\"MovaraVadeV2EnginePreset\",\"version\":1,\"name\":\"partial\",\"values\":{\"endX\":5}}");
    // The whole name is the extension without its dot, so it must not count as a preset.
    writeText(folder / "kvpreset", valid);

    const std::vector<Snapshot> listed = list(folder.path());
    // Removed before the checks below, because a failed ASSERT would return and leave this file
    // outside the temporary folder.
    std::remove(outside.c_str());
    EXPECT_EQ(ids(listed), (std::vector<std::string>{"B.kvpreset", "H.kvpreset", "J.kvpreset"}));
    ASSERT_EQ(listed.size(), 3u);
    // J stores only endX, and the remaining values must be the ones validation gives the same
    // partial snapshot.
    EXPECT_EQ(listed[2].values, validate(Snapshot{"", "partial", {{"endX", 5}}}).values);
}

TEST(PresetStore, ListsTheFirst257ValidPresetsInNameOrder)
{
    TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        char name[32];
        // Three padded digits make name order equal to number order, from P000 to P299.
        std::snprintf(name, sizeof name, "P%03d.kvpreset", i);
        names.push_back(name);
    }
    // Invalid files sort among the valid ones and must not use up the 257 places.
    std::vector<std::string> creation = names;
    // Adds 20 invalid files from P100-bad to P385-bad. As '-' sorts before '.', P100-bad comes
    // just ahead of P100, and eleven of them fall before P256, the last valid name expected.
    for (int i = 0; i < 300; i += 15) creation.push_back("P" + std::to_string(100 + i) + "-bad.kvpreset");
    // Creation order is mixed so that a list in folder order would hardly pass. The fixed seed
    // repeats the same order on each run with the same library.
    std::shuffle(creation.begin(), creation.end(), std::mt19937(7));
    for (const std::string& name : creation) {
        const bool bad = name.find("-bad") != std::string::npos;
        // Each valid preset is named after its file, so the last check can tell whether content
        // and id belong together.
        writeText(folder / name, bad ? std::string("{}") : validFile(name, 1));
    }

    const std::vector<Snapshot> listed = list(folder.path());
    EXPECT_EQ(ids(listed), std::vector<std::string>(names.begin(), names.begin() + 257));
    for (const Snapshot& s : listed) EXPECT_EQ(s.name, s.id);
}

// A save is refused when the new preset would not appear or would push out a listed one. With 257
// names starting with '!', a UUID name would come 258th. With 257 starting with 'Z', it would come
// first and drop the last of them.
TEST(PresetStore, ASaveTheListWouldNotShowIsRefusedAndKeepsNothing)
{
    // File names before every UUID ('!' < '0'), after every UUID ('Z' > 'F'), and invalid files that
    // take no place in the list.
    const struct {
        const char* what;
        const char* prefix;
        int valid;
        int invalid;
        // Whether the save must succeed. If not, the folder and the list must stay as they were.
        bool saved;
    } cases[] = {
        {"full list, new name after every listed one", "!", 257, 0, false},
        {"full list, new name would hide the last listed one", "Z", 257, 0, false},
        {"one place left", "Z", 256, 0, true},
        {"invalid files use no place", "!", 256, 40, true},
        {"more presets than the list holds", "!", 300, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Counting from 1000 gives each name four digits, so text order matches number order.
        for (int i = 0; i < c.valid; ++i)
            writeText(folder / (c.prefix + std::to_string(1000 + i) + ".kvpreset"), validFile("v", 1));
        for (int i = 0; i < c.invalid; ++i) writeText(folder / (c.prefix + std::to_string(i) + "-bad.kvpreset"), "{}");
        const std::set<std::string> before = entries(folder.path());
        // Holds at most 257 ids, even in the case with 300 valid files.
        const std::vector<std::string> listedBefore = ids(list(folder.path()));
        if (c.saved) {
            const Snapshot s = save(Snapshot{"", "Nouveau", {}}, folder.path());
            const std::vector<std::string> listed = ids(list(folder.path()));
            EXPECT_NE(std::find(listed.begin(), listed.end(), s.id), listed.end());
            // The list must grow by one, from 256 to 257, so the new preset did not displace
            // another.
            EXPECT_EQ(listed.size(), listedBefore.size() + 1);
        } else {
            expectSaveFails(Snapshot{"", "Nouveau", {}}, folder.path(),
                            "Impossible de memoriser le preset : la liste est pleine (257 presets).");
            // Comparing all entries also catches a pending file or a published one that was not
            // taken back.
            EXPECT_EQ(entries(folder.path()), before);
            EXPECT_EQ(ids(list(folder.path())), listedBefore);
        }
    }
}

}  // namespace
}  // namespace kinova::presets
