#pragma once
// The one line an instance logs on its first render.

#include <atomic>
#include <cstddef>

namespace kinova::render {

// Longest first-render line, terminator excluded.
constexpr std::size_t kFirstRenderLineMax = 159;

// "V3 3.2.5 render: Metal=<0|1> size=<w>x<h>" into `out`, cut to kFirstRenderLineMax characters.
void formatFirstRenderLine(char (&out)[kFirstRenderLineMax + 1], bool metal, int width, int height);

// Appends the first-render line to the log at `path` when `logged` was still false, setting it in the
// same atomic step; later calls with the same flag write nothing. Returns whether this call logged.
bool logFirstRender(std::atomic<bool>& logged, const char* path, bool metal, int width, int height);

}  // namespace kinova::render
