// movara-render as a render farm runs it: the files it writes and reads, its signals and its refusals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CommandLineSupport.h"
#include "HostTestSupport.h"
#include "RendererProcess.h"

namespace kinova::host {
namespace {

using test::folderNames;
using test::Outcome;
using test::run;
using test::TempFolder;

using test::fileText;
using test::Process;

// Starts movara-render with its standard output and error in the given files, the files it writes
// limited to fileLimit bytes when not 0 (a full disk); returns its id.
pid_t start(std::vector<std::string> args, const std::string& outFile, const std::string& errFile, rlim_t fileLimit = 0)
{
    test::ProcessLimits limits;
    limits.fileSize = fileLimit;
    return test::startRenderer(std::move(args), outFile, errFile, limits);
}

Process finish(pid_t pid, const std::string& errFile) { return test::finishRenderer(pid, errFile); }

// Runs in one temp folder share the same two files, so they must follow one another.
Process runProcess(const std::vector<std::string>& args, const TempFolder& temp)
{
    return finish(start(args, temp / "out.txt", temp / "err.txt"), temp / "err.txt");
}

// The same, killed when it has not ended after a minute (it hangs): a guard, not a measure.
Process runOrKill(const std::vector<std::string>& args, const TempFolder& temp, bool& hung)
{
    const pid_t pid = start(args, temp / "out.txt", temp / "err.txt");
    hung = false;
    for (int tick = 0; tick < 600; ++tick) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs. Once it returns the id the child
        // has been reaped, so the result is built here and finish must not wait for it again.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status)) return {true, WEXITSTATUS(status), fileText(temp / "err.txt")};
            return {false, WTERMSIG(status), fileText(temp / "err.txt")};
        }
        usleep(100000);
    }
    hung = true;
    kill(pid, SIGKILL);
    // A killed child still has to be waited for, or it stays behind as a zombie.
    return finish(pid, temp / "err.txt");
}

// Opening a FIFO that has no writer blocks, and /dev/zero never ends, so a renderer that read them
// would hang; hence runOrKill. A bad input ends with status 1, a bad params file with status 2.
TEST(RenderRuntime, InputsAndParamsFilesAreReadOnlyFromRegularFilesOfABoundedSize)
{
    TempFolder temp("runtime-regular");
    const std::string fifo = temp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(temp / "folder.png");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--input", fifo}, 1, "cannot read image " + fifo + ": it is a FIFO, not a regular file"},
        {{"--input", temp / "folder.png"}, 1, "cannot read image " + (temp / "folder.png") + ": it is a folder"},
        {{"--input", "/dev/zero"}, 1, "cannot read image /dev/zero: it is a device, not a regular file"},
        {{"--params", fifo}, 2, "cannot read the --params file " + fifo + ": it is a FIFO, not a regular file"},
        {{"--params", "/dev/zero"}, 2, "cannot read the --params file /dev/zero: it is a device, not a regular file"},
        {{"--params", temp / "big.params"},
         2,
         "cannot read the --params file " + (temp / "big.params") + ": it is larger than the 16777216 bytes"},
    };
    {
        std::ofstream big(temp / "big.params");
        // A line is 2 + 1022 + 1 = 1025 bytes, and 16385 of them make 16794625, just over the
        // limit of 16777216. They are comments, so size is the only reason to refuse the file.
        const std::string comment = "# " + std::string(1022, 'x') + "\n";
        for (int i = 0; i < 16 * 1024 + 1; ++i) big << comment;
    }
    for (const auto& c : cases) {
        std::vector<std::string> args{test::renderBundle(), "--size", "8x8", "--frames", "0", "--out", temp / "o"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        bool hung = false;
        const Process p = runOrKill(args, temp, hung);
        // Checked first, because a run killed after a minute also counts as not exited.
        ASSERT_FALSE(hung) << "still reading after a minute";
        ASSERT_TRUE(p.exited) << "killed by signal " << p.code;
        EXPECT_EQ(p.code, c.status) << p.err;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
    }
}

