/*
 * Keeps the images that plug-ins hold in one process-wide table, keyed by property set handle and
 * guarded by a mutex. An image enters through add and leaves when its handle is released or when
 * its effect sweeps up what is left.
 */
#include "host/Image.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace kinova::host::images {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<Image>> live;
};

Registry& registry()
{
    // Never deleted, so the table is still usable during static destruction.
    static Registry* r = new Registry;  // outlives plug-ins that release images at exit
    return *r;
}

}  // namespace

OfxPropertySetHandle add(std::unique_ptr<Image> image)
{
    OfxPropertySetHandle handle = image->props->handle();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.live.emplace(handle, std::move(image));
    return handle;
}

bool release(OfxPropertySetHandle handle)
{
    // Declared before the lock, so it is destroyed after the unlock: the pixels are freed without
    // holding up other threads.
    std::unique_ptr<Image> doomed;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.live.find(handle);
    if (it == r.live.end()) return false;
    doomed = std::move(it->second);
    r.live.erase(it);
    return true;
}

std::size_t releaseAllOf(const Effect* owner)
{
    // Same order as in release: the images die once the mutex is free.
    std::vector<std::unique_ptr<Image>> doomed;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.live.begin(); it != r.live.end();) {
        if (it->second->owner == owner) {
            doomed.push_back(std::move(it->second));
            it = r.live.erase(it);
        } else {
            ++it;
        }
    }
    return doomed.size();
}

std::size_t countOf(const Effect* owner)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::size_t n = 0;
    for (const auto& [handle, image] : r.live)
        if (image->owner == owner) ++n;
    return n;
}

}  // namespace kinova::host::images
