// movara-render as a render farm runs it: the files it writes and reads, its signals and its refusals.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"

namespace kinova::host {
namespace {

using test::folderNames;
using test::Outcome;
using test::run;
using test::TempFolder;

TEST(RenderRuntime, OutputNamesUpToTheLongestAFolderTakesAreWritten) {
    TempFolder temp("runtime-long");
    // Final names of 249 and 255 bytes, the longest a file system takes, in ASCII and in UTF-8.
    const std::string accented = "\xc3\xa9";  // two bytes
    const std::vector<std::string> stems = {std::string(240, 'n'), std::string(246, 'n'),
                                            std::string(1, 'n') + [&] {
                                                std::string s;
                                                for (int i = 0; i < 122; ++i) s += accented;
                                                return s;
                                            }()};
    for (const std::string& stem : stems) {
        const std::string folder = temp / std::to_string(stem.size());
        const Outcome r = run({test::renderBundle(), "--size", "8x8", "--frames", "0-1", "--out",
                               folder + "/" + stem + ".%04d.exr"});
        ASSERT_EQ(r.status, 0) << stem.size() << ": " << r.err;
        EXPECT_EQ(folderNames(folder), (std::vector<std::string>{stem + ".0000.exr", stem + ".0001.exr"}));
    }
}

}  // namespace
}  // namespace kinova::host
