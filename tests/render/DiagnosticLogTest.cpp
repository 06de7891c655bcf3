/*
 * Checks the text log and the one-time render line written to it, using real files in a temporary
 * folder. Tests put a file, link or pipe at the log path, call appendLogLine and read the bytes
 * back. The later tests format the render line alone, then drive logFirstRender with an atomic
 * flag per instance, first in sequence and then from several threads.
 */
#include "render/DiagnosticLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "render/FirstRenderLog.h"

namespace kinova::render {
namespace {

using kinova::testing::TempFolder;

std::string contents(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a missing log fails the comparisons
    // below just as an empty one does.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream truncates the file and closes at the end of the statement, so the text is
// written out before the log code opens the path.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(DiagnosticLog, AppendsOneLinePerCallToAnOwnerOnlyFile)
{
    TempFolder dir;
    const std::string log = dir / "engine.log";
    appendLogLine(log.c_str(), "settings");
    appendLogLine(log.c_str(), "map::at:  key not found");
    EXPECT_EQ(contents(log), "settings\nmap::at:  key not found\n");
#if !defined(_WIN32)
    struct stat st;
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif

    writeFile(dir / "kept.log", "earlier\n");  // an existing log of ours is appended to
    appendLogLine((dir / "kept.log").c_str(), "later");
    EXPECT_EQ(contents(dir / "kept.log"), "earlier\nlater\n");
}

TEST(DiagnosticLog, DropsTheLineWhenThePathIsNotOurRegularFile)
{
    TempFolder dir;

    // A planted link must not redirect the write to its target.
    const std::string target = dir / "victim";
    writeFile(target, "precious\n");
    const std::string link = dir / "link.log";
#if defined(_WIN32)
    // Symbolic links need a privilege or developer mode on Windows; without one this case is moot.
    const std::filesystem::path wideTarget(target), wideLink(link);
    const bool symlinked = CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), 0x2 /* unprivileged */) != 0;
#else
    const bool symlinked = ::symlink(target.c_str(), link.c_str()) == 0;
    ASSERT_TRUE(symlinked);
#endif
    if (symlinked) {
        appendLogLine(link.c_str(), "line");
        EXPECT_EQ(contents(target), "precious\n");
    }

    std::error_code ec;

    // A hard link to our own file: appending through it would write into the other name's file.
    const std::string linked = dir / "linked-victim";
    writeFile(linked, "precious\n");
    const std::string hardLink = dir / "hard.log";
    // The error_code overload turns a refused hard link into a test failure with a message instead
    // of an exception.
    std::filesystem::create_hard_link(linked, hardLink, ec);
    ASSERT_FALSE(ec) << ec.message();
    appendLogLine(hardLink.c_str(), "line");
    EXPECT_EQ(contents(linked), "precious\n");

#if !defined(_WIN32)
    // A FIFO without a reader must neither block the render nor receive the line.
    const std::string fifo = dir / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing normally waits for a reader, so a regression here shows as a
    // hang, not as a failed expectation.
    appendLogLine(fifo.c_str(), "line");
#endif

    // A folder, or a path whose folder does not exist.
    appendLogLine((dir / "").c_str(), "line");
    // No expectation follows this call or the two after it; returning without a crash is the whole
    // check.
    appendLogLine((dir / "missing/engine.log").c_str(), "line");
    appendLogLine(nullptr, "line");
    appendLogLine((dir / "null.log").c_str(), nullptr);

#if !defined(_WIN32)
    if (::geteuid() == 0) {
        // Someone else's file: only a superuser can plant one here.
        const std::string foreign = dir / "foreign.log";
        writeFile(foreign, "theirs\n");
        // Given away only after the text is written. Root passes permission checks, so the append
        // is stopped only if ownership itself is compared.
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        appendLogLine(foreign.c_str(), "line");
        EXPECT_EQ(contents(foreign), "theirs\n");
    }
#endif
}

TEST(DiagnosticLog, LivesInTheSystemsTemporaryFolder)
{
#if defined(_WIN32)
    ASSERT_NE(diagnosticLogPath(), nullptr);
    EXPECT_EQ(std::filesystem::path(diagnosticLogPath()),
              std::filesystem::temp_directory_path() / "MovaraVadeV2Engine.log");
#else
    EXPECT_STREQ(diagnosticLogPath(), "/tmp/MovaraVadeV2Engine.log");
#endif
}

TEST(FirstRenderLog, FormatsTheRenderLine)
{
    char line[kFirstRenderLineMax + 1];
    formatFirstRenderLine(line, false, 1920, 1080);
    EXPECT_STREQ(line, "V3 3.2.5 render: Metal=0 size=1920x1080");
    // The lowest int is spelled as a subtraction because 2147483648 does not fit a 32-bit int; its
    // eleven characters are the longest such an int prints.
    formatFirstRenderLine(line, true, -2147483647 - 1, 7);
    EXPECT_STREQ(line, "V3 3.2.5 render: Metal=1 size=-2147483648x7");
}

TEST(FirstRenderLog, EachInstanceLogsItsFirstRenderOnce)
{
    TempFolder dir;
    const std::string log = dir / "engine.log";
    // Two flags stand for two instances sharing one log. The second still logs after the first
    // has, so the guard is the flag and not the file.
    std::atomic<bool> first{false}, second{false};
    EXPECT_TRUE(logFirstRender(first, log.c_str(), false, 64, 32));
    EXPECT_FALSE(logFirstRender(first, log.c_str(), false, 64, 32));
    EXPECT_TRUE(logFirstRender(second, log.c_str(), true, 8, 4));
    EXPECT_EQ(contents(log), "V3 3.2.5 render: Metal=0 size=64x32\nV3 3.2.5 render: Metal=1 size=8x4\n");
}

TEST(FirstRenderLog, ConcurrentFirstRendersLogOneLine)
{
    TempFolder dir;
    const std::string log = dir / "engine.log";
    std::atomic<bool> logged{false};
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    // The captured locals outlive the threads because all are joined below; winners is atomic
    // since several threads may add to it at once.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { winners += logFirstRender(logged, log.c_str(), false, 16, 9) ? 1 : 0; });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(contents(log), "V3 3.2.5 render: Metal=0 size=16x9\n");
}

}  // namespace
}  // namespace kinova::render
