#include "fx/PhysicalCPU.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "fx/EdgeSampler.h"
#include "fx/FiniteStore.h"
#include "fx/Lanes.h"
#include "fx/Occupancy.h"
#include "fx/PhysicalUniforms.h"
#include "fx/WideRegisters.h"

namespace kinova::fx {
namespace {

using detail::Float4;
using detail::Float8;

// The eight-lane values never cross a call: they live inside functions built for wide registers.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Two pixels side by side, from a source row or a row of mixes.
KINOVA_ALWAYS_INLINE Float8 load8(const void* p)
{
    Float8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// edgeMix over eight lanes of two rows of mixes.
KINOVA_ALWAYS_INLINE Float8 mix8(const float* top, const float* bottom, float ty)
{
    const Float8 t = load8(top), b = load8(bottom);
    return t + (b - t) * ty;
}

// The output is walked in tiles of kTileH x kTileW pixels, a group of sample scales at a time over the
// whole tile. Along an output row a scale's samples lie on one pair of source rows, and along a column at
// one horizontal position, so each read splits into a horizontal mix of a source row, shared by every
// output row that lands on that source row, and a vertical mix. Every pixel still adds its samples
// in increasing order with the same operations as a plain read, so no bit changes.
constexpr int kTileW = 64, kTileH = 16;

// Width of the blocks of tiles the threads take in turn.
constexpr int kBlockW = 8 * kTileW;

// Sample scales taken together over a tile row.
constexpr int kGroup = 2;

// With the colours split, a row of mixes holds the kind's own colour for every column, then (from
// kAlphaAt) their alphas: eight columns fill eight lanes with no rearranging.
constexpr int kAlphaAt = kTileW;

// Horizontal mixes of the source rows most recently used by one sample scale, for the tile's columns.
struct RowMixCache {
    const float* key[2] = {nullptr, nullptr};
    bool valid[2] = {false, false};
    // Per column all four channels side by side, or with the colours split the two planes above.
    alignas(32) float mix[2][kTileW * 4];
};

// What the alpha sums of a group of scales take with the colours split. Reads that can only meet alphas
// of exactly 1 give alphas of exactly 1 (1 + (1 - 1) t), whose largest is 1 and whose weighted sample is
// the weight itself: such a group adds its weights without reading alphas, to the same bits.
enum AlphaWork : int {
    alphaRead,     // mix the three alphas, add the weighted largest
    alphaWeights,  // add the weights to the sums already started per pixel
    alphaNone,     // leave the per-pixel sums alone: the tile's one running sum takes the weights
};

// Where a kind's colour sits in a pixel: green (the pixel's own scale), red, blue.
constexpr int kChannelOfKind[3] = {1, 0, 2};

static_assert(sizeof(EdgeColumn) == 16 && offsetof(EdgeColumn, tx) == 8, "two column records fill eight lanes");

// The columns [lo, hi) of a tile whose two neighbours are both inside the row and side by side: their
// mixes need no edge handling, and one wide load fetches both neighbours.
struct Interior {
    int lo = 0, hi = 0;
};

KINOVA_ALWAYS_INLINE bool adjacentInside(const EdgeColumn& c) { return c.inA && c.inB && c.b == c.a + 4; }

// The longest run of such columns starting at the first one; the columns around it take the edge path.
Interior interiorOf(const EdgeColumn* cols, int count)
{
    Interior in;
    while (in.lo < count && !adjacentInside(cols[in.lo])) ++in.lo;
    in.hi = in.lo;
    while (in.hi < count && adjacentInside(cols[in.hi])) ++in.hi;
    return in;
}

// One column's mix at the edges: the modes that repeat the border always find both neighbours.
template <int Mode>
KINOVA_ALWAYS_INLINE Float4 edgeColumnMix(const float* row, const EdgeColumn& col)
{
    if (Mode == edgeExtend || Mode == edgeMirror) {
        const Float4 p = detail::load4(row + col.a), q = detail::load4(row + col.b);
        return p + (q - p) * col.tx;
    }
    return edgeRowMix(row, col);
}

// Channel < 0 keeps the four channels of a column's mix, else that channel and, with Alpha, alpha.
template <int Channel, bool Alpha>
KINOVA_ALWAYS_INLINE void putMix(float* mix, int c, Float4 m)
{
    if constexpr (Channel < 0) {
        std::memcpy(mix + c * 4, &m, sizeof m);
    } else {
        mix[c] = m[Channel];
        if (Alpha) mix[kAlphaAt + c] = m[3];
    }
}

template <int Mode, bool Wide, int Channel, bool Alpha>
KINOVA_ALWAYS_INLINE void mixRow(float* mix, const float* row, const EdgeColumn* cols, const float* tx, int count,
                                 Interior in)
{
    int c = 0;
    for (; c < in.lo; ++c) putMix<Channel, Alpha>(mix, c, edgeColumnMix<Mode>(row, cols[c]));
    if constexpr (Wide && Channel >= 0) {
        // Eight columns per step, only the kept channels mixed: the lower half of each load holds a
        // column's left neighbour, the upper half its right one.
        for (; c + 8 <= in.hi; c += 8) {
            Float8 x[4];  // per two columns: (colour, alpha) of each left neighbour, then of each right one
            for (int h = 0; h < 4; ++h) {
                const Float8 u = load8(row + cols[c + 2 * h].a), v = load8(row + cols[c + 2 * h + 1].a);
                x[h] = detail::shuffleLanes<Channel, 3, 8 + Channel, 11, 4 + Channel, 7, 12 + Channel, 15>(u, v);
            }
            const Float8 t = load8(tx + c);
            // The colours of columns 0 to 3 and 4 to 7, left neighbours in the lower halves.
            const Float8 c03 = detail::shuffleLanes<0, 2, 8, 10, 4, 6, 12, 14>(x[0], x[1]);
            const Float8 c47 = detail::shuffleLanes<0, 2, 8, 10, 4, 6, 12, 14>(x[2], x[3]);
            const Float8 p = detail::shuffleLanes<0, 1, 2, 3, 8, 9, 10, 11>(c03, c47);
            const Float8 q = detail::shuffleLanes<4, 5, 6, 7, 12, 13, 14, 15>(c03, c47);
            const Float8 m = p + (q - p) * t;
            std::memcpy(mix + c, &m, sizeof m);
            if (Alpha) {
                const Float8 a03 = detail::shuffleLanes<1, 3, 9, 11, 5, 7, 13, 15>(x[0], x[1]);
                const Float8 a47 = detail::shuffleLanes<1, 3, 9, 11, 5, 7, 13, 15>(x[2], x[3]);
                const Float8 pa = detail::shuffleLanes<0, 1, 2, 3, 8, 9, 10, 11>(a03, a47);
                const Float8 qa = detail::shuffleLanes<4, 5, 6, 7, 12, 13, 14, 15>(a03, a47);
                const Float8 ma = pa + (qa - pa) * t;
                std::memcpy(mix + kAlphaAt + c, &ma, sizeof ma);
            }
        }
    }
    if constexpr (Wide && Channel < 0) {
        // Two columns per step in eight lanes; each column's two neighbours in one load.
        for (; c + 2 <= in.hi; c += 2) {
            const Float8 u = load8(row + cols[c].a), v = load8(row + cols[c + 1].a);
            const Float8 p = detail::shuffleLanes<0, 1, 2, 3, 8, 9, 10, 11>(u, v);
            const Float8 q = detail::shuffleLanes<4, 5, 6, 7, 12, 13, 14, 15>(u, v);
            // Both columns' fractions from one load of their two records.
            const Float8 records = load8(cols + c);
            const Float8 t = detail::shuffleLanes<2, 2, 2, 2, 6, 6, 6, 6>(records, records);
            const Float8 m = p + (q - p) * t;
            std::memcpy(mix + c * 4, &m, sizeof m);
        }
    }
    for (; c < in.hi; ++c) {
        const Float4 p = detail::load4(row + cols[c].a), q = detail::load4(row + cols[c].a + 4);
        putMix<Channel, Alpha>(mix, c, p + (q - p) * cols[c].tx);
    }
    for (; c < count; ++c) putMix<Channel, Alpha>(mix, c, edgeColumnMix<Mode>(row, cols[c]));
}

// The mixes of one source row over the tile's columns, from the cache when the row is there.
template <int Mode, bool Wide, bool Alpha>
KINOVA_ALWAYS_INLINE const float* rowMixes(RowMixCache& cache, const float* row, const EdgeColumn* cols,
                                           const float* tx, int count, Interior in, int channel, int keep)
{
    for (int s = 0; s < 2; ++s)
        if (cache.valid[s] && cache.key[s] == row) return cache.mix[s];
    const int s = keep == 0 ? 1 : 0;  // never evict the slot the other half of the read is using
    float* mix = cache.mix[s];
    if (Mode == edgeTransparent && !row) {
        // A row outside the source: every mix is 0 + (0 - 0) tx, which is +0.
        const size_t bytes = static_cast<size_t>(count) * (channel < 0 ? 4 : 1) * sizeof(float);
        std::memset(mix, 0, bytes);
        if (channel >= 0 && Alpha) std::memset(mix + kAlphaAt, 0, bytes);
    } else {
        switch (channel) {
        case 0: mixRow<Mode, Wide, 0, Alpha>(mix, row, cols, tx, count, in); break;
        case 1: mixRow<Mode, Wide, 1, Alpha>(mix, row, cols, tx, count, in); break;
        case 2: mixRow<Mode, Wide, 2, Alpha>(mix, row, cols, tx, count, in); break;
        default: mixRow<Mode, Wide, -1, true>(mix, row, cols, tx, count, in); break;
        }
    }
    cache.key[s] = row;
    cache.valid[s] = true;
    return mix;
}

int slotOf(const RowMixCache& cache, const float* mix) { return mix == cache.mix[0] ? 0 : 1; }

// With the colours split, a group's kind mixes every source row it reads over the tile once, in the
// order of the rows, when they are at most kSpanRows: then no read looks its rows up.
constexpr int kSpanRows = kTileH + 8;
constexpr int kNoRow = -1;

struct SpanMixes {
    alignas(32) float mix[kGroup][kSpanRows][2 * kTileW];  // per scale of the group: colour, then alpha
    alignas(32) float most[kGroup][kTileH][kTileW];        // the largest alpha of the kinds so far
};

// The mixes of a row outside the source.
alignas(32) constexpr float kZeroMixes[2 * kTileW] = {};

// Per-tile tables: the vertical half of each read per tile row and scale, the sums, and the row
// mixes of the current group of scales.
struct TileScratch {
    EdgeRow rows[kTileH][16][3];
    // The rows' indices from the source's first row, or kNoRow for one outside it: top, then bottom.
    int rowIndex[kTileH][16][3][2];
    // Per tile row the sums of every column: four channels side by side, or with the colours split one
    // plane of kTileW after the other in the order red, green, blue, alpha.
    alignas(32) float acc[kTileH][kTileW * 4];
    RowMixCache cache[kGroup][3];  // per scale of a group, per kind
    SpanMixes spans;
};

// The planes of the split-colour sums.
constexpr int kSumR = 0, kSumG = kTileW, kSumB = 2 * kTileW, kSumA = 3 * kTileW;

// Sample weights and scales: the samples step from the pixel (scale 1, weight 1) toward the centre
// (weight 0.25). Red is read nearer the centre and blue farther out.
struct Samples {
    int n = 1;
    int kinds = 1;  // green (all channels without split), red, blue
    float weight[16] = {};
    float scale[16][3] = {};
    float total = 0.0f;
};

Samples samplesOf(const Physical& p)
{
    Samples s;
    s.n = physicalSamples(p);
    s.kinds = p.chromatic > 0.0f ? 3 : 1;
    for (int i = 0; i < s.n; ++i) {
        const float t = s.n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(s.n - 1);
        s.weight[i] = 1.0f - 0.75f * t;
        s.scale[i][0] = 1.0f - p.radial * t;
        s.scale[i][1] = s.scale[i][0] - p.chromatic;
        s.scale[i][2] = s.scale[i][0] + p.chromatic;
        s.total += s.weight[i];
    }
    return s;
}

// The horizontal half of every read depends on the column and the scale only: one table for the
// frame, scale and kind major, column minor, its fractions again side by side, and the inner run of
// each tile's columns per scale and kind.
struct Columns {
    Columns(int width, int sampleKinds)
        : width(width),
          tilesAcross((width + kTileW - 1) / kTileW),
          table(new EdgeColumn[static_cast<size_t>(sampleKinds) * width]),
          tx(new float[static_cast<size_t>(sampleKinds) * width]),
          inner(new Interior[static_cast<size_t>(sampleKinds) * tilesAcross])
    {
    }

    const EdgeColumn* at(int sampleKind, int x0) const
    {
        return table.get() + static_cast<std::ptrdiff_t>(sampleKind) * width + x0;
    }
    const float* txAt(int sampleKind, int x0) const
    {
        return tx.get() + static_cast<std::ptrdiff_t>(sampleKind) * width + x0;
    }
    Interior innerOf(int sampleKind, int x0) const { return inner[sampleKind * tilesAcross + x0 / kTileW]; }

    int width;
    int tilesAcross;
    std::unique_ptr<EdgeColumn[]> table;
    std::unique_ptr<float[]> tx;
    std::unique_ptr<Interior[]> inner;  // scale and kind major, tile minor
};

// Fills the columns of tiles [begin, end) and finds their inner runs.
template <int Mode>
void fillColumns(const ImageView& src, const Physical& p, const Samples& s, Columns& out, int begin, int end)
{
    const int width = out.width;
    const int x1 = begin * kTileW, x2 = std::min(width, end * kTileW);
    for (int x = x1; x < x2; ++x) {
        const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - p.centerX;
        for (int i = 0; i < s.n; ++i)
            for (int j = 0; j < s.kinds; ++j) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i * s.kinds + j) * width + x;
                out.table[at] = edgeColumnAt<Mode>(src, p.centerX + dx * s.scale[i][j]);
                out.tx[at] = out.table[at].tx;
            }
    }
    for (int t = begin; t < end; ++t)
        for (int ij = 0; ij < s.n * s.kinds; ++ij)
            out.inner[ij * out.tilesAcross + t] =
                interiorOf(out.at(ij, t * kTileW), std::min(kTileW, width - t * kTileW));
}

// Scratch blocks handed from band to band (about 86 KB each: on the heap, since host worker threads
// may have small stacks, and kept so that each is allocated and first touched only once per call).
class ScratchPool {
public:
    std::unique_ptr<TileScratch> take()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<TileScratch> k = std::move(free_.back());
                free_.pop_back();
                return k;
            }
        }
        return std::unique_ptr<TileScratch>(new TileScratch);
    }
    void give(std::unique_ptr<TileScratch> k)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(k));  // room reserved: never throws
    }
    void reserve(size_t n) { free_.reserve(n); }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TileScratch>> free_;
};

