// The memory suite: allocations tracked so that freeing a foreign pointer is refused.

#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

constexpr std::size_t maximumAllocation = std::size_t(1) << 38;

// Guards the set of live allocations, which plug-in threads may reach at the same time.
std::mutex allocationMutex;
std::unordered_set<void*>& allocations()
{
    // Never destroyed, so a free that arrives while the process is shutting down still finds the
    // set.
    static auto* s = new std::unordered_set<void*>;
    return *s;
}

OfxStatus memoryAlloc(void*, size_t nBytes, void** allocatedData)
{
    if (!allocatedData) return kOfxStatErrValue;
    if (nBytes > maximumAllocation) return kOfxStatErrMemory;
    void* p = std::malloc(nBytes ? nBytes : 1);
    if (!p) return kOfxStatErrMemory;
    std::lock_guard lock(allocationMutex);
    allocations().insert(p);
    *allocatedData = p;
    return kOfxStatOK;
}

OfxStatus memoryFree(void* allocatedData)
{
    {
        std::lock_guard lock(allocationMutex);
        // Erased before the free: afterwards malloc could give the same address to another thread,
        // whose new entry would be lost. Null is never in the set, so freeing it is refused.
        if (!allocations().erase(allocatedData)) return kOfxStatErrBadHandle;
    }
    std::free(allocatedData);
    return kOfxStatOK;
}

const OfxMemorySuiteV1 table = {memoryAlloc, memoryFree};

}  // namespace

const OfxMemorySuiteV1* memory() { return &table; }

}  // namespace kinova::host::suites
