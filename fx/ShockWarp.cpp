#include "fx/ShockWarp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// What the table's cubics alone may move a warped coordinate by: 2^-23 of an image height.
constexpr double kTableCubicError = 1.0 / (1 << 23);
// The cubics' float coefficients and their evaluation in float add at most this many times the summed
// amplitudes to a coordinate: each term times the radius stays below the displacement's size, and a
// coordinate sees eight roundings of half a unit in the last place.
constexpr double kTableFloatError = 1.0 / (1 << 22);
// Nodes whose sine, cosine and Gaussian come from the C library; between them, rotations and ratios in
// double, which drift by less than 2^-36 over this many steps (n^2 roundings at most).
constexpr int kTableReseed = 256;

// h rounded down to at most 11 significant bits, so that i * h is exact in float for every i below 2^13.
double coarseStep(double h)
{
    int e = 0;
    const double m = std::frexp(h, &e);
    return std::ldexp(std::floor(std::ldexp(m, 11)), e - 11);
}

// The summed packets and their slope at the nodes n * h, n = 0, 1, ... in turn, each packet only within
// its lane reach (beyond it, less than 2^-30 of a coordinate, as in the evaluated path). Node by node,
// each packet's sine, cosine and Gaussian carried from one node to the next, so that no list of nodes is
// stored; every node's sum adds the packets in their order.
class PacketNodes {
public:
    PacketNodes(const PreparedShock& p, double h, int count) : packets_(p.packets), h_(h)
    {
        for (int j = 0; j < packets_; ++j) {
            Packet& w = packet_[j];
            const double reach = p.laneReach[j];
            w.front = p.front[j];
            w.amplitude = p.wave[j];
            w.k = p.sineRate[j];
            w.q = p.inverseWidth2[j];
            // Limited in double first: a front far outside the table is no integer.
            w.first = static_cast<int>(std::max(0.0, std::ceil((w.front - reach) / h)));
            w.last = static_cast<int>(std::min(static_cast<double>(count), std::floor((w.front + reach) / h)));
            w.turnC = std::cos(w.k * h);
            w.turnS = std::sin(w.k * h);
            w.ratioStep = std::exp(-2.0 * w.q * h * h);
        }
    }

    // Node n's value and slope; n runs 0, 1, 2, ... from one call to the next.
    void next(int n, double& value, double& slope)
    {
        value = slope = 0.0;
        for (int j = 0; j < packets_; ++j) {
            Packet& w = packet_[j];
            if (n < w.first || n > w.last) continue;
            const double band = n * h_ - w.front;
            if ((n - w.first) % kTableReseed == 0) {
                w.sine = std::sin(w.k * band);
                w.cosine = std::cos(w.k * band);
                w.gauss = std::exp(-w.q * band * band);
                w.ratio = std::exp(-w.q * (2.0 * band * h_ + h_ * h_));
            }
            value += w.amplitude * w.sine * w.gauss;
            slope += w.amplitude * w.gauss * (w.k * w.cosine - 2.0 * w.q * band * w.sine);
            const double nextSine = w.sine * w.turnC + w.cosine * w.turnS;
            w.cosine = w.cosine * w.turnC - w.sine * w.turnS;
            w.sine = nextSine;
            w.gauss *= w.ratio;
            w.ratio *= w.ratioStep;
        }
    }

private:
    struct Packet {
        double front = 0.0, amplitude = 0.0, k = 0.0, q = 0.0;
        int first = 0, last = -1;
        double turnC = 1.0, turnS = 0.0, ratioStep = 1.0;
        double sine = 0.0, cosine = 0.0, gauss = 0.0, ratio = 0.0;
    };
    Packet packet_[5];
    int packets_;
    double h_;
};

