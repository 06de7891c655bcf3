#include "host/Handles.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace kinova::host::handles {
namespace {

struct Registry {
    std::shared_mutex mutex;
    // One address may stand for several kinds (an object and its first member).
    std::unordered_map<const void*, std::uint32_t> kinds;
};

Registry& registry()
{
    // Never destroyed: plug-ins may call suites from their own static destructors at unload.
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void add(const void* object, HandleKind kind)
{
    if (!object) return;
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    r.kinds[object] |= static_cast<std::uint32_t>(kind);
}

void remove(const void* object, HandleKind kind)
{
    if (!object) return;
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    auto it = r.kinds.find(object);
    if (it == r.kinds.end()) return;
    it->second &= ~static_cast<std::uint32_t>(kind);
    if (it->second == 0) r.kinds.erase(it);
}

bool valid(const void* object, HandleKind kind)
{
    if (!object) return false;
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    auto it = r.kinds.find(object);
    return it != r.kinds.end() && (it->second & static_cast<std::uint32_t>(kind)) != 0;
}

}  // namespace kinova::host::handles
