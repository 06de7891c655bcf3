/*
 * Checks three file operations against real files: publishing a finished file under a free name,
 * creating a file that must not exist yet, and reading a file under a size limit. The first two
 * run in temporary folders, the last on a kernel file. Content is checked after each refusal to
 * publish or create, since a false result alone would not show that the files were left intact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempFolder.h"
#include "presets/FileOperations.h"

namespace kinova::presets {
namespace {

using kinova::testing::TempFolder;

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path)
{
    // Binary mode keeps Windows from translating line ends, so the text compared is the bytes on
    // disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PresetFileOperations, PublicationMovesTheFileButNeverReplacesOne)
{
    const struct {
        const char* what;
        bool (*publish)(const std::string&, const std::string&);
    } publications[] = {{"no-replace rename", renameWithoutReplacing}, {"link then unlink", linkWithoutReplacing}};
    // Both ways of publishing must keep the same contract, so each runs the same steps in a fresh
    // folder.
    for (const auto& p : publications) {
        SCOPED_TRACE(p.what);
        TempFolder folder;
        writeText(folder / "pending", "new");
        ASSERT_TRUE(p.publish(folder / "pending", folder / "free"));
        EXPECT_FALSE(std::filesystem::exists(folder / "pending"));
        EXPECT_EQ(readText(folder / "free"), "new");

        // The different text tells the two files apart: after the refusal the target still holds
        // "new" and the source "newer".
        writeText(folder / "pending", "newer");
        EXPECT_FALSE(p.publish(folder / "pending", folder / "free"));
        EXPECT_EQ(readText(folder / "free"), "new");
        EXPECT_EQ(readText(folder / "pending"), "newer");
    }
}

TEST(PresetFileOperations, WritingNeverOpensAnExistingFile)
{
    TempFolder folder;
    ASSERT_TRUE(writeNewFile(folder / "f", "first"));
    EXPECT_FALSE(writeNewFile(folder / "f", "second"));
    EXPECT_EQ(readText(folder / "f"), "first");
}

TEST(PresetFileOperations, ReadingTrustsTheBytesReadNotTheReportedSize)
{
#if defined(__linux__)
    // Kernel status files report a size of 0 yet hold far more than 16 bytes, like a file that
    // grows between the size check and the read.
    const FileDescriptor proc = openFolder("/proc/self");
    ASSERT_TRUE(proc.valid());
    EXPECT_FALSE(readRegularFile(proc, "status", 16).has_value());
    const auto whole = readRegularFile(proc, "status", 65536);
    ASSERT_TRUE(whole.has_value());
    // Proves the content exceeds 16 bytes, so the limit explains the refusal above.
    EXPECT_GT(whole->size(), 16u);
#else
    GTEST_SKIP() << "needs a file whose reported size understates its content";
#endif
}

}  // namespace
}  // namespace kinova::presets
