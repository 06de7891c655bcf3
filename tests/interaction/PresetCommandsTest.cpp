// The "My Presets" group: saving, listing and loading user presets, with their status lines.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EffectHost.h"

namespace kinova::interaction::testing {
namespace {

namespace fs = std::filesystem;

// Presets reach the folder in two ways here, through the panel with save() or by hand with
// writeFile(). Results are then checked on both sides: the files on disk, and the list, status and
// values of an instance.
class PresetCommands : public EffectHost {
protected:
    void SetUp() override
    {
        EffectHost::SetUp();
        start();
    }

    std::vector<fs::path> presetFiles() const
    {
        std::vector<fs::path> files;
        std::error_code ec;
        // With an error code, a missing folder yields an empty range instead of an exception, so
        // "no file written" also holds when the folder was never created. The order of entries is
        // unspecified, so tests rely on the count, or on the first entry when it is the only one.
        for (const auto& entry : fs::directory_iterator(presetFolder(), ec)) files.push_back(entry.path());
        return files;
    }

    void writeFile(const std::string& name, const std::string& text) const
    {
        // Does nothing when the folder exists, so a test can write several files in a row.
        fs::create_directories(presetFolder());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next button press reads it.
        std::ofstream(presetFolder() + "/" + name) << text;
    }