TEST(RenderRuntime, ErrorsSayWhatWentWrongInPrintableText)
{
    TempFolder temp("runtime-errors");
    {
        std::ofstream params(temp / "escape.params");
        // Raw ESC and BEL bytes in the name, the sequence that sets a terminal's title.
        params << "--set endSize\x1b]0;title\x07=1\n";
    }
    // One name is split into two literals because a hex escape takes in the hex digits that follow
    // it: the 2 after 9b would be read as part of the same number.
    const struct {
        std::vector<std::string> args;
        rlim_t fileLimit;
        std::string message;
    } cases[] = {
        // Control bytes from an argument and from a params file, a C1 control in UTF-8.
        {{"--set", "na\x1b[2Jme=1", "--out", temp / "o"}, 0, "unknown parameter 'na\\x1b[2Jme'"},
        {{"--params", temp / "escape.params", "--out", temp / "o"}, 0, "endSize\\x1b]0;title\\x07"},
        {{"--set",
          "x\xc2\x9b"
          "2J=1",
          "--out", temp / "o"},
         0,
         "unknown parameter 'x\\xc2\\x9b2J'"},
        // A full disk while writing a PNG says why.
        {{"--png", "--out", temp / "png"},
         2000,
         "cannot write PNG " + (temp / "png/frame_0000.png") + ": File too large"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{test::renderBundle(), "--size", "96x54", "--frames", "0-3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        const Process p = finish(start(args, temp / "out.txt", temp / "err.txt", c.fileLimit), temp / "err.txt");
        // Writing past a file size limit raises SIGXFSZ, which by default kills the process, so a
        // normal exit here also shows that the write failed with an error instead.
        ASSERT_TRUE(p.exited);
        EXPECT_NE(p.code, 0);
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        for (std::size_t i = 0; i < p.err.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(p.err[i]);
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7f)) << "raw byte " << int(b) << " in: " << p.err;
            // C1 controls, U+0080 to U+009F, are encoded as c2 80 to c2 9f. The bytes of other
            // UTF-8 text, such as c3 a9, pass. The bound on i covers a text that ends in c2.
            if (b == 0xc2 && i + 1 < p.err.size()) {
                EXPECT_FALSE(static_cast<unsigned char>(p.err[i + 1]) >= 0x80 &&
                             static_cast<unsigned char>(p.err[i + 1]) <= 0x9f)
                    << p.err;
            }
        }
    }
}

TEST(RenderRuntime, OutputsThatAreInputsOrCannotBeWrittenAreRefusedBeforeAnyFrame)
{
    TempFolder temp("runtime-outputs");
    // Plates named as the default frame files, and a still.
    ASSERT_EQ(run({test::renderBundle(), "--size", "8x8", "--frames", "0-3", "--png", "--out", temp / "plates"}).status,
              0);
    ASSERT_EQ(run({test::renderBundle(), "--size", "8x8", "--frames", "0", "--png", "--out", temp / "still"}).status,
              0);
    const std::string still = temp / "still/frame_0000.png";
    // A regular file where the last case needs a folder, so creating that folder fails.
    std::ofstream(temp / "file") << "a file";
    const std::string plates = temp / "plates/frame_%04d.png";
    // The inputs are also named by other spellings, such as plates/../plates/ and still/./, so
    // comparing the path text alone would not find them.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--input", plates, "--png", "--out", temp / "plates"}, "it is one of the inputs"},
        {{"--input", plates, "--png", "--out", temp / "plates/../plates/"}, "it is one of the inputs"},
        {{"--input", still, "--out", temp / "o", "--contact", still}, "it is one of the inputs"},
        {{"--input", still, "--out", temp / "o", "--overlay", temp / "still/./frame_0000.png"},
         "it is one of the inputs"},
        {{"--out", temp / "o", "--contact", temp / "plates"},
         "cannot write the contact sheet " + (temp / "plates") + ": it is a folder"},
        {{"--out", temp / "o", "--overlay", temp / "file/overlay.png"},
         "cannot write the overlay picture " + (temp / "file/overlay.png") + ": cannot create its folder"},
    };
    const std::string platesBefore = fileText(temp / "plates/frame_0002.png");
    const std::string stillBefore = fileText(still);
    for (const auto& c : cases) {
        std::vector<std::string> args{test::renderBundle(), "--size", "8x8", "--frames", "0-3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.message);
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");  // not a frame rendered
        EXPECT_FALSE(std::filesystem::exists(temp / "o"));
    }
    EXPECT_EQ(fileText(temp / "plates/frame_0002.png"), platesBefore);
    EXPECT_EQ(fileText(still), stillBefore);
    // The setup wrote only PNG files, so an EXR or a temporary file left among the plates shows up
    // here.
    EXPECT_EQ(folderNames(temp / "plates"),
              (std::vector<std::string>{"frame_0000.png", "frame_0001.png", "frame_0002.png", "frame_0003.png"}));
}

