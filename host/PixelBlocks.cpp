/*
 * Hands out raw memory blocks and takes them back, holding large freed ones in one process-wide
 * pool guarded by its mutex. A block enters at the back of the queue in give, leaves in take from
 * wherever the newest exact size match sits, or falls off the front once a limit is passed. The
 * size given back must equal the size taken, since the block itself carries no record of it.
 */
#include "host/PixelBlocks.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

namespace kinova::host::pixelBlocks {
namespace {

struct Pool {
    std::mutex mutex;
    std::deque<std::pair<void*, std::size_t>> kept;  // oldest first
    std::size_t bytes = 0;
};

Pool& pool()
{
    static Pool* p = new Pool;  // outlives images freed at exit
    return *p;
}

}  // namespace

void* take(std::size_t bytes)
{
    const std::size_t size = bytes ? bytes : 1;
    if (size >= smallestKept) {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        // The newest block of the size: the one most likely still in the caches.
        for (auto it = p.kept.rbegin(); it != p.kept.rend(); ++it)
            if (it->second == size) {
                void* block = it->first;
                p.bytes -= size;
                // The base of a reverse iterator lies one past its element, so the base of the
                // next one is the element itself.
                p.kept.erase(std::next(it).base());
                return block;
            }
    }
    void* block = std::malloc(size);
    if (!block && size >= smallestKept) {
        // The pool's lock ended with the block above, so drain can take the same mutex here.
        drain();
        block = std::malloc(size);
    }
    if (!block) throw std::bad_alloc();
    return block;
}

void give(void* block, std::size_t bytes) noexcept
{
    if (!block) return;
    const std::size_t size = bytes ? bytes : 1;
    if (size < smallestKept || size > maximumKeptBytes) {
        std::free(block);
        return;
    }
    // Room for the eight kept blocks plus the new one. As the new block alone fits the byte limit,
    // the loop below stops at the latest when it is the last one left.
    std::array<void*, maximumKeptBlocks + 1> doomed{};
    std::size_t n = 0;
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        try {
            p.kept.emplace_back(block, size);
        } catch (...) {
            std::free(block);
            return;
        }
        p.bytes += size;
        while (p.kept.size() > maximumKeptBlocks || p.bytes > maximumKeptBytes) {
            doomed[n++] = p.kept.front().first;
            p.bytes -= p.kept.front().second;
            p.kept.pop_front();
        }
    }
    // Freed after the lock is gone, so other threads do not wait for it.
    for (std::size_t i = 0; i < n; ++i) std::free(doomed[i]);
}

void drain() noexcept
{
    std::deque<std::pair<void*, std::size_t>> doomed;
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        doomed.swap(p.kept);
        p.bytes = 0;
    }
    for (const auto& [block, size] : doomed) std::free(block);
}

std::size_t keptBlocks()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.kept.size();
}

std::size_t keptBytes()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.bytes;
}

}  // namespace kinova::host::pixelBlocks
