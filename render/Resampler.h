#pragma once
// The CPU resampler: every output pixel averages the bilinear source reads of the frame's taps.

#include "fx/ImageView.h"
#include "fx/ShockWarp.h"
#include "render/OutputImage.h"
#include "render/RenderSettings.h"
#include "render/RenderTap.h"

namespace kinova::render {

// What a band needs, worked out once: the inverse transforms, the shock samples with their constants
// hoisted, the clamped tap count and the edge mode.
struct ResampleFrame {
    RenderTaps taps{};
    fx::PreparedShock shocks[kMaxTaps];
    int samples = 1;
    int edgeMode = 0;
    bool anyShock = false;  // some tap's shock sample is active
};

// The frame's constants for an output of width x height pixels (the output bounds).
ResampleFrame prepareResample(const RenderSettings& settings, int width, int height);

// Renders columns [xBegin, xEnd) of row y of `out`. Output coordinates run over out's bounds, source
// coordinates over the source's own bounds; reads outside the source follow the edge mode and never
// touch memory outside it. Coordinates and the affine step run in double, the mix and the sum in float.
void resampleRow(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out, int y,
                 int xBegin, int xEnd);

// Renders the window row by row, asking `abort` before each row; on true the remaining rows are left
// as they were and false is returned.
template <class Abort>
bool resampleWindow(const ResampleFrame& frame, const fx::ImageView& source, const OutputImage& out,
                    const PixelWindow& window, Abort&& abort)
{
    for (int y = window.y1; y < window.y2; ++y) {
        if (abort()) return false;
        resampleRow(frame, source, out, y, window.x1, window.x2);
    }
    return true;
}

}  // namespace kinova::render