// The frames of the progress lines ("frame 12 (3/40) 1.2 ms -> files"), in the order printed.
std::vector<int> reportedFrames(const std::string& out)
{
    std::vector<int> frames;
    for (const std::string& line : test::lines(out)) {
        int f = 0;
        // The number after the word frame is taken: "frame 12 (3/40)" gives 12, not the position
        // 3. Lines of another form do not return 1 and are skipped.
        if (std::sscanf(line.c_str(), "frame %d (", &f) == 1) frames.push_back(f);
    }
    return frames;
}

// The frame files of a folder ("frame_0012.png" and ".exr"), by number, and any other name.
void folderFrames(const std::string& folder, std::vector<int>& exr, std::vector<int>& png,
                  std::vector<std::string>& others)
{
    for (const std::string& name : folderNames(folder)) {
        int f = 0;
        char ext[8] = {};
        // frame_0012.png is 6 + 4 + 4 = 14 characters, so a five-digit frame number or a temporary
        // suffix goes to others. A folder goes there too, whatever its name, which is how the
        // blocked frame 9 is seen below.
        if (!std::filesystem::is_directory(std::filesystem::path(folder) / name) && name.size() == 14 &&
            std::sscanf(name.c_str(), "frame_%4d.%3s", &f, ext) == 2 &&
            (std::string(ext) == "exr" || std::string(ext) == "png")) {
            (std::string(ext) == "exr" ? exr : png).push_back(f);
        } else {
            others.push_back(name);
        }
    }
}

// Counts from 0 and leaves out count itself: upTo(9) is 0 to 8, and upTo(0) is empty.
std::vector<int> upTo(int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(i);
    return v;
}

// With three jobs, frames after 9 may be finished when 9 fails to publish; they must be neither
// reported nor left in the folder, just as with one job.
TEST(RenderRuntime, AReportedFrameIsOnDiskWithEveryFrameBeforeIt)
{
    TempFolder temp("runtime-published");
    // A folder where frame 9's PNG goes: its publication fails while later frames are written.
    for (const int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        const std::string out = temp / ("o" + std::to_string(jobs));
        // A file cannot replace a folder of the same name, so publishing frame 9 fails while its
        // rendering does not.
        std::filesystem::create_directories(out + "/frame_0009.png");
        const Outcome r = run({test::renderBundle(), "--size", "64x64", "--frames", "0-39", "--jobs",
                               std::to_string(jobs), "--out", out});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot write PNG " + out + "/frame_0009.png"), std::string::npos) << r.err;
        std::vector<int> exr, png;
        std::vector<std::string> others;
        folderFrames(out, exr, png, others);
        const std::vector<int> reported = reportedFrames(r.out);
        // Frames 0 to 8 complete and reported in order; nothing of frame 9 but its blocking folder,
        // nothing of any later frame, no temporary file.
        EXPECT_EQ(reported, upTo(9)) << r.out;
        EXPECT_EQ(png, upTo(9));
        // Up to ten, because frame 9 may have its EXR in place when its PNG fails.
        EXPECT_LE(exr.size(), 10u);
        // The min keeps the end iterator within a list shorter than nine, which then fails the
        // comparison instead of being read past its end.
        EXPECT_EQ(std::vector<int>(exr.begin(), exr.begin() + std::min<std::size_t>(exr.size(), 9)), upTo(9));
        EXPECT_EQ(others, std::vector<std::string>{"frame_0009.png"});
    }
}

