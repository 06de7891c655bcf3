#pragma once
// A float RGBA picture as the host API passes it in and out: four floats per pixel, rows from
// the bottom (bounds.y1) up, as OFX lays images out. Colours are premultiplied by alpha.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "host/PixelBlocks.h"
#include "ofxCore.h"

namespace kinova::host {

// Leaves new elements uninitialised when a vector grows without a value: a frame that is about to be
// written whole need not be painted with zeros first (on one thread, as long as the copy itself). Its
// memory comes from the kept pixel blocks, so frame after frame reuses the same mapped pages.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(pixelBlocks::take(n * sizeof(T)));
    }
    // The hinted form too, so that no path reaches the base's operator new for a block given back here.
    T* allocate(std::size_t n, const void*) { return allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { pixelBlocks::give(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using FloatPixels = std::vector<float, UninitialisedAllocator<float>>;

struct ImageBuffer {
    OfxRectI bounds{0, 0, 0, 0};
    FloatPixels pixels;

    ImageBuffer() = default;
    explicit ImageBuffer(OfxRectI rect, float r = 0, float g = 0, float b = 0, float a = 0);
    // Room for the pixels of `rect` with unspecified values, for a caller that writes every one.
    static ImageBuffer unfilled(OfxRectI rect);

    int width() const { return bounds.x2 - bounds.x1; }
    int height() const { return bounds.y2 - bounds.y1; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    bool contains(int x, int y) const { return x >= bounds.x1 && x < bounds.x2 && y >= bounds.y1 && y < bounds.y2; }
    // The pixel at absolute coordinates (x, y); it must lie inside the bounds.
    float* at(int x, int y)
    {
        return pixels.data() + 4 * ((static_cast<long>(y) - bounds.y1) * width() + (x - bounds.x1));
    }
    const float* at(int x, int y) const
    {
        return pixels.data() + 4 * ((static_cast<long>(y) - bounds.y1) * width() + (x - bounds.x1));
    }
};

}  // namespace kinova::host