    // The last argument picks the instance to save from; tests that save from the fixture's own
    // instance leave it out.
    void save(const std::string& name, host::Instance* on = nullptr)
    {
        // The name goes in first, because the button saves under the name the panel holds at that
        // moment.
        edit("savedPresetName", name, on);
        press("savePreset", on);
    }
};

TEST_F(PresetCommands, SaveWritesOneFileListsItAndSaysSo)
{
    save("Mon titre");
    const auto files = presetFiles();
    // An assertion that stops the test, since files[0] is read next.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".kvpreset");
    // 32 hexadecimal digits and 4 hyphens make 36, so the file name does not come from the title.
    EXPECT_EQ(files[0].stem().string().size(), 36u);  // a UUID
    EXPECT_EQ(text("presetStatus"), "Memorise : Mon titre. Valeurs a cette image, sans les keyframes.");
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun", "Mon titre"}));
    // Saving adds the entry but does not select it.
    EXPECT_EQ(number("savedPresetList"), 0);
}

TEST_F(PresetCommands, AnEmptyNameWritesNoFile)
{
    save("");
    EXPECT_TRUE(presetFiles().empty());
    EXPECT_EQ(text("presetStatus"), "Preset : Nom requis (240 octets maximum).");
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun"}));
}

TEST_F(PresetCommands, AControlCharacterInTheNameIsRefused)
{
    // The tab is the control character. The name is not empty, so the refusal has its own message.
    save("deux\tmots");
    EXPECT_TRUE(presetFiles().empty());
    EXPECT_EQ(text("presetStatus"), "Preset : Nom de preset invalide.");
}

TEST_F(PresetCommands, SavedInOneInstanceLoadsInAnotherWithTheSameValues)
{
    struct Value {
        const char* name;
        host::ParamValue value;
    };
    // The table mixes numbers, choices, switches and points, so each kind has to survive the trip
    // through the file.
    const Value values[] = {{"endSize", 130.0},
                            {"material", 3},
                            {"pathEnabled", true},
                            {"shockForce", 150.0},
                            {"glowTint", true},
                            {"startPosition", {12.0, -34.0}},
                            {"pathControl2", {-7.0, 9.0}},
                            {"edgeMode", 2},
                            {"preset", 9}};
    for (const Value& v : values) quietly(v.name, v.value);
    host::Instance& first = *instance;
    // Created before the save, so the list it read at creation cannot hold the new preset.
    host::Instance& second = newInstance();
    save("Partage", &first);

    // The second instance sees it only after its refresh.
    EXPECT_EQ(options("savedPresetList", &second), (std::vector<std::string>{"Aucun"}));
    press("refreshPresets", &second);
    EXPECT_EQ(text("presetStatus", &second), "Liste actualisee. Rotative Elastic est dans le menu Preset.");
    ASSERT_EQ(options("savedPresetList", &second), (std::vector<std::string>{"Aucun", "Partage"}));

    // Drops what the refresh button logged, so that the edit blocks counted below belong to the
    // load alone.
    second.clearLogs();
    edit("savedPresetList", 1, &second);
    // Compared with the saving instance rather than the table, so the check is on what that
    // instance really held.
    for (const Value& v : values) EXPECT_EQ(second.value(v.name), first.value(v.name)) << v.name;
    EXPECT_EQ(text("savedPresetName", &second), "Partage");
    EXPECT_EQ(text("presetStatus", &second), "Charge : Partage. Les keyframes existantes sont conservees.");
    // A load is a single edit block, which lets a host undo it in one step; closed means that its
    // end was reached too.
    ASSERT_EQ(second.editBlocks().size(), 1u);
    EXPECT_EQ(second.editBlocks()[0].name, "Charger un preset Movara");
    EXPECT_TRUE(second.editBlocks()[0].closed);
    // The panel follows the loaded preset.
    EXPECT_EQ(second.value("presetMenu")[0], 11);
}

// A new instance reads the list at creation but writes no value there: its first heard change
// catches up, and keeps the user's own pick of a saved preset.
TEST_F(PresetCommands, ANewInstancesListIsReadyAndItsFirstPickLoads)
{
    quietly("endSize", 130.0);
    save("Partage");
    host::Instance& fresh = newInstance();
    // No refresh button was pressed: the list was read at creation.
    ASSERT_EQ(options("savedPresetList", &fresh), (std::vector<std::string>{"Aucun", "Partage"}));
    edit("savedPresetList", 1, &fresh);
    EXPECT_EQ(fresh.value("endSize")[0], 130.0);
    EXPECT_EQ(text("presetStatus", &fresh), "Charge : Partage. Les keyframes existantes sont conservees.");

    // A pick the project kept may name another preset once the list is read again: any other first
    // change puts the list back on "Aucun".
    host::Instance& reopened = newInstance();
    // The index is put in place without the effect hearing a change, as when a project is
    // reopened.
    reopened.param("savedPresetList").setConstant(host::ParamValue(1));
    // The first heard change is to another parameter, so the kept pick goes back to 0. The size
    // stays at 100 instead of the saved 130, which shows that nothing was loaded.
    edit("endAngle", 10.0, &reopened);
    EXPECT_EQ(reopened.value("savedPresetList")[0], 0);
    EXPECT_EQ(reopened.value("endSize")[0], 100.0);
}

TEST_F(PresetCommands, ReloadButtonLoadsTheSelectedEntry)
{
    quietly("endAngle", 45.0);
    save("Angle");
    // Back to 0, so the 45 expected below can only come from the file.
    quietly("endAngle", 0.0);
    // Selecting the entry quietly loads nothing; the button has to do it.
    quietly("savedPresetList", 1);
    press("loadPreset");
    EXPECT_EQ(number("endAngle"), 45);
}

TEST_F(PresetCommands, AucunKeepsTheSettingsAndOnlySaysSo)
{
    save("Un");
    // Set after the save, so it differs from the stored size and an unwanted load would show.
    quietly("endSize", 77.0);
    instance->clearLogs();
    edit("savedPresetList", 0);
    EXPECT_EQ(text("presetStatus"), "Aucun preset selectionne. Reglages actuels conserves.");
    EXPECT_EQ(number("endSize"), 77);
    EXPECT_TRUE(instance->editBlocks().empty());
    // The two summaries are allowed because a heard change ends in a refresh, which may rewrite
    // them.
    for (const std::string& name : pluginWrites())
        EXPECT_TRUE(name == "presetStatus" || name == "timingSummary" || name == "departureSummary") << name;
}

TEST_F(PresetCommands, LoadingIntoAKeyedParameterAddsAKeyAndKeepsTheOthers)
{
    quietly("endSize", 120.0);
    save("Grand");
    // The keys are added after the save, so the file holds the plain 120 and only the loading side
    // is animated.
    ASSERT_EQ(instance->setKey("endSize", 0, 80.0), kOfxStatOK);
    ASSERT_EQ(instance->setKey("endSize", 48, 90.0), kOfxStatOK);
    host->setTime(24);
    edit("savedPresetList", 1);
    // The load writes at the current time, 24, between the keys at 0 and 48, whose values must
    // stay.
    EXPECT_EQ(instance->keyTimes("endSize"), (std::vector<double>{0, 24, 48}));
    EXPECT_EQ(instance->valueAt("endSize", 24)[0], 120);
    EXPECT_EQ(instance->valueAt("endSize", 0)[0], 80);
    EXPECT_EQ(instance->valueAt("endSize", 48)[0], 90);
    // An unanimated parameter stays unanimated.
    EXPECT_EQ(instance->numKeys("endAngle"), 0);
}

TEST_F(PresetCommands, SaveRecordsTheValuesAtTheCurrentFrameOnly)
{
    ASSERT_EQ(instance->setKey("endSize", 0, 50.0), kOfxStatOK);
    ASSERT_EQ(instance->setKey("endSize", 20, 150.0), kOfxStatOK);
    // Halfway between the keys at 0 and 20, the size is (50 + 150) / 2 = 100.
    host->setTime(10);
    save("Milieu");
    host::Instance& other = newInstance();
    edit("savedPresetList", 1, &other);
    // The other instance receives a plain value, with no key created for it.
    EXPECT_EQ(other.numKeys("endSize"), 0);
    EXPECT_EQ(other.value("endSize")[0], 100);
}

TEST_F(PresetCommands, HandWrittenFilesAreListedAndMalformedOnesLeftOut)
{
    // The one well-formed file of the current kind. It names endX, which the load puts into the
    // first component of endPosition.
    writeFile("A.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "A la main",
                                "values": {"endSize": 60, "endX": 100}})");
    // The JSON stops after the name, so it cannot be parsed.
    writeFile("B.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Casse",)");
    // Well formed, but of version 2, which is not accepted.
    writeFile("C.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 2, "name": "Futur", "values": {}})");
    // A single value out of range, usage 9, leaves out the whole file.
    writeFile("D.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Hors",
                                "values": {"usage": 9}})");
    // The "v2:" at the start of the file name is what adds " (V2)" to the listed name.
    writeFile("v2:E.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Ancien",
                                   "values": {}})");
    // Valid content under another extension is not listed.
    writeFile("F.txt", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Texte", "values": {}})");
    press("refreshPresets");
    EXPECT_EQ(text("presetStatus"), "Liste actualisee. Rotative Elastic est dans le menu Preset.");
    ASSERT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun", "A la main", "Ancien (V2)"}));

    // Both values are moved away from what the load must give: 140 becomes the file's 60, and 80
    // falls back to the default 35.
    quietly("endSize", 140.0);
    quietly("rebound", 80.0);
    edit("savedPresetList", 1);
    EXPECT_EQ(number("endSize"), 60);
    EXPECT_EQ(number("endPosition", 0), 100);
    EXPECT_EQ(number("rebound"), 35);  // what the file lacks takes its default
}

