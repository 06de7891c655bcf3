#include "render/PostEffects.h"

#include <cstddef>
#include <cstring>

#include "fx/GlowCPU.h"
#include "fx/ImageView.h"
#include "fx/PhysicalCPU.h"

namespace kinova::render {

namespace {

// Copies the output image's rows into a contiguous width x height frame, or back.
void copyRows(const OutputImage& image, float* frame, bool toImage)
{
    const std::size_t rowFloats = static_cast<std::size_t>(image.width()) * 4;
    for (int y = image.y1; y < image.y2; ++y) {
        float* row = image.pixel(image.x1, y);
        float* flat = frame + static_cast<std::size_t>(y - image.y1) * rowFloats;
        if (toImage) {
            std::memcpy(row, flat, rowFloats * sizeof(float));
        } else {
            std::memcpy(flat, row, rowFloats * sizeof(float));
        }
    }
}

}  // namespace

void applyPostEffects(const OutputImage& output, const RenderSettings& settings, const fx::RowExecutor& rows,
                      KeptFloats& kept)
{
    const int w = output.width();
    const int h = output.height();
    const bool physical = fx::physicalOn(settings.physical);
    const bool glow = fx::glowOn(settings.glow);
    if (w <= 0 || h <= 0 || !(physical || glow)) return;

    float* pixels = output.origin;
    const bool contiguous = output.rowStride == static_cast<std::ptrdiff_t>(w) * 4;
    // The glow's reduced images are kept with the frame, after it.
    const std::size_t frameFloats = static_cast<std::size_t>(w) * h * 4;
    const std::size_t glowFloats = glow ? fx::glowScratchFloats(w, h) : 0;
    if (!physical && contiguous) {
        KeptFloats::Lease scratch(kept, glowFloats);
        fx::glowCPU(pixels, pixels, w, h, settings.glow, rows, scratch.data());
        return;
    }
    KeptFloats::Lease frame(kept, frameFloats + glowFloats);
    float* glowScratch = frame.data() + frameFloats;
    if (physical) {
        // The radial pass reads the output image itself and writes the contiguous frame, so the frame
        // needs no copy of its own to read from.
        const fx::ImageView rendered{pixels, 0, 0, w, h, output.rowStride};
        fx::physicalApply(rendered, frame.data(), settings.physical, settings.edgeMode, rows);
    } else {
        copyRows(output, frame.data(), false);
    }
    if (contiguous) {
        // The glow's composite (or, with the glow off, a copy) writes the output directly.
        fx::glowCPU(frame.data(), pixels, w, h, settings.glow, rows, glowScratch);
    } else {
        fx::glowCPU(frame.data(), frame.data(), w, h, settings.glow, rows, glowScratch);
        copyRows(output, frame.data(), true);
    }
}

}  // namespace kinova::render
