#pragma once
// Frame-sized pixel memory kept for reuse, as an editing host keeps its image buffers: a block the
// host frees goes back to a small pool and the next image of that size takes it, already mapped,
// instead of the C library handing it back to the system and faulting every page of a fresh one in
// again (at 3840 x 2160 that costs more than the render of a simple effect). Small blocks go
// straight to the C library. Blocks taken hold whatever their last image held: every user writes
// the pixels it hands out (the padding of rows included).

#include <cstddef>

namespace kinova::host::pixelBlocks {

// The smallest block kept; below it the C library's own reuse is as good.
constexpr std::size_t smallestKept = std::size_t(1) << 20;
// At most this many blocks, and bytes, are kept; the oldest go first.
constexpr std::size_t maximumKeptBlocks = 8;
constexpr std::size_t maximumKeptBytes = std::size_t(2) << 30;

// A block of `bytes`, a kept one of exactly that size when there is one. When memory is short the
// kept blocks are freed and the allocation tried again; throws std::bad_alloc when it still fails.
void* take(std::size_t bytes);
// Returns a block from take() of the same size.
void give(void* block, std::size_t bytes) noexcept;
// Frees every kept block (when the host goes, or memory is short).
void drain() noexcept;

// What is kept now.
std::size_t keptBlocks();
std::size_t keptBytes();

}  // namespace kinova::host::pixelBlocks
