#pragma once
// movara-render run as a process of its own, so that a crash is seen as a signal and the limits a
// test sets (memory, file size) bind the program alone.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kinova::host::test {

// How a process ended.
struct Process {
    bool exited;  // rather than killed by a signal
    int code;     // the status, or the signal
    std::string err;
};

// Limits of the child, 0 for none: its address space, and the size of the files it writes (a full
// disk: a write past it fails with EFBIG).
struct ProcessLimits {
    rlim_t addressSpace = 0;
    rlim_t fileSize = 0;
};

inline std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts movara-render with its standard output and error in the given files ("" for none); returns
// its id.
inline pid_t startRenderer(std::vector<std::string> args, const std::string& outFile, const std::string& errFile,
                           ProcessLimits limits = {})
{
    args.insert(args.begin(), MOVARA_RENDER);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (limits.addressSpace != 0) {
            const rlimit limit{limits.addressSpace, limits.addressSpace};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (limits.fileSize != 0) {
            const rlimit limit{limits.fileSize, limits.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        const auto sink = [](const std::string& file) {
            return file.empty() ? open("/dev/null", O_WRONLY) : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        };
        dup2(sink(outFile), 1);
        dup2(sink(errFile), 2);
        execv(MOVARA_RENDER, argv.data());
        _exit(126);
    }
    return pid;
}

// Waits for the process; its standard error is read from errFile.
inline Process finishRenderer(pid_t pid, const std::string& errFile)
{
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string err = errFile.empty() ? std::string() : fileText(errFile);
    if (WIFEXITED(status)) return {true, WEXITSTATUS(status), err};
    return {false, WTERMSIG(status), err};
}

}  // namespace kinova::host::test
