#pragma once
// OpenEXR's run-length coding of one scan line, made here rather than by the library so that it keeps
// up with a render: the line's values a channel after another (little-endian), their bytes split into
// the low and high halves of every pair and each byte stored as its difference from the one before
// (plus 128), then runs of three to 128 equal bytes coded as a count and the byte, and the bytes
// between them copied behind a negative count of at most 127. A line that would not shrink is stored
// as it is, as the format allows. Any OpenEXR reader decodes the result.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kinova::host::exr {

// The coded form of `packed` (n bytes), or `packed` itself when coding does not shrink it. The
// buffers are the caller's, reused from line to line.
struct RunLengthLine {
    std::vector<uint8_t> split, coded;
    // Returns the bytes to store and their count.
    const uint8_t* code(const uint8_t* packed, std::size_t n, std::size_t* size);
};

// The run-length step alone, for bytes already split and differenced; `out` holds at least
// n + n / 127 + 2 bytes. Returns the coded size.
std::size_t runLengthCode(const uint8_t* in, std::size_t n, uint8_t* out);

}  // namespace kinova::host::exr
