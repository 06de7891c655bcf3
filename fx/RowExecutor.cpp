#include "fx/RowExecutor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace kinova::fx {
namespace {

constexpr int kBandsPerThread = 4;

}  // namespace

void SerialRows::forRows(int rows, int, const RowBody& body) const {
    if (rows > 0) body(0, rows);
}

ThreadedRows::ThreadedRows(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads_ = std::max(1, threads);
}

void ThreadedRows::forRows(int rows, int maxBands, const RowBody& body) const {
    if (rows <= 0) return;
    // A few bands per thread, handed out in order as threads come free, so that a thread slowed down
    // by the rest of the machine does not hold up the frame.
    const int bands = std::max(1, std::min({threads_ * kBandsPerThread, maxBands, rows}));
    const int workers = std::min(threads_, bands);
    if (workers == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(bands));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int band = next++; band < bands; band = next++) {
            // Rows are dealt as evenly as possible: the first (rows % bands) bands get one more.
            const int base = rows / bands, extra = rows % bands;
            const int begin = band * base + std::min(band, extra);
            const int end = begin + base + (band < extra ? 1 : 0);
            try {
                body(begin, end);
            } catch (...) {
                errors[static_cast<size_t>(band)] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(static_cast<size_t>(workers - 1));
        for (int i = 1; i < workers; ++i) helpers.emplace_back(work);
    } catch (...) {
        // No more threads, or no memory for their handles: the bands left run on fewer threads.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

const RowExecutor& defaultRows() {
    static const ThreadedRows all;
    return all;
}

int bandsFor(long long pixels, long long pixelsPerBand) {
    if (pixelsPerBand < 1) pixelsPerBand = 1;
    const long long bands = pixels / pixelsPerBand;
    return static_cast<int>(std::max(1LL, std::min(bands, 1LL << 20)));
}

}  // namespace kinova::fx
