#include "fx/RowExecutor.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace kinova::fx {

void SerialRows::forRows(int rows, int, const RowBody& body) const {
    if (rows > 0) body(0, rows);
}

ThreadedRows::ThreadedRows(int threads) {
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads_ = std::max(1, threads);
}

void ThreadedRows::forRows(int rows, int maxBands, const RowBody& body) const {
    if (rows <= 0) return;
    const int bands = std::max(1, std::min({threads_, maxBands, rows}));
    if (bands == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<size_t>(bands));
    auto runBand = [&](int band) {
        // Rows are dealt as evenly as possible: the first (rows % bands) bands get one more.
        const int base = rows / bands, extra = rows % bands;
        const int begin = band * base + std::min(band, extra);
        const int end = begin + base + (band < extra ? 1 : 0);
        try {
            body(begin, end);
        } catch (...) {
            errors[static_cast<size_t>(band)] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    int started = 1;  // bands 1 .. started - 1 run on workers, the rest on the calling thread
    try {
        workers.reserve(static_cast<size_t>(bands - 1));
        for (; started < bands; ++started) workers.emplace_back(runBand, started);
    } catch (...) {
        // No more threads, or no memory for their handles: the rest runs here.
    }
    runBand(0);
    for (int band = started; band < bands; ++band) runBand(band);
    for (std::thread& worker : workers) worker.join();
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
