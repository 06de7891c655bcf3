#pragma once
// Rectangles of pixels as the host clips windows and images with them, and the pixels a
// canonical region covers.

#include <algorithm>
#include <cmath>

#include "ofxCore.h"

namespace kinova::host {

inline OfxRectI intersection(const OfxRectI& a, const OfxRectI& b)
{
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

inline bool isEmpty(const OfxRectI& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

// The pixels a canonical rectangle touches; a plug-in's infinite or huge answer is held to
// coordinates an int keeps.
inline OfxRectI enclosingPixels(const OfxRectD& r)
{
    constexpr double limit = 1e9;
    auto held = [&](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -limit, limit); };
    return {static_cast<int>(std::floor(held(r.x1))), static_cast<int>(std::floor(held(r.y1))),
            static_cast<int>(std::ceil(held(r.x2))), static_cast<int>(std::ceil(held(r.y2)))};
}

}  // namespace kinova::host
