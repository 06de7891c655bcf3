#pragma once
// A small built-in 5 x 7 pixel font for the labels the command line paints into pictures:
// upper-case letters, digits, space and a few signs; anything else shows as a hollow box.

#include <array>
#include <cstdint>

namespace kinova::host {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Row 0 is the top row; bit 4 of a row is its leftmost pixel.
std::array<std::uint8_t, kGlyphHeight> glyph(char c);

}  // namespace kinova::host
