/*
 * Has many threads and processes save presets into one folder at once while a reader thread keeps
 * checking what is published, then verifies that each preset arrived exactly once and that no
 * other file remains. A preset's name and values both derive from its saver number and its count,
 * so a reader can rebuild the expected content from the name alone. The processes start first,
 * then the threads; all wait at a gate and are released together. SavingProcesses has one form for
 * Windows and one based on fork, with the same interface. On Linux a folder watch also records
 * writes made under published names.
 */
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/inotify.h>
#endif

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Environment.h"
#include "TempFolder.h"
#include "presets/PresetFormat.h"
#include "presets/PresetStore.h"
#include "presets/Validation.h"

namespace kinova::presets {
namespace {

using kinova::testing::TempFolder;
namespace fs = std::filesystem;

// Threads are savers 0 to 15 and processes 16 to 31. With 8 saves each, the folder ends up with 32
// * 8 = 256 presets.
constexpr int kThreads = 16;
constexpr int kProcesses = 16;
constexpr int kSavesEach = 8;

// The checks parse this format: "saver " has 6 characters, so substr(6) starts at the number, and
// the count follows '#'. "saver 12 #3" gives 12 and 3.
std::string nameOf(int saver, int k) { return "saver " + std::to_string(saver) + " #" + std::to_string(k); }

// Values that differ for every save, so a mixed-up or torn file shows.
Snapshot snapshotOf(int saver, int k)
{
    // For saver 3 and k = 2 this gives startX 3002, arrival 1.08, usage 5 % 4 = 1, fade 0 and
    // shockX -19.5.
    return Snapshot{"",
                    nameOf(saver, k),
                    {{"startX", saver * 1000.0 + k},
                     {"arrival", 0.05 + 0.01 * saver + 0.5 * k},
                     {"usage", static_cast<double>((saver + k) % 4)},
                     {"fade", static_cast<double>(k % 2)},
                     {"shockX", -3.25 * saver * k}}};
}

bool saveAll(int saver, const std::string& folder)
{
    // An exception leaving a thread's function would end the program, so a failed save is turned
    // into a return value that the caller can count.
    try {
        for (int k = 0; k < kSavesEach; ++k) save(snapshotOf(saver, k), folder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every published file is complete: read each one raw, as a reader racing the savers would.
bool everyPublishedFileIsWhole(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
        const std::string name = e.path().filename().string();
        // Files under other names may still be in the middle of being written; only published ones
        // have to be complete.
        if (e.path().extension() != ".kvpreset") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!decodePreset(bytes.str(), name)) return false;
    }
    return true;
}

#if defined(__linux__)
// Watches the folder for writes to a file under its published name: a preset must be written
// under its pending name and only then appear under its own.
class InPlaceWriteWatch {
public:
    // Non-blocking, so that drain() stops when the queue is empty instead of waiting for the next
    // event.
    explicit InPlaceWriteWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // The mask holds writes and closes after writing, but no renames, so a finished file that
        // is moved to its published name raises no event here.
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    }
    ~InPlaceWriteWatch()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool active() const { return fd_ >= 0; }

    // Names of published files that were written to, and "overflow" when events were lost.
    std::vector<std::string> drain()
    {
        std::vector<std::string> written;
        // Events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[16384];
        ssize_t got;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // After an overflow an unwanted write could have gone unseen, so it is reported as
                // an entry and fails the check for an empty list.
                if (event->mask & IN_Q_OVERFLOW) written.push_back("overflow");
                const std::string name = event->len > 0 ? event->name : "";
                if (fs::path(name).extension() == ".kvpreset") written.push_back(name);
                // Events vary in size: len counts the name that follows the fixed part, padding
                // included.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return written;
    }

private:
    int fd_;
};
#endif

#if defined(_WIN32)
constexpr const char* kSaverVariable = "KINOVA_PRESET_SAVER";
constexpr const char* kFolderVariable = "KINOVA_PRESET_SAVER_FOLDER";
constexpr const char* kStartVariable = "KINOVA_PRESET_SAVER_START";

// Saving processes: this test program started again on the test below, each waiting on a named
// event for the start.
class SavingProcesses {
public:
    SavingProcesses(const std::string& folder, int firstSaver, int count)
    {
        // The process id keeps two runs of this program in the same session from sharing one
        // event.
        const std::string startName = "Local\\kinova-preset-savers-" + std::to_string(GetCurrentProcessId());
        // Manual reset: a single SetEvent releases every waiting process and also lets through one
        // that arrives later.
        start_ = CreateEventA(nullptr, TRUE, FALSE, startName.c_str());
        wchar_t program[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
        if (start_ == nullptr || length == 0 || length >= MAX_PATH) return;
        testing::VariablesGuard guard({kSaverVariable, kFolderVariable, kStartVariable});
        testing::setVariable(kFolderVariable, folder);
        testing::setVariable(kStartVariable, startName);
        for (int p = 0; p < count; ++p) {
            // A child inherits the environment as it is when CreateProcessW runs, so its number is
            // set just before each start.
            testing::setVariable(kSaverVariable, std::to_string(firstSaver + p));
            // Kept in a writable string because CreateProcessW may modify the command line. The
            // filter limits the child to the one test below.
            std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=PresetConcurrency.SavingProcess";
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                &process))
                continue;
            CloseHandle(process.hThread);
            children_.push_back(process.hProcess);
        }
        started_ = static_cast<int>(children_.size()) == count;
    }
    ~SavingProcesses()
    {
        for (HANDLE child : children_) CloseHandle(child);
        if (start_ != nullptr) CloseHandle(start_);
    }
    bool started() const { return started_; }
    void go() { SetEvent(start_); }
    // Waits for every process; true when each one saved all its presets.
    bool succeeded()
    {
        bool ok = started_;
        for (HANDLE child : children_) {
            DWORD code = 1;
            // ok comes last in the chain, so every child is waited for even after an earlier one
            // failed.
            ok = WaitForSingleObject(child, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(child, &code) &&
                 code == 0 && ok;
        }
        return ok;
    }

private:
    HANDLE start_ = nullptr;
    std::vector<HANDLE> children_;
    bool started_ = false;
};

TEST(PresetConcurrency, SavingProcess)
{
    const std::optional<std::string> saver = testing::variable(kSaverVariable);
    const std::optional<std::string> folder = testing::variable(kFolderVariable);
    const std::optional<std::string> start = testing::variable(kStartVariable);
    // In an ordinary run these variables are not set and the test skips itself; it does its work
    // only when started by SavingProcesses.
    if (!saver || !folder || !start)
        GTEST_SKIP() << "one of the processes of SimultaneousSaversLoseNothingAndLeaveNoPendingFile";
    const HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, start->c_str());
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    CloseHandle(event);
    EXPECT_TRUE(saveAll(std::stoi(*saver), *folder));
}
#else
// Saving processes, forked before any thread exists, each waiting on a pipe for the start.
class SavingProcesses {
public:
    // Must run before the program starts threads: fork copies only the calling thread, and a lock
    // held by another would stay locked in the child.
    SavingProcesses(const std::string& folder, int firstSaver, int count)
    {
        if (::pipe(start_) != 0) return;
        for (int p = 0; p < count; ++p) {
            const pid_t pid = ::fork();
            if (pid < 0) break;
            // The child does not leave this branch: _exit ends it with the result as its code,
            // without running the exit handlers it shares with the parent.
            if (pid == 0) {
                ::close(start_[1]);
                char byte;
                // Blocks until every write end of the pipe is closed, when read returns 0. The
                // child closed its own copy first, as it would otherwise keep itself waiting. Only
                // an error repeats the call.
                while (::read(start_[0], &byte, 1) < 0) {}
                ::_exit(saveAll(firstSaver + p, folder) ? 0 : 1);
            }
            children_.push_back(pid);
        }
        ::close(start_[0]);
        started_ = static_cast<int>(children_.size()) == count;
    }
    bool started() const { return started_; }
    // Nothing is written; closing the last write end releases all the children at once.
    void go() { ::close(start_[1]); }
    bool succeeded()
    {
        bool ok = started_;
        for (pid_t pid : children_) {
            int status = 0;
            ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
        }
        return ok;
    }

private:
    int start_[2] = {-1, -1};
    std::vector<pid_t> children_;
    bool started_ = false;
};
#endif

TEST(PresetConcurrency, SimultaneousSaversLoseNothingAndLeaveNoPendingFile)
{
    TempFolder root;
    const std::string folder = root / "store";
    ASSERT_TRUE(fs::create_directory(folder));
#if defined(__linux__)
    // Set up before any saver exists, so that no write can precede it.
    InPlaceWriteWatch watch(folder);
    ASSERT_TRUE(watch.active());
#endif

    SavingProcesses processes(folder, kThreads, kProcesses);
    ASSERT_TRUE(processes.started());

    std::atomic<bool> go{false};
    // Counts the saving threads still at work and tells the reader when to stop; the processes are
    // waited for separately.
    std::atomic<int> running{kThreads};
    std::atomic<int> failedSavers{0};
    std::atomic<int> tornReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            if (!saveAll(t, folder)) ++failedSavers;
            --running;
        });
    }
    std::thread reader([&] {
        while (!go.load()) std::this_thread::yield();
        while (running.load() > 0) {
            for (const Snapshot& s : list(folder)) {
                // The expected values pass through validate() as well, so both sides are compared
                // in validated form.
                const Snapshot expected =
                    validate(snapshotOf(std::stoi(s.name.substr(6)), std::stoi(s.name.substr(s.name.find('#') + 1))));
                if (s.values != expected.values) ++tornReads;
            }
            if (!everyPublishedFileIsWhole(folder)) ++tornReads;
        }
    });

    go = true;
    processes.go();
    for (std::thread& t : threads) t.join();
    reader.join();
    // Waits for the processes to end, so the final listing below sees every save.
    EXPECT_TRUE(processes.succeeded()) << "a saving process failed";
    EXPECT_EQ(failedSavers.load(), 0);
    EXPECT_EQ(tornReads.load(), 0);
#if defined(__linux__)
    EXPECT_EQ(watch.drain(), std::vector<std::string>{}) << "files written under their published name";
#endif

    std::map<std::string, int> seen;
    for (const Snapshot& s : list(folder)) {
        ++seen[s.name];
        const int saver = std::stoi(s.name.substr(6));
        const int k = std::stoi(s.name.substr(s.name.find('#') + 1));
        EXPECT_EQ(s.values, validate(snapshotOf(saver, k)).values) << s.name;
    }
    for (int saver = 0; saver < kThreads + kProcesses; ++saver) {
        // operator[] yields 0 for a name that was never listed, so a lost preset fails here, and a
        // duplicate shows as 2.
        for (int k = 0; k < kSavesEach; ++k) EXPECT_EQ(seen[nameOf(saver, k)], 1) << nameOf(saver, k);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>((kThreads + kProcesses) * kSavesEach));

    size_t files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        EXPECT_EQ(e.path().extension(), ".kvpreset") << "left behind: " << e.path();
        ++files;
    }
    // One file per listed preset: a file that list() did not return would make the numbers differ.
    EXPECT_EQ(files, seen.size());
}

}  // namespace
}  // namespace kinova::presets