// Adds the samples of scales i .. i + G - 1 to the tile's sums, one tile row at a time: each sum is
// loaded and stored once per group, and still takes its samples one scale after the other. With the
// colours split, alphaFirst starts the alpha sums from alphaStart instead of reading them.
template <int Mode, int G, bool Wide, int Work>
KINOVA_ALWAYS_INLINE void accumulateGroup(TileScratch& k, const Samples& s, const Columns& columns, int x0, int cols,
                                          int rows, const int* scales, bool first, bool alphaFirst, float alphaStart)
{
    constexpr bool readAlpha = Work == alphaRead;
    const int kinds = s.kinds;
    Interior in[G][3];
    float weight[G];
    for (int g = 0; g < G; ++g) {
        weight[g] = s.weight[scales[g]];
        for (int j = 0; j < kinds; ++j) {
            k.cache[g][j].valid[0] = k.cache[g][j].valid[1] = false;
            in[g][j] = columns.innerOf(scales[g] * kinds + j, x0);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const float* top[G][3];
        const float* bottom[G][3];
        float ty[G][3];
        for (int g = 0; g < G; ++g)
            for (int j = 0; j < kinds; ++j) {
                const int i = scales[g];
                const EdgeRow& row = k.rows[r][i][j];
                const EdgeColumn* cs = columns.at(i * kinds + j, x0);
                const float* tx = columns.txAt(i * kinds + j, x0);
                const int channel = kinds == 3 ? kChannelOfKind[j] : -1;
                RowMixCache& cache = k.cache[g][j];
                top[g][j] = rowMixes<Mode, Wide, readAlpha>(cache, row.top, cs, tx, cols, in[g][j], channel, -1);
                bottom[g][j] = rowMixes<Mode, Wide, readAlpha>(cache, row.bottom, cs, tx, cols, in[g][j], channel,
                                                               slotOf(cache, top[g][j]));
                ty[g][j] = row.ty;
            }
        float* acc = k.acc[r];
        if (kinds == 3) {
            // Each kind holds its colour per column, then its alpha; the sums are planes.
            int c = 0;
            if (Wide) {
                // Eight pixels per step, the same operations lane for lane.
                for (; c + 8 <= cols; c += 8) {
                    Float8 red = first ? Float8{} : load8(acc + kSumR + c);
                    Float8 green = first ? Float8{} : load8(acc + kSumG + c);
                    Float8 blue = first ? Float8{} : load8(acc + kSumB + c);
                    Float8 alpha = {};
                    if (Work != alphaNone) alpha = alphaFirst ? Float8{} + alphaStart : load8(acc + kSumA + c);
                    for (int g = 0; g < G; ++g) {
                        green += weight[g] * mix8(top[g][0] + c, bottom[g][0] + c, ty[g][0]);
                        red += weight[g] * mix8(top[g][1] + c, bottom[g][1] + c, ty[g][1]);
                        blue += weight[g] * mix8(top[g][2] + c, bottom[g][2] + c, ty[g][2]);
                        if constexpr (Work == alphaRead) {
                            const Float8 ga = mix8(top[g][0] + kAlphaAt + c, bottom[g][0] + kAlphaAt + c, ty[g][0]);
                            const Float8 ra = mix8(top[g][1] + kAlphaAt + c, bottom[g][1] + kAlphaAt + c, ty[g][1]);
                            const Float8 ba = mix8(top[g][2] + kAlphaAt + c, bottom[g][2] + kAlphaAt + c, ty[g][2]);
                            // std::max(std::max(red alpha, green alpha), blue alpha).
                            const Float8 m1 = detail::select(ra < ga, ga, ra);
                            alpha += weight[g] * detail::select(m1 < ba, ba, m1);
                        } else if constexpr (Work == alphaWeights) {
                            alpha += weight[g];
                        }
                    }
                    std::memcpy(acc + kSumR + c, &red, sizeof red);
                    std::memcpy(acc + kSumG + c, &green, sizeof green);
                    std::memcpy(acc + kSumB + c, &blue, sizeof blue);
                    if (Work != alphaNone) std::memcpy(acc + kSumA + c, &alpha, sizeof alpha);
                }
            }
            for (; c < cols; ++c) {
                float red = first ? 0.0f : acc[kSumR + c];
                float green = first ? 0.0f : acc[kSumG + c];
                float blue = first ? 0.0f : acc[kSumB + c];
                float alpha = Work == alphaNone ? 0.0f : (alphaFirst ? alphaStart : acc[kSumA + c]);
                for (int g = 0; g < G; ++g) {
                    float v[3][2];
                    for (int j = 0; j < 3; ++j)
                        for (int h = 0; h < (readAlpha ? 2 : 1); ++h) {
                            const float t = top[g][j][h * kAlphaAt + c], u = bottom[g][j][h * kAlphaAt + c];
                            v[j][h] = t + (u - t) * ty[g][j];
                        }
                    green += weight[g] * v[0][0];
                    red += weight[g] * v[1][0];
                    blue += weight[g] * v[2][0];
                    // Alpha keeps the most opaque of the three, so split edges stay opaque.
                    if constexpr (Work == alphaRead) {
                        alpha += weight[g] * std::max(std::max(v[1][1], v[0][1]), v[2][1]);
                    } else if constexpr (Work == alphaWeights) {
                        alpha += weight[g];
                    }
                }
                acc[kSumR + c] = red;
                acc[kSumG + c] = green;
                acc[kSumB + c] = blue;
                if (Work != alphaNone) acc[kSumA + c] = alpha;
            }
        } else {
            int c = 0;
            if (Wide) {
                for (; c + 2 <= cols; c += 2) {
                    Float8 sum = first ? Float8{} : load8(acc + c * 4);
                    for (int g = 0; g < G; ++g)
                        sum += weight[g] * mix8(top[g][0] + c * 4, bottom[g][0] + c * 4, ty[g][0]);
                    std::memcpy(acc + c * 4, &sum, sizeof sum);
                }
            }
            for (; c < cols; ++c) {
                Float4 sum = first ? Float4{} : detail::load4(acc + c * 4);
                for (int g = 0; g < G; ++g)
                    sum += weight[g] *
                           edgeMix(detail::load4(top[g][0] + c * 4), detail::load4(bottom[g][0] + c * 4), ty[g][0]);
                std::memcpy(acc + c * 4, &sum, sizeof sum);
            }
        }
    }
}

// The alpha sums of a tile with the colours split: one running sum for the whole tile while every
// group's reads meet only alphas of 1, per-pixel sums (in the tile's sums) from the first that may not.
struct AlphaSums {
    bool perPixel = false;
    float tile = 0.0f;
};

// One kind's vertical mixes of a tile row added to its colour's sums, scale after scale, and with
// ReadAlpha its alphas kept as the largest so far of the kinds (std::max in the kinds' order).
template <int G, bool Wide, bool ReadAlpha>
KINOVA_ALWAYS_INLINE void addKindRow(float* sum, float* const* most, const float* const* top,
                                     const float* const* bottom, const float* ty, const float* weight, int cols,
                                     bool first, bool firstKind)
{
    int c = 0;
    if (Wide) {
        for (; c + 8 <= cols; c += 8) {
            Float8 v = first ? Float8{} : load8(sum + c);
            for (int g = 0; g < G; ++g) v += weight[g] * mix8(top[g] + c, bottom[g] + c, ty[g]);
            std::memcpy(sum + c, &v, sizeof v);
            if (ReadAlpha) {
                for (int g = 0; g < G; ++g) {
                    const Float8 a = mix8(top[g] + kAlphaAt + c, bottom[g] + kAlphaAt + c, ty[g]);
                    const Float8 m = firstKind ? a : detail::select(load8(most[g] + c) < a, a, load8(most[g] + c));
                    std::memcpy(most[g] + c, &m, sizeof m);
                }
            }
        }
    }
    for (; c < cols; ++c) {
        float v = first ? 0.0f : sum[c];
        for (int g = 0; g < G; ++g) {
            const float t = top[g][c], u = bottom[g][c];
            v += weight[g] * (t + (u - t) * ty[g]);
        }
        sum[c] = v;
        if (ReadAlpha) {
            for (int g = 0; g < G; ++g) {
                const float t = top[g][kAlphaAt + c], u = bottom[g][kAlphaAt + c];
                const float a = t + (u - t) * ty[g];
                most[g][c] = firstKind ? a : std::max(most[g][c], a);
            }
        }
    }
}

// accumulateGroup for the split colours, each kind's source rows mixed once over the tile; false,
// having done nothing, when a kind's rows span more than kSpanRows.
template <int Mode, int G, bool Wide, int Work>
KINOVA_ALWAYS_INLINE bool accumulateSpans(TileScratch& k, const ImageView& src, const Samples& s,
                                          const Columns& columns, int x0, int cols, int rows, const int* scales,
                                          bool first, bool alphaFirst, float alphaStart)
{
    constexpr bool readAlpha = Work == alphaRead;
    int lowest[G][3], highest[G][3];
    float weight[G];
    for (int g = 0; g < G; ++g) {
        weight[g] = s.weight[scales[g]];
        for (int j = 0; j < 3; ++j) {
            int lo = 0, hi = -1;
            for (int r = 0; r < rows; ++r)
                for (int h = 0; h < 2; ++h) {
                    const int y = k.rowIndex[r][scales[g]][j][h];
                    if (y == kNoRow) continue;
                    if (hi < lo) lo = hi = y;
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
            if (hi - lo + 1 > kSpanRows) return false;
            lowest[g][j] = lo;
            highest[g][j] = hi;
        }
    }
    // Red, green, blue: the order in which the largest of their alphas is taken.
    constexpr int kOrder[3] = {1, 0, 2};
    for (int o = 0; o < 3; ++o) {
        const int j = kOrder[o];
        const int channel = kChannelOfKind[j];
        for (int g = 0; g < G; ++g) {
            const int ij = scales[g] * 3 + j;
            const EdgeColumn* cs = columns.at(ij, x0);
            const float* tx = columns.txAt(ij, x0);
            const Interior in = columns.innerOf(ij, x0);
            for (int y = lowest[g][j]; y <= highest[g][j]; ++y) {
                float* mix = k.spans.mix[g][y - lowest[g][j]];
                const float* row = src.pixel(src.x1, src.y1 + y);
                switch (channel) {
                case 0: mixRow<Mode, Wide, 0, readAlpha>(mix, row, cs, tx, cols, in); break;
                case 1: mixRow<Mode, Wide, 1, readAlpha>(mix, row, cs, tx, cols, in); break;
                default: mixRow<Mode, Wide, 2, readAlpha>(mix, row, cs, tx, cols, in); break;
                }
            }
        }
        for (int r = 0; r < rows; ++r) {
            const float* top[G];
            const float* bottom[G];
            float* most[G];
            float ty[G];
            for (int g = 0; g < G; ++g) {
                const int* at = k.rowIndex[r][scales[g]][j];
                top[g] = at[0] == kNoRow ? kZeroMixes : k.spans.mix[g][at[0] - lowest[g][j]];
                bottom[g] = at[1] == kNoRow ? kZeroMixes : k.spans.mix[g][at[1] - lowest[g][j]];
                ty[g] = k.rows[r][scales[g]][j].ty;
                most[g] = k.spans.most[g][r];
            }
            addKindRow<G, Wide, readAlpha>(k.acc[r] + channel * kTileW, most, top, bottom, ty, weight, cols, first,
                                           o == 0);
        }
    }
    if (Work == alphaNone) return true;
    for (int r = 0; r < rows; ++r) {
        float* sum = k.acc[r] + kSumA;
        int c = 0;
        if (Wide) {
            for (; c + 8 <= cols; c += 8) {
                Float8 v = alphaFirst ? Float8{} + alphaStart : load8(sum + c);
                for (int g = 0; g < G; ++g) {
                    if (readAlpha) {
                        v += weight[g] * load8(k.spans.most[g][r] + c);
                    } else {
                        v += weight[g];
                    }
                }
                std::memcpy(sum + c, &v, sizeof v);
            }
        }
        for (; c < cols; ++c) {
            float v = alphaFirst ? alphaStart : sum[c];
            for (int g = 0; g < G; ++g) v += readAlpha ? weight[g] * k.spans.most[g][r][c] : weight[g];
            sum[c] = v;
        }
    }
    return true;
}

template <int Mode, int G, bool Wide, int Work>
KINOVA_ALWAYS_INLINE void accumulateAny(TileScratch& k, const ImageView& src, const Samples& s, const Columns& columns,
                                        int x0, int cols, int rows, const int* scales, bool first, bool alphaFirst,
                                        float alphaStart)
{
    if (s.kinds == 3 &&
        accumulateSpans<Mode, G, Wide, Work>(k, src, s, columns, x0, cols, rows, scales, first, alphaFirst, alphaStart))
        return;
    accumulateGroup<Mode, G, Wide, Work>(k, s, columns, x0, cols, rows, scales, first, alphaFirst, alphaStart);
}

template <int Mode, int G, bool Wide>
KINOVA_ALWAYS_INLINE void addGroup(TileScratch& k, const ImageView& src, const Samples& s, const Columns& columns,
                                   int x0, int cols, int rows, const int* scales, bool opaque, bool first,
                                   AlphaSums& alpha)
{
    if (s.kinds != 3 || !opaque) {
        accumulateAny<Mode, G, Wide, alphaRead>(k, src, s, columns, x0, cols, rows, scales, first, !alpha.perPixel,
                                                alpha.tile);
        alpha.perPixel = true;
    } else if (alpha.perPixel) {
        accumulateAny<Mode, G, Wide, alphaWeights>(k, src, s, columns, x0, cols, rows, scales, first, false, 0.0f);
    } else {
        accumulateAny<Mode, G, Wide, alphaNone>(k, src, s, columns, x0, cols, rows, scales, first, false, 0.0f);
        for (int g = 0; g < G; ++g) alpha.tile += s.weight[scales[g]];  // the samples' w x 1, in order
    }
}

// Eight pixels of split-colour sums, each plane already divided, stored as eight RGBA pixels.
KINOVA_ALWAYS_INLINE void storeInterleaved(float* dst, Float8 r, Float8 g, Float8 b, Float8 a)
{
    const Float8 rg03 = detail::shuffleLanes<0, 8, 1, 9, 4, 12, 5, 13>(r, g);  // r0 g0 r1 g1 | r4 g4 r5 g5
    const Float8 rg27 = detail::shuffleLanes<2, 10, 3, 11, 6, 14, 7, 15>(r, g);
    const Float8 ba03 = detail::shuffleLanes<0, 8, 1, 9, 4, 12, 5, 13>(b, a);
    const Float8 ba27 = detail::shuffleLanes<2, 10, 3, 11, 6, 14, 7, 15>(b, a);
    const Float8 p04 = detail::shuffleLanes<0, 1, 8, 9, 4, 5, 12, 13>(rg03, ba03);  // pixel 0 | pixel 4
    const Float8 p15 = detail::shuffleLanes<2, 3, 10, 11, 6, 7, 14, 15>(rg03, ba03);
    const Float8 p26 = detail::shuffleLanes<0, 1, 8, 9, 4, 5, 12, 13>(rg27, ba27);
    const Float8 p37 = detail::shuffleLanes<2, 3, 10, 11, 6, 7, 14, 15>(rg27, ba27);
    const Float8 p01 = detail::shuffleLanes<0, 1, 2, 3, 8, 9, 10, 11>(p04, p15);
    const Float8 p23 = detail::shuffleLanes<0, 1, 2, 3, 8, 9, 10, 11>(p26, p37);
    const Float8 p45 = detail::shuffleLanes<4, 5, 6, 7, 12, 13, 14, 15>(p04, p15);
    const Float8 p67 = detail::shuffleLanes<4, 5, 6, 7, 12, 13, 14, 15>(p26, p37);
    std::memcpy(dst, &p01, sizeof p01);
    std::memcpy(dst + 8, &p23, sizeof p23);
    std::memcpy(dst + 16, &p45, sizeof p45);
    std::memcpy(dst + 24, &p67, sizeof p67);
}

// The sample scales of a block of output pixels (columns x1..x2, rows y1..y2) whose reads may meet
// anything but zeros of the source, in increasing order; returns how many. With `opaque`, also whether
// each one's reads (all kinds) can only meet alphas of exactly 1.
int scalesReading(const Occupancy& cells, int edgeMode, const Physical& p, const Samples& s, int width, int height,
                  int x1, int x2, int y1, int y2, int* scales, bool* opaque)
{
    const double dx1 = (x1 + 0.5) / width - p.centerX, dx2 = (x2 + 0.5) / width - p.centerX;
    const double dy1 = (y1 + 0.5) / height - p.centerY, dy2 = (y2 + 0.5) / height - p.centerY;
    int count = 0;
    for (int i = 0; i < s.n; ++i) {
        bool blank = true;
        for (int j = 0; j < s.kinds && blank; ++j) {
            const double scale = s.scale[i][j];
            blank = cells.readsOnlyZeros(edgeMode, p.centerX + dx1 * scale, p.centerX + dx2 * scale,
                                         p.centerY + dy1 * scale, p.centerY + dy2 * scale);
        }
        if (blank) continue;
        if (opaque) {
            bool all = true;
            for (int j = 0; j < s.kinds && all; ++j) {
                const double scale = s.scale[i][j];
                all = cells.readsOnlyOpaque(edgeMode, p.centerX + dx1 * scale, p.centerX + dx2 * scale,
                                            p.centerY + dy1 * scale, p.centerY + dy2 * scale);
            }
            opaque[count] = all;
        }
        scales[count++] = i;
    }
    return count;
}

// Which row of the source a row of EdgeRow is, from its first.
inline int rowIndexOf(const ImageView& src, const float* row)
{
    return row ? static_cast<int>((row - src.pixel(src.x1, src.y1)) / src.rowStride) : kNoRow;
}

template <int Mode, bool Wide>
KINOVA_ALWAYS_INLINE void physicalRows(const ImageView& src, float* out, const Physical& p, const Samples& s,
                                       const Columns& columns, const Occupancy& cells, TileScratch& k, int begin,
                                       int end, int xBegin, int xEnd)
{
    const int width = src.x2 - src.x1, height = src.y2 - src.y1;
    const int n = s.n, kinds = s.kinds;
    const float cy = p.centerY;
    const float total = s.total;
    // Tiles of even height over the band, none taller than kTileH.
    const int tiles = (end - begin + kTileH - 1) / kTileH;
    const int tileH = tiles > 0 ? (end - begin + tiles - 1) / tiles : kTileH;
    for (int y0 = begin; y0 < end; y0 += tileH) {
        const int rows = std::min(tileH, end - y0);
        for (int r = 0; r < rows; ++r) {
            const float dy = (static_cast<float>(y0 + r) + 0.5f) / static_cast<float>(height) - cy;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < kinds; ++j) {
                    const EdgeRow row = edgeRowAt<Mode>(src, cy + dy * s.scale[i][j]);
                    k.rows[r][i][j] = row;
                    k.rowIndex[r][i][j][0] = rowIndexOf(src, row.top);
                    k.rowIndex[r][i][j][1] = rowIndexOf(src, row.bottom);
                }
        }
        for (int x0 = xBegin; x0 < xEnd; x0 += kTileW) {
            const int cols = std::min(kTileW, xEnd - x0);
            // Scales that read only zeros of the source add exact zeros: they are left out, which keeps
            // every sum's bits (a sum that starts at +0 is never -0, and adding a zero changes no other).
            int scales[16];
            bool opaque[16];
            const int count =
                scalesReading(cells, Mode, p, s, width, height, x0, x0 + cols - 1, y0, y0 + rows - 1, scales, opaque);
            if (count == 0) {
                for (int r = 0; r < rows; ++r)
                    std::memset(out + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 4, 0,
                                static_cast<size_t>(cols) * 4 * sizeof(float));
                continue;
            }
            // The first group starts its sums from zero instead of reading them.
            AlphaSums alpha;
            int g = 0;
            for (; g + kGroup <= count; g += kGroup)
                addGroup<Mode, kGroup, Wide>(k, src, s, columns, x0, cols, rows, scales + g,
                                             std::all_of(opaque + g, opaque + g + kGroup, [](bool o) { return o; }),
                                             g == 0, alpha);
            for (; g < count; ++g)
                addGroup<Mode, 1, Wide>(k, src, s, columns, x0, cols, rows, scales + g, opaque[g], g == 0, alpha);
            for (int r = 0; r < rows; ++r) {
                float* dst = out + (static_cast<std::ptrdiff_t>(y0 + r) * width + x0) * 4;
                const float* acc = k.acc[r];
                int c = 0;
                if (kinds == 3) {
                    if (Wide) {
                        for (; c + 8 <= cols; c += 8) {
                            const Float8 a = alpha.perPixel ? load8(acc + kSumA + c) : Float8{} + alpha.tile;
                            storeInterleaved(dst + c * 4, finiteLanes(load8(acc + kSumR + c) / total),
                                             finiteLanes(load8(acc + kSumG + c) / total),
                                             finiteLanes(load8(acc + kSumB + c) / total), finiteLanes(a / total));
                        }
                    }
                    for (; c < cols; ++c) {
                        const Float4 sum = {acc[kSumR + c], acc[kSumG + c], acc[kSumB + c],
                                            alpha.perPixel ? acc[kSumA + c] : alpha.tile};
                        const Float4 v = finiteLanes(sum / total);
                        std::memcpy(dst + c * 4, &v, sizeof v);
                    }
                } else {
                    for (; c < cols; ++c) {
                        const Float4 v = finiteLanes(detail::load4(acc + c * 4) / total);
                        std::memcpy(dst + c * 4, &v, sizeof v);
                    }
                }
            }
        }
    }
}

void bandPlain(int edgeMode, const ImageView& src, float* out, const Physical& p, const Samples& s,
               const Columns& columns, const Occupancy& cells, TileScratch& k, int begin, int end, int xBegin, int xEnd)
{
    switch (edgeMode) {
    case edgeExtend:
        physicalRows<edgeExtend, false>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd);
        break;
    case edgeMirror:
        physicalRows<edgeMirror, false>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd);
        break;
    default: physicalRows<edgeTransparent, false>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd); break;
    }
}