TEST(RenderRuntime, AStopSignalEndsTheRenderAtAFrameBoundaryAndLeavesNoTemporaryFile)
{
    TempFolder temp("runtime-signal");
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const int jobs : {1, 4}) {
            SCOPED_TRACE(std::to_string(signal) + " with " + std::to_string(jobs) + " jobs");
            // A folder of its own for each pairing, as its contents are checked exactly. The two
            // text files lie beside it, so they are not counted among others.
            const std::string out = temp / ("o" + std::to_string(signal) + "-" + std::to_string(jobs));
            const std::string outText = out + ".out", errText = out + ".err";
            // 100000 frames, far more than should be done by the time three are reported, so the
            // signal meets a render under way.
            const pid_t pid = start({test::renderBundle(), "--size", "320x180", "--frames", "0-99999", "--jobs",
                                     std::to_string(jobs), "--out", out},
                                    outText, errText);
            // Stopped while it renders: once it has reported a few frames.
            for (int tick = 0; tick < 600 && reportedFrames(fileText(outText)).size() < 3; ++tick) usleep(100000);
            ASSERT_EQ(kill(pid, signal), 0);
            const Process p = finish(pid, errText);
            ASSERT_TRUE(p.exited) << "killed by signal " << p.code << ": " << p.err;
            // The renderer exits by itself with the shell's convention for signals: 128 + 2 = 130
            // for SIGINT, 128 + 15 = 143 for SIGTERM.
            EXPECT_EQ(p.code, 128 + signal);
            EXPECT_NE(p.err.find(signal == SIGINT ? "interrupted by SIGINT" : "interrupted by SIGTERM"),
                      std::string::npos)
                << p.err;
            const std::vector<int> reported = reportedFrames(fileText(outText));
            ASSERT_GE(reported.size(), 3u);
            // Fewer than the frames asked for, or the render ended on its own and the signal
            // proved nothing.
            EXPECT_LT(reported.size(), 100000u);
            std::vector<int> exr, png;
            std::vector<std::string> others;
            folderFrames(out, exr, png, others);
            // Exactly the frames reported, in order from the first, and nothing else.
            EXPECT_EQ(reported, upTo(static_cast<int>(reported.size())));
            EXPECT_EQ(exr, reported);
            EXPECT_EQ(png, reported);
            // The message is evaluated only when the check fails, so front is never called on an
            // empty list.
            EXPECT_TRUE(others.empty()) << others.front();
        }
    }
}

TEST(RenderRuntime, ATruncatedPluginBinaryIsRefusedBeforeItIsLoaded)
{
    TempFolder temp("runtime-truncated");
    const std::string whole = fileText(test::renderBundle() + "/Contents/Linux-x86-64/RenderFixture.ofx");
    ASSERT_GT(whole.size(), 4096u);
    // Cut inside the header, inside the program headers, and well into the segments.
    for (const std::size_t bytes : {std::size_t(40), std::size_t(100), whole.size() / 2}) {
        SCOPED_TRACE(bytes);
        const std::string cut = temp / ("cut" + std::to_string(bytes) + ".ofx");
        // The temporary stream closes at the end of this statement, so the cut file is complete
        // before it is used.
        std::ofstream(cut, std::ios::binary) << whole.substr(0, bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--describe", cut},
              std::vector<std::string>{cut, "--frames", "0", "--out", temp / "o"}}) {
            const Process p = runProcess(args, temp);
            // Touching a mapped page beyond the end of its file raises SIGBUS, so a cut binary
            // that was loaded anyway could die by a signal instead of exiting.
            ASSERT_TRUE(p.exited) << "killed by signal " << p.code << ":\n" << p.err;
            EXPECT_EQ(p.code, 1) << p.err;
            EXPECT_NE(p.err.find("truncated plug-in binary: " + cut + " is " + std::to_string(bytes) + " bytes"),
                      std::string::npos)
                << p.err;
        }
    }
}

TEST(RenderRuntime, OutputNamesUpToTheLongestAFolderTakesAreWritten)
{
    TempFolder temp("runtime-long");
    // Final names of 249 and 255 bytes, the longest a file system takes, in ASCII and in UTF-8.
    const std::string accented = "\xc3\xa9";  // two bytes
    // The suffix .0000.exr adds 9 bytes: 240 gives 249 and 246 gives 255. The accented stem is 1 +
    // 122 * 2 = 245 bytes in 123 characters, so its names are 254 bytes long.
    const std::vector<std::string> stems = {std::string(240, 'n'), std::string(246, 'n'), std::string(1, 'n') + [&] {
                                                std::string s;
                                                for (int i = 0; i < 122; ++i) s += accented;
                                                return s;
                                            }()};
    for (const std::string& stem : stems) {
        const std::string folder = temp / std::to_string(stem.size());
        const Outcome r =
            run({test::renderBundle(), "--size", "8x8", "--frames", "0-1", "--out", folder + "/" + stem + ".%04d.exr"});
        // A temporary name made by adding to a 255-byte name would be too long for the file
        // system, so a run that ends well also shows that this was avoided.
        ASSERT_EQ(r.status, 0) << stem.size() << ": " << r.err;
        EXPECT_EQ(folderNames(folder), (std::vector<std::string>{stem + ".0000.exr", stem + ".0001.exr"}));
    }
}

}  // namespace
}  // namespace kinova::host
