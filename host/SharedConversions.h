#pragma once
// Source pictures converted to a clip's format (depth, components, row padding), shared by every clip
// of the host that converts the same picture to the same format: instances rendering frames in
// parallel read one copy of a still source instead of one each. A conversion lives while a clip holds
// it.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/ImageBuffer.h"
#include "host/Pixels.h"

namespace kinova::host {

class SharedConversions {
public:
    std::shared_ptr<PixelData> of(const std::shared_ptr<const ImageBuffer>& picture, const std::string& depth,
                                  const std::string& components, int padding);
    // Conversions alive now.
    std::size_t count();

private:
    struct Entry {
        std::weak_ptr<const ImageBuffer> picture;
        std::string depth, components;
        int padding = 0;
        std::weak_ptr<PixelData> pixels;
    };
    std::shared_ptr<PixelData> find(const std::shared_ptr<const ImageBuffer>& picture, const std::string& depth,
                                    const std::string& components, int padding);

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace kinova::host
