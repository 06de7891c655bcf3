#pragma once
// An image handed to a plug-in: its property set (the handle the plug-in holds) and the pixel
// memory it describes. The registry owns every live image until the plug-in releases it.

#include <cstddef>
#include <memory>
#include <string>

#include "gpu/EmulatedMetal.h"
#include "host/Pixels.h"
#include "host/PropertySet.h"

namespace kinova::host {

class Effect;

struct Image {
    const Effect* owner = nullptr;
    std::string clip;
    double time = 0;
    std::unique_ptr<PropertySet> props;
    std::shared_ptr<PixelData> pixels;  // shared with the render for the output image
    gpu::EmulatedBuffer metalBuffer{};  // the image data handed over in emulated Metal mode
};

namespace images {

// Takes ownership; returns the handle the plug-in gets.
OfxPropertySetHandle add(std::unique_ptr<Image> image);
// False when the handle is no live image.
bool release(OfxPropertySetHandle handle);
// Frees every image of the effect still held; returns how many there were.
std::size_t releaseAllOf(const Effect* owner);
std::size_t countOf(const Effect* owner);

}  // namespace images
}  // namespace kinova::host