TEST_F(PresetCommands, AnUnreadableFolderIsAnEmptyList)
{
    // Root ignores permission bits, so the folder could not be made unreadable.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any folder";
    writeFile("A.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "A", "values": {}})");
    fs::permissions(presetFolder(), fs::perms::none);
    press("refreshPresets");
    // Restored before the checks, so the folder can be opened again whatever their outcome.
    fs::permissions(presetFolder(), fs::perms::owner_all);
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun"}));
    EXPECT_EQ(text("presetStatus"), "Liste actualisee. Rotative Elastic est dans le menu Preset.");
}

TEST_F(PresetCommands, AFolderThatCannotBeCreatedIsReported)
{
    // A file where the folder's parent should be.
    fs::create_directories(home + "/.local/share/Ardentis");
    // A regular file stands where a directory is needed, so creating the preset folder below it
    // must fail.
    std::ofstream(home + "/.local/share/Ardentis/MovaraVadeV2Engine") << "not a folder";
    save("Bloque");
    EXPECT_EQ(text("presetStatus"), "Preset : Impossible de creer le dossier de presets.");
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun"}));
}

TEST_F(PresetCommands, ASaveLandsInTheDataHomeTheEnvironmentNames)
{
    const std::string dataHome = home + "/data";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // The variable was changed after the instance started, so the save has to look it up now
    // rather than reuse a folder found at creation.
    save("Ailleurs");
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder is missing, the names stay empty and the comparison below fails, with no
    // exception.
    for (const auto& entry : fs::directory_iterator(dataHome + "/Ardentis/MovaraVadeV2Engine/Presets", ec))
        names.push_back(entry.path().extension().string());
    EXPECT_EQ(names, (std::vector<std::string>{".kvpreset"}));
    // Nothing may be left in the default location either.
    EXPECT_FALSE(fs::exists(home + "/.local"));
    EXPECT_EQ(options("savedPresetList"), (std::vector<std::string>{"Aucun", "Ailleurs"}));
}

