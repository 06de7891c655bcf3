#pragma once
// One object per thread, destroyed when its thread exits.
//
// On Windows the mingw-w64 runtime runs the destructors of thread_local objects of a module after it
// has freed the thread's emulated TLS block, so a host thread that touched one and then exits
// crashes inside the module. There the object is made on the heap, reached through a trivially
// destructible thread_local pointer, and handed to a fiber-local storage slot of the system, whose
// callback deletes it when the thread exits (or, for every thread still alive, when the module is
// unloaded).

#if defined(_WIN32)
namespace kinova::render::detail {
// A fiber-local storage slot whose values are passed to destroy at thread exit; freed with the module.
unsigned long threadExitSlot(void (*destroy)(void*));
void setThreadExitValue(unsigned long slot, void* object);
}  // namespace kinova::render::detail
#endif

namespace kinova::render {

template <class T>
T& threadObject()
{
#if defined(_WIN32)
    static const unsigned long slot = detail::threadExitSlot([](void* object) { delete static_cast<T*>(object); });
    thread_local T* object = nullptr;
    if (object == nullptr) {
        object = new T();
        detail::setThreadExitValue(slot, object);
    }
    return *object;
#else
    thread_local T object;
    return object;
#endif
}

}  // namespace kinova::render
