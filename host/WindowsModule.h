#pragma once
// The dlopen family on Windows, over LoadLibraryW, so the host loads a bundle's .ofx the same way
// on every system: a path in UTF-8, symbols by name, and a message for the last failure.

#if defined(_WIN32)
#include <windows.h>

#include <string>

namespace kinova::host {

#define RTLD_NOW 0
#define RTLD_LOCAL 0

inline std::string& lastModuleError()
{
    static thread_local std::string message;
    return message;
}

inline void* dlopen(const char* path, int)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    std::wstring wide(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), size);
    HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) lastModuleError() = "LoadLibrary error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(module);
}

inline void* dlsym(void* module, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

inline int dlclose(void* module) { return FreeLibrary(static_cast<HMODULE>(module)) ? 0 : 1; }

inline const char* dlerror()
{
    static thread_local std::string reported;
    reported.swap(lastModuleError());
    lastModuleError().clear();
    return reported.empty() ? nullptr : reported.c_str();
}

}  // namespace kinova::host
#endif
