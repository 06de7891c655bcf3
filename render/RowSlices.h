#pragma once
// Rows [y1, y2) in slices of a few rows, handed out in turn to whichever thread asks next: threads that
// draw cheap rows take more slices, so all finish together however the cost is spread over the frame.

#include <atomic>

namespace kinova::render {

class RowSlices {
public:
    RowSlices(int y1, int y2, int rowsPerSlice) : y1_(y1), y2_(y2), rows_(rowsPerSlice > 0 ? rowsPerSlice : 1) {}
    RowSlices(const RowSlices&) = delete;
    RowSlices& operator=(const RowSlices&) = delete;

    // The next slice [begin, end); false once every slice is taken or after stop().
    bool next(int& begin, int& end)
    {
        if (stopped_.load(std::memory_order_relaxed)) return false;
        const long long i = next_.fetch_add(1, std::memory_order_relaxed);
        const long long b = y1_ + i * rows_;
        if (b >= y2_) return false;
        begin = static_cast<int>(b);
        end = static_cast<int>(b + rows_ < y2_ ? b + rows_ : y2_);
        return true;
    }

    // No further slice is handed out (the work was aborted).
    void stop() { stopped_.store(true, std::memory_order_relaxed); }

private:
    const int y1_, y2_, rows_;
    std::atomic<long long> next_{0};
    std::atomic<bool> stopped_{false};
};

}  // namespace kinova::render
