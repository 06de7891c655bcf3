/*
 * Turns a path into a plug-in binary that can be called, and refuses to have the same one open
 * twice. locateBundle picks the shared object, the constructor opens it and looks up its entry
 * points, and start hands over the host and counts the plug-ins; until then plugin returns null
 * for every index. Handles opened here sit in one process-wide set guarded by openMutex, and close
 * takes them out again.
 */
#include "host/Binary.h"

#if defined(_WIN32)
#include "host/WindowsModule.h"
#else
#include <dlfcn.h>
#endif

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "host/BinaryFile.h"
#include "host/HostError.h"
#include "host/Status.h"

namespace kinova::host {
namespace fs = std::filesystem;

namespace {

// The dlopen handles open in this process, to refuse a second host on the same binary.
std::mutex openMutex;
std::set<void*>& openHandles()
{
    // Allocated once and never deleted, so a Binary destroyed during program exit can still erase
    // its handle from it.
    static auto* s = new std::set<void*>;
    return *s;
}

#if defined(_WIN32)
const char* const architectureFolder = "Win64";
#else
const char* const architectureFolder = "Linux-x86-64";
#endif

}  // namespace

BundleLocation locateBundle(const std::string& path)
{
    std::error_code ec;
    if (path.empty()) throw HostError("no plug-in bundle given");
    if (!fs::exists(path, ec)) throw HostError("plug-in bundle not found: " + path);
    if (!fs::is_directory(path, ec)) return {path, path};

    fs::path bundle(path);
    // A trailing slash leaves the last path component empty; the parent path is then the same
    // folder without the slash.
    if (bundle.filename().empty()) bundle = bundle.parent_path();
    std::string stem = bundle.filename().string();
    const std::string suffix = ".ofx.bundle";
    // "Foo.ofx.bundle" becomes "Foo", so the binary expected is Foo.ofx; a folder named only
    // ".ofx.bundle" keeps its name, since the stem must be longer than the suffix.
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    const fs::path folder = bundle / "Contents" / architectureFolder;
    const fs::path expected = folder / (stem + ".ofx");
    if (fs::is_regular_file(expected, ec)) return {bundle.string(), expected.string()};
    // A bundle whose folder name differs from its binary's: take its only .ofx file.
    if (fs::is_directory(folder, ec)) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".ofx") found.push_back(entry.path());
        if (found.size() == 1) return {bundle.string(), found.front().string()};
        if (found.size() > 1)
            throw HostError("plug-in bundle " + bundle.string() + " holds several binaries in Contents/" +
                            architectureFolder + " and none is named " + stem + ".ofx");
    }
    throw HostError("plug-in bundle " + bundle.string() + " has no binary for this system: expected " +
                    expected.string());
}

Binary::Binary(const BundleLocation& location) : location_(location)
{
    // Checked before dlopen, because touching a mapped page that lies beyond the end of a cut file
    // kills the process instead of returning an error.
    if (const std::string cut = truncationReason(location.binary); !cut.empty()) throw HostError(cut);
    // Clears any older error, so that the message read below belongs to this dlopen.
    dlerror();
    // Local symbols: two plug-ins built on the same support code must not bind to each other.
    handle_ = dlopen(location.binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        throw HostError("not a loadable plug-in binary: " + location.binary + " (" + (why ? why : "unknown error") +
                        ")");
    }
    {
        std::lock_guard lock(openMutex);
        // dlopen returns the same handle for an object already loaded and counts one more
        // reference, so a failed insert means another Binary holds it. The dlclose gives back just
        // that extra reference.
        if (!openHandles().insert(handle_).second) {
            dlclose(handle_);
            handle_ = nullptr;
            throw HostError("plug-in binary " + location.binary + " is already loaded by another host in this process");
        }
    }
    getNumber_ = reinterpret_cast<OfxGetNumberOfPluginsFn>(dlsym(handle_, "OfxGetNumberOfPlugins"));
    getPlugin_ = reinterpret_cast<OfxGetPluginFn>(dlsym(handle_, "OfxGetPlugin"));
    setHost_ = reinterpret_cast<OfxSetHostFn>(dlsym(handle_, "OfxSetHost"));
    if (!getNumber_ || !getPlugin_) {
        const std::string missing = !getNumber_ ? "OfxGetNumberOfPlugins" : "OfxGetPlugin";
        // The destructor does not run when a constructor throws, so the handle is released here.
        close();
        throw HostError("not an OFX plug-in: " + location.binary + " does not export " + missing);
    }
}

Binary::Binary(const std::string& name, OfxGetNumberOfPluginsFn getNumber, OfxGetPluginFn getPlugin,
               OfxSetHostFn setHost)
    : location_{name, name}, getNumber_(getNumber), getPlugin_(getPlugin), setHost_(setHost)
{
    if (!getNumber_ || !getPlugin_) throw HostError(name + " lacks the OFX entry points");
}

Binary::~Binary() { close(); }

void Binary::close()
{
    if (!handle_) return;
    {
        std::lock_guard lock(openMutex);
        // Erased before dlclose: once closed, the handle's value may be given to another library.
        openHandles().erase(handle_);
    }
    dlclose(handle_);
    handle_ = nullptr;
}

void Binary::start(const OfxHost* host)
{
    if (setHost_) {
        const OfxStatus status = setHost_(host);
        // kOfxStatReplyDefault counts as success too.
        if (status != kOfxStatOK && status != kOfxStatReplyDefault)
            throw HostError("OfxSetHost of " + location_.binary + " failed with " + describeStatus(status), status);
    }
    count_ = getNumber_();
    if (count_ <= 0) throw HostError("not an OFX plug-in: " + location_.binary + " declares no plug-ins");
}

OfxPlugin* Binary::plugin(int index) const { return index >= 0 && index < count_ ? getPlugin_(index) : nullptr; }

}  // namespace kinova::host
