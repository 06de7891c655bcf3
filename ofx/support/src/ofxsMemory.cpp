// Host-managed memory.

#include "ofxsMemory.h"

#include <new>

#include "ofxsImageEffect.h"
#include "ofxsSupportPrivate.h"

namespace OFX {
namespace Memory {

// A null effect becomes a null handle, so the host ties the memory to no effect.
void* allocate(std::size_t nBytes, ImageEffect* associatedEffect)
{
    void* data = nullptr;
    const OfxMemorySuiteV1* suite = Private::require(Private::gMemorySuite, kOfxMemorySuite);
    const OfxStatus status =
        suite->memoryAlloc(associatedEffect ? static_cast<void*>(associatedEffect->getHandle()) : nullptr, nBytes,
                           &data);
    // A null block is an error only when bytes were asked for, so a zero-byte request may return
    // null.
    if (status != kOfxStatOK || (!data && nBytes > 0)) throw std::bad_alloc();
    return data;
}

void free(void* ptr) noexcept
{
    if (ptr && Private::gMemorySuite) Private::gMemorySuite->memoryFree(ptr);
}

}  // namespace Memory
}  // namespace OFX
