#pragma once
// The registry of live host objects behind the opaque handles a plug-in holds, so that a
// null, stale or foreign handle is answered with kOfxStatErrBadHandle instead of a crash.

#include <cstdint>

namespace kinova::host {

enum class HandleKind : std::uint32_t {
    PropertySet = 1u << 0,
    Effect = 1u << 1,
    ParamSet = 1u << 2,
    Param = 1u << 3,
    Clip = 1u << 4,
    ImageMemory = 1u << 5,
    Mutex = 1u << 6,
    Interact = 1u << 7,
    DrawContext = 1u << 8,
};

namespace handles {

void add(const void* object, HandleKind kind);
void remove(const void* object, HandleKind kind);
bool valid(const void* object, HandleKind kind);

// The object behind a handle of the given kind, or nullptr when the handle is not live.
template <class T>
T* get(const void* handle, HandleKind kind)
{
    return valid(handle, kind) ? static_cast<T*>(const_cast<void*>(handle)) : nullptr;
}

}  // namespace handles
}  // namespace kinova::host
