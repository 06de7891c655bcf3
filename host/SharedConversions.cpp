/*
 * Looks up a converted picture by source and format, and converts it only on a miss. The list
 * holds weak pointers, so it keeps neither pictures nor pixels alive; the mutex guards the list,
 * not the conversion.
 */
#include "host/SharedConversions.h"

#include <algorithm>

namespace kinova::host {

// The caller must hold mutex_, since dead entries are erased here before the search.
std::shared_ptr<PixelData> SharedConversions::find(const std::shared_ptr<const ImageBuffer>& picture,
                                                   const std::string& depth, const std::string& components, int padding)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.pixels.expired() || e.picture.expired(); }),
                   entries_.end());
    // Pictures match by identity, not content. The last holder can let go of the pixels after the
    // clean-up above, so the lock is tested again.
    for (const Entry& e : entries_)
        if (e.picture.lock() == picture && e.depth == depth && e.components == components && e.padding == padding)
            if (auto pixels = e.pixels.lock()) return pixels;
    return nullptr;
}

std::shared_ptr<PixelData> SharedConversions::of(const std::shared_ptr<const ImageBuffer>& picture,
                                                 const std::string& depth, const std::string& components, int padding)
{
    {
        std::lock_guard lock(mutex_);
        if (auto shared = find(picture, depth, components, padding)) return shared;
    }
    // Converted outside the lock: the conversion runs on the host's threads, which a render holding
    // them may need to fetch through here.
    auto made = std::make_shared<PixelData>(toPixels(*picture, depth, components, padding));
    std::lock_guard lock(mutex_);
    // If two threads miss together, both convert; the second to get here returns the first's
    // pixels and drops its own.
    if (auto shared = find(picture, depth, components, padding)) return shared;  // made meanwhile
    entries_.push_back({picture, depth, components, padding, made});
    return made;
}

std::size_t SharedConversions::count()
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.pixels.expired(); }));
}

}  // namespace kinova::host