TEST_F(PresetCommands, PresetsOfTheEarlierFolderStayListedBesideNewOnes)
{
    fs::create_directories(home + kEarlierPresetFolder);
    std::ofstream(home + kEarlierPresetFolder + "/+A.kvpreset")
        << R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Avant", "values": {"endSize": 60}})";
    // The same file name in both folders is listed once, from the current folder.
    std::ofstream(home + kEarlierPresetFolder + "/+B.kvpreset")
        << R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Doublon", "values": {}})";
    // Shares its name with the file holding "Doublon", and its own title "Actuel" is the one
    // listed.
    writeFile("+B.kvpreset", R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "Actuel", "values": {}})");
    save("Nouveau");
    // Counts the current folder only: "+B" and the new save.
    EXPECT_EQ(presetFiles().size(), 2u);
    const std::vector<std::string> listed = options("savedPresetList");
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
              (std::vector<std::string>{"Aucun", "Avant", "Actuel"}));
    // "+" sorts before digits and letters, so the two hand-written files come ahead of the new
    // one, whose name is a UUID.
    EXPECT_EQ(listed[3], "Nouveau");
    // Index 1 is "Avant", so a preset of the earlier folder can be loaded, not just listed.
    edit("savedPresetList", 1);
    EXPECT_EQ(number("endSize"), 60);
}

// The menu shows the first 257 presets in file name order, those of the earlier folder included: a
// save it would not show is refused, the menu and the folders stay as they were, and the status says
// why.
TEST_F(PresetCommands, ASaveTheFullMenuWouldNotShowIsRefused)
{
    const std::string preset = R"({"format": "MovaraVadeV2EnginePreset", "version": 1, "name": "P", "values": {}})";
    // First all 257 files are in the current folder, then 200 are in the earlier one and 57 in the
    // current one. The limit must count both folders together.
    for (const int inEarlierFolder : {0, 200}) {
        SCOPED_TRACE(inEarlierFolder);
        // Both folders are emptied, so files of the first round do not add to the second.
        fs::remove_all(presetFolder());
        fs::remove_all(home + kEarlierPresetFolder);
        fs::create_directories(home + kEarlierPresetFolder);
        for (int i = 0; i < 257; ++i) {
            // Starting at 1000 keeps four digits throughout, P1000 to P1256, so file name order is
            // also number order.
            const std::string name = "P" + std::to_string(1000 + i) + ".kvpreset";
            if (i < inEarlierFolder)
                std::ofstream(home + kEarlierPresetFolder + "/" + name) << preset;
            else
                writeFile(name, preset);
        }
        press("refreshPresets");
        const std::vector<std::string> before = options("savedPresetList");
        // 257 presets and "Aucun" make 258 entries.
        ASSERT_EQ(before.size(), 258u);
        save("Nouveau");
        EXPECT_EQ(text("presetStatus"),
                  "Preset : Impossible de memoriser le preset : la liste est pleine (257 presets).");
        EXPECT_EQ(options("savedPresetList"), before);
        // 257 files remain in the first round and 57 in the second, so the refused save left none
        // behind.
        EXPECT_EQ(presetFiles().size(), std::size_t(257 - inEarlierFolder));
    }
}

}  // namespace
}  // namespace kinova::interaction::testing
