#include "render/ThreadObject.h"

#if defined(_WIN32)
#include <windows.h>

#include <mutex>
#include <vector>

namespace kinova::render::detail {

namespace {

// The slots taken by this module. Freeing a slot runs its callback on the value of every thread
// that still has one, so nothing is left for a thread to call back into once the module is gone.
struct Slots {
    std::mutex mutex;
    std::vector<DWORD> taken;
    ~Slots()
    {
        for (DWORD slot : taken) FlsFree(slot);
    }
};

Slots& slots()
{
    static Slots s;
    return s;
}

}  // namespace

unsigned long threadExitSlot(void (*destroy)(void*))
{
    const DWORD slot = FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(destroy));
    if (slot != FLS_OUT_OF_INDEXES) {
        Slots& s = slots();
        std::lock_guard lock(s.mutex);
        s.taken.push_back(slot);
    }
    return slot;
}

void setThreadExitValue(unsigned long slot, void* object)
{
    // Without a slot the object outlives its thread: a leak rather than a crash.
    if (slot != FLS_OUT_OF_INDEXES) FlsSetValue(slot, object);
}

}  // namespace kinova::render::detail
#endif
