#pragma once
// Opens a built plug-in binary the way a host does and hands out its plug-ins.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "ofxCore.h"

namespace fakehost {

class Bundle {
public:
    // Kept loaded for the life of the process: hosts do not unload plug-in binaries either.
    explicit Bundle(const std::string& binary) : _handle(dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (!_handle) throw std::runtime_error("cannot open " + binary + ": " + dlerror());
        _count = reinterpret_cast<OfxGetNumberOfPluginsFn>(dlsym(_handle, "OfxGetNumberOfPlugins"));
        _get = reinterpret_cast<OfxGetPluginFn>(dlsym(_handle, "OfxGetPlugin"));
        _setHost = reinterpret_cast<OfxSetHostFn>(dlsym(_handle, "OfxSetHost"));
        if (!_count || !_get) throw std::runtime_error(binary + " lacks the OFX entry points");
    }

    int count() const { return _count(); }
    OfxPlugin* plugin(int nth) const { return _get(nth); }
    OfxSetHostFn setHost() const { return _setHost; }
    void* symbol(const char* name) const { return dlsym(_handle, name); }

private:
    void* _handle;
    OfxGetNumberOfPluginsFn _count = nullptr;
    OfxGetPluginFn _get = nullptr;
    OfxSetHostFn _setHost = nullptr;
};

}  // namespace fakehost