// The table of f(r) = D(r) / (r + c), D the summed packets and c = 0.65 width, when its step fits and
// `storage` has room for it. The Hermite cubic is off f by at most h^4 / 384 max |f''''|. For a packet
// A sin(5 t / w) exp(-t^2 / w^2), Cauchy's estimate on a circle of radius 0.6375 w bounds its m-th
// derivative by m! 36.4 |A| / (0.6375 w)^m, and 1 / (r + c) has k-th derivatives at most k! / c^(k+1), so
// by Leibniz's rule |f''''| <= 24 sum over m of B_m / c^(5-m), B_m the packets' bounds without the m!. A
// coordinate moves by the radius times f's error (over the aspect for x), and f is 0 beyond the farthest
// reach.
void buildTable(PreparedShock& p, float* storage, std::size_t capacity)
{
    const double c = static_cast<double>(0.65f * p.tap.width);
    if (!storage || !(c > 0.0)) return;
    double bounds[5] = {}, farthest = 0.0;
    for (int j = 0; j < p.packets; ++j) {
        if (!(p.laneReach[j] <= 1e3f)) return;
        const double w = 1.0 / std::sqrt(static_cast<double>(p.inverseWidth2[j]));
        const double amplitude = std::fabs(static_cast<double>(p.wave[j]));
        bounds[0] += amplitude;
        for (int m = 1; m < 5; ++m) bounds[m] += 36.4 * amplitude / std::pow(0.6375 * w, m);
        farthest = std::max(farthest, static_cast<double>(p.front[j]) + p.laneReach[j]);
    }
    double fourth = 0.0;
    for (int m = 0; m < 5; ++m) fourth += 24.0 * bounds[m] / std::pow(c, 5 - m);
    const double allowed =
        kTableCubicError / (std::max(1.0, static_cast<double>(p.inverseAspect)) * std::max(1.0, farthest));
    double h = fourth > 0.0 ? std::pow(384.0 * allowed / fourth, 0.25) : 1.0;
    h = coarseStep(std::min(h, std::max(farthest, 1e-3)));
    const double count = std::ceil(farthest / h);
    if (!(h > 0.0) || !(count <= PreparedShock::kTableIntervals)) return;
    const int n = std::max(1, static_cast<int>(count));
    if (4 * (static_cast<std::size_t>(n) + 1) > capacity) return;
    // f and its slope at node i from the packets' sum and its slope there.
    PacketNodes nodes(p, h, n);
    const auto node = [&](int i, double& value, double& slope) {
        nodes.next(i, value, slope);
        const double over = 1.0 / (i * h + c);
        slope = (slope - value * over) * over;
        value *= over;
    };
    const double inverse = 1.0 / h;
    double v0 = 0.0, d0 = 0.0;
    node(0, v0, d0);
    for (int i = 0; i < n; ++i) {
        double v1 = 0.0, d1 = 0.0;
        node(i + 1, v1, d1);
        const double rise = (v1 - v0) * inverse;
        float* row = storage + 4 * i;
        row[0] = static_cast<float>(v0);
        row[1] = static_cast<float>(d0);
        row[2] = static_cast<float>((3.0 * rise - 2.0 * d0 - d1) * inverse);
        row[3] = static_cast<float>((d0 + d1 - 2.0 * rise) * (inverse * inverse));
        v0 = v1;
        d0 = d1;
    }
    // The interval past the last: storage kept from another frame holds whatever that frame left.
    std::fill(storage + 4 * n, storage + 4 * (n + 1), 0.0f);
    for (int i = 0; i <= n; ++i) {
        uint32_t bits[4];
        std::memcpy(bits, storage + 4 * i, sizeof bits);
        if ((bits[0] | bits[1] | bits[2] | bits[3]) == 0) continue;
        if (p.lastLive < 0) p.firstLive = i;
        p.lastLive = i;
    }
    p.table = storage;
    p.intervals = n;
    p.step = static_cast<float>(h);
    p.inverseStep = static_cast<float>(1.0 / h);
    p.tableBound =
        static_cast<float>(kTableCubicError + kTableFloatError * bounds[0] + p.packets * std::ldexp(1.0, -29));
}

}  // namespace

PreparedShock prepareShock(const ShockTap& s, float* tableStorage, std::size_t capacity)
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
    buildTable(p, tableStorage, capacity);
    return p;
}

}  // namespace kinova::fx
