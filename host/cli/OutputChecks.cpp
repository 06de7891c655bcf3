/*
 * Refuses a run whose output files would collide with its inputs, and makes sure a destination can
 * be created. Both functions report a problem by throwing HostError and return nothing on success.
 * The collision check compares resolved paths as strings, so both sides go through the same
 * helper; the destination check also creates missing folders.
 */
#include "host/cli/OutputChecks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "host/HostError.h"
#include "host/cli/FramePattern.h"

namespace kinova::host::cli {

namespace fs = std::filesystem;

namespace {

// weakly_canonical resolves the part of the path that exists and normalizes the rest, so an output
// not written yet can still be compared.
std::string resolved(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return (ec ? fs::path(path).lexically_normal() : p).string();
}

}  // namespace

void refuseOutputsThatAreInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs,
                                int firstFrame, int lastFrame)
{
    std::set<std::string> read;
    for (const std::string& input : inputs) {
        if (input.empty()) continue;
        std::optional<FramePattern> pattern;
        try {
            pattern = FramePattern::parsePath(input);
        } catch (const std::invalid_argument&) {
            // Said when the input is opened.
        }
        if (!pattern) {
            read.insert(resolved(input));
            continue;
        }
        // A sequence is expanded to one path per frame, both ends included: frames 3 to 5 add
        // three.
        for (long f = firstFrame; f <= lastFrame; ++f) read.insert(resolved(pattern->name(f)));
    }
    for (const std::string& output : outputs)
        if (read.count(resolved(output)))
            throw HostError("refusing to write " + output +
                            ": it is one of the inputs, which the render would overwrite");
}

void prepareDestination(const std::string& path, const std::string& what)
{
    const std::string failure = "cannot write " + what + " " + path + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw HostError(failure + "it is a folder");
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    fs::create_directories(folder, ec);
    if (ec) throw HostError(failure + "cannot create its folder: " + ec.message());
#if !defined(_WIN32)
    // Creating a file needs both write and search permission on its folder.
    if (::access(folder.string().c_str(), W_OK | X_OK) != 0) throw HostError(failure + std::strerror(errno));
#endif
}

}  // namespace kinova::host::cli
