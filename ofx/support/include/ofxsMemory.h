#pragma once
// Host-managed memory: allocation through the host's memory suite.

#include <cstddef>

namespace OFX {

class ImageEffect;

namespace Memory {

// Throws std::bad_alloc when the host cannot supply the block.
void* allocate(std::size_t nBytes, ImageEffect* associatedEffect = nullptr);
void free(void* ptr) noexcept;

}  // namespace Memory
}  // namespace OFX