#if KINOVA_WIDE_REGISTERS
// The same IEEE operations built for wide registers, two pixels per step where the loops allow: the
// same bits as the plain band (the library builds with -ffp-contract=off, so no fused multiply-adds).
__attribute__((target("avx2"))) void bandWide(int edgeMode, const ImageView& src, float* out, const Physical& p,
                                              const Samples& s, const Columns& columns, const Occupancy& cells,
                                              TileScratch& k, int begin, int end, int xBegin, int xEnd)
{
    switch (edgeMode) {
    case edgeExtend: physicalRows<edgeExtend, true>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd); break;
    case edgeMirror: physicalRows<edgeMirror, true>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd); break;
    default: physicalRows<edgeTransparent, true>(src, out, p, s, columns, cells, k, begin, end, xBegin, xEnd); break;
    }
}
#endif

}  // namespace

void physicalApply(const ImageView& source, float* out, const Physical& physical, int edgeMode, const RowExecutor& rows)
{
    const int width = source.x2 - source.x1, height = source.y2 - source.y1;
    if (!out || !source.origin || width <= 0 || height <= 0 || !physicalOn(physical)) return;
    const Samples s = samplesOf(physical);
    Columns columns(width, s.n * s.kinds);
    const int columnBands = bandsFor(static_cast<long long>(width) * s.n * s.kinds, 1 << 14);
    rows.forRows(columns.tilesAcross, columnBands, [&](int begin, int end) {
        switch (edgeMode) {
        case edgeExtend: fillColumns<edgeExtend>(source, physical, s, columns, begin, end); break;
        case edgeMirror: fillColumns<edgeMirror>(source, physical, s, columns, begin, end); break;
        default: fillColumns<edgeTransparent>(source, physical, s, columns, begin, end); break;
        }
    });
    // Only the split colours take alphas apart from the colours, so only they gain from knowing where
    // the frame is opaque.
    Occupancy cells;
    cells.scan(source, rows, s.kinds == 3);
    // Blocks of tiles, those of the costliest strips of rows first (a title leaves most strips with little
    // to read), pulled by the threads in turn so that they finish together.
    const int strips = (height + kTileH - 1) / kTileH;
    const int across = (width + kBlockW - 1) / kBlockW;
    std::vector<std::pair<int, int>> order(static_cast<size_t>(strips));  // (-scales read, strip)
    for (int t = 0; t < strips; ++t) {
        int scales[16];
        const int y1 = t * kTileH, y2 = std::min(height, y1 + kTileH) - 1;
        const int count =
            scalesReading(cells, edgeMode, physical, s, width, height, 0, width - 1, y1, y2, scales, nullptr);
        order[static_cast<size_t>(t)] = {-count, t};
    }
    std::stable_sort(order.begin(), order.end());
    ScratchPool pool;
    pool.reserve(static_cast<size_t>(strips) * across);
    rows.forRows(strips * across, strips * across, [&](int begin, int end) {
        std::unique_ptr<TileScratch> k = pool.take();
        for (int b = begin; b < end; ++b) {
            const int y1 = order[static_cast<size_t>(b / across)].second * kTileH, y2 = std::min(height, y1 + kTileH);
            const int x1 = (b % across) * kBlockW, x2 = std::min(width, x1 + kBlockW);
#if KINOVA_WIDE_REGISTERS
            if (wideRegisters())
                bandWide(edgeMode, source, out, physical, s, columns, cells, *k, y1, y2, x1, x2);
            else
#endif
                bandPlain(edgeMode, source, out, physical, s, columns, cells, *k, y1, y2, x1, x2);
        }
        pool.give(std::move(k));
    });
}

void physicalCPU(float* pixels, int width, int height, const Physical& physical, int edgeMode, const RowExecutor& rows)
{
    if (!pixels || width <= 0 || height <= 0 || !physicalOn(physical)) return;
    const size_t floats = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<float[]> copy(new float[floats]);
    // Each band copies its own rows, so the fresh pages are first touched by the threads that use them.
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    rows.forRows(height, bandsFor(static_cast<long long>(width) * height, 1 << 16), [&](int begin, int end) {
        std::memcpy(copy.get() + begin * rowFloats, pixels + begin * rowFloats,
                    static_cast<size_t>(end - begin) * rowFloats * sizeof(float));
    });
    try {
        physicalApply(contiguousView(copy.get(), width, height), pixels, physical, edgeMode, rows);
    } catch (...) {
        // A band that could not get its tables leaves the frame as it was, not half done.
        std::memcpy(pixels, copy.get(), floats * sizeof(float));
        throw;
    }
}

}  // namespace kinova::fx
