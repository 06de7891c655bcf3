#pragma once
// A plug-in binary opened with dlopen: where it lies in its bundle, and its entry points.

#include <string>

#include "ofxCore.h"

namespace kinova::host {

struct BundleLocation {
    std::string bundle;  // the .ofx.bundle folder, or the binary itself when given directly
    std::string binary;  // the shared object to open
};

// Finds the binary of a bundle folder (Contents/Linux-x86-64/<name>.ofx) or takes a file path
// as the binary. Throws HostError with a message naming what is missing.
BundleLocation locateBundle(const std::string& path);

class Binary {
public:
    // Opens the binary and finds its entry points; throws HostError when it is not an OFX
    // plug-in binary. A binary already opened by another live host of this process is refused:
    // the plug-in's global state would be shared between the two.
    explicit Binary(const BundleLocation& location);
    // The entry points of plug-in code linked into this program, for tests that reach into the
    // plug-in's own objects; `name` stands for the binary's path in messages.
    Binary(const std::string& name, OfxGetNumberOfPluginsFn getNumber, OfxGetPluginFn getPlugin, OfxSetHostFn setHost);
    ~Binary();
    Binary(const Binary&) = delete;
    Binary& operator=(const Binary&) = delete;

    const BundleLocation& location() const { return location_; }
    OfxSetHostFn setHostEntry() const { return setHost_; }
    // Calls OfxSetHost when the binary has it (before anything else), then counts the plug-ins.
    void start(const OfxHost* host);
    int pluginCount() const { return count_; }
    OfxPlugin* plugin(int index) const;

private:
    void close();

    BundleLocation location_;
    void* handle_ = nullptr;
    OfxGetNumberOfPluginsFn getNumber_ = nullptr;
    OfxGetPluginFn getPlugin_ = nullptr;
    OfxSetHostFn setHost_ = nullptr;
    int count_ = 0;
};

}  // namespace kinova::host
