#include "host/images/RunLengthLines.h"

#include <algorithm>
#include <cstring>

namespace kinova::host::exr {
namespace {

constexpr std::size_t kLongestRun = 128;      // a count of 127
constexpr std::size_t kLongestLiteral = 127;  // a count of -127

uint64_t load8(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The index of the lowest byte of v that is zero, v having one (in memory order on a little-endian
// machine, the only kind this coder runs on).
unsigned lowestZeroByte(uint64_t v)
{
    const uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    uint64_t marks = (v - ones) & ~v & highs;  // the lowest mark is exact; those above may be false
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(marks)) / 8;
#else
    unsigned index = 0;
    while (!(marks & 0x80)) {
        marks >>= 8;
        ++index;
    }
    return index;
#endif
}

bool hasZeroByte(uint64_t v) { return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0; }

}  // namespace

std::size_t runLengthCode(const uint8_t* in, std::size_t n, uint8_t* out)
{
    std::size_t i = 0, o = 0;
    while (i < n) {
        // The run starting at i, eight bytes at a time while they all match.
        const std::size_t most = std::min(n - i, kLongestRun);
        std::size_t run = 1;
        const uint64_t same = 0x0101010101010101ull * in[i];
        while (run + 8 <= most && load8(in + i + run) == same) run += 8;
        while (run < most && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out[o++] = static_cast<uint8_t>(run - 1);
            out[o++] = in[i];
            i += run;
            continue;
        }
        // Bytes copied as they are, up to where three equal ones start.
        const std::size_t end = std::min(n, i + kLongestLiteral);
        std::size_t j = i + 1;  // no run of three starts at i
        while (j + 10 <= n && j + 8 <= end) {
            const uint64_t a = load8(in + j), b = load8(in + j + 1), c = load8(in + j + 2);
            const uint64_t differ = (a ^ b) | (b ^ c);
            if (hasZeroByte(differ)) {
                j += lowestZeroByte(differ);
                break;
            }
            j += 8;
        }
        while (j < end && !(j + 2 < n && in[j] == in[j + 1] && in[j + 1] == in[j + 2])) ++j;
        const std::size_t count = j - i;
        out[o++] = static_cast<uint8_t>(-static_cast<int>(count));
        std::memcpy(out + o, in + i, count);
        o += count;
        i = j;
    }
    return o;
}

const uint8_t* RunLengthLine::code(const uint8_t* packed, std::size_t n, std::size_t* size)
{
    if (split.size() < n) split.resize(n);
    if (coded.size() < n + n / kLongestLiteral + 2) coded.resize(n + n / kLongestLiteral + 2);
    // Even bytes first, odd ones after, each as its difference from the byte before it.
    const std::size_t half = (n + 1) / 2;
    uint8_t* t = split.data();
    for (std::size_t k = 0; k < half; ++k) t[k] = packed[2 * k];
    for (std::size_t k = 0; k + half < n; ++k) t[half + k] = packed[2 * k + 1];
    uint8_t* d = coded.data();  // the differences, briefly, before the coding reuses split
    d[0] = t[0];
    for (std::size_t k = 1; k < n; ++k) d[k] = static_cast<uint8_t>(t[k] - t[k - 1] + 128);
    std::memcpy(t, d, n);
    const std::size_t bytes = runLengthCode(t, n, coded.data());
    if (bytes >= n) {
        *size = n;
        return packed;
    }
    *size = bytes;
    return coded.data();
}

}  // namespace kinova::host::exr
