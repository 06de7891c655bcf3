#include "fx/ShockWarp.h"

#include <algorithm>
#include <limits>

namespace kinova::fx {
namespace {

// exp(-q) is exactly 0 in float32 from q = 104 on; a packet skipped beyond 11 widths from its front
// has q = band^2 / width^2 > 120, a wide margin over any rounding of band, width and the factors.
constexpr float kReachWidths = 11.0f;
// Fronts and widths in these ranges keep band * (5 / width) and band^2 / width^2 free of overflow to
// infinity times zero for every radius up to the limit.
constexpr float kFrontLimit = 1e30f;
constexpr float kMinWidth = 1e-6f;

// How far from its front a packet of this amplitude and width can move a warped coordinate by more than
// 2^-30. The move of a coordinate is at most the displacement change itself: y moves by
// b * change / (radius + 0.65 width) with |b| <= radius, x by the same over the aspect (the clamp of the
// factor only shrinks a change). A packet adds at most |amplitude| exp(-band^2 / width^2), so beyond
// width * sqrt(ln(|amplitude| max(1, 1 / aspect)) + 30 ln 2) it stays below 2^-30 of a coordinate;
// the extra 1/1024 of the distance covers the float rounding of band and of band^2 / width^2.
float laneReachOf(float amplitude, float width, float inverseAspect, float reach)
{
    if (!(inverseAspect > 0.0f && inverseAspect <= std::numeric_limits<float>::max())) return reach;
    const double scale = std::fabs(static_cast<double>(amplitude)) * std::max(1.0, double(inverseAspect));
    const double q = std::log(scale) + 30.0 * std::log(2.0);
    if (!(q > 0.0)) return 0.0f;  // no band moves anything by 2^-30 (and a zero amplitude none at all)
    return static_cast<float>(std::min(double(reach), width * std::sqrt(q) * (1.0 + 1.0 / 1024.0)));
}

bool finiteIn(float v, float limit) { return std::fabs(v) <= limit; }

}  // namespace

PreparedShock prepareShock(const ShockTap& s)
{
    PreparedShock p;
    p.tap = s;
    p.active = !(s.active < 0.5f);
    if (!p.active) return p;
    p.cs = std::cos(s.rotation);
    p.sn = std::sin(s.rotation);
    p.inverseZoom = detail::inverse(s.zoom);
    p.inverseAspect = detail::inverse(s.aspect);
    const float fronts[5] = {s.front, s.front2, s.front3, s.front4, s.front5};
    const float waves[5] = {s.wave, s.wave2, s.wave3, s.wave4, s.wave5};
    const float inf = std::numeric_limits<float>::infinity();
    for (int j = 0; j < 5; ++j) {
        const float width = detail::kReplicaWidth[j] * s.width;
        // A packet can be dropped, or skipped far from its front, only when its sine stays finite
        // (so that multiplying by an exact zero gives zero) and its amplitude is finite.
        const bool tame = finiteIn(fronts[j], kFrontLimit) && width >= kMinWidth && width <= kFrontLimit &&
                          finiteIn(waves[j], std::numeric_limits<float>::max());
        if (tame && waves[j] == 0.0f) continue;
        p.front[p.packets] = fronts[j];
        p.wave[p.packets] = waves[j];
        p.sineRate[p.packets] = detail::sineRate(width);
        p.inverseWidth2[p.packets] = detail::inverseSquare(width);
        p.reach[p.packets] = tame ? kReachWidths * width : inf;
        p.laneReach[p.packets] = tame ? laneReachOf(waves[j], width, p.inverseAspect, p.reach[p.packets]) : inf;
        ++p.packets;
    }
    return p;
}

}  // namespace kinova::fx
