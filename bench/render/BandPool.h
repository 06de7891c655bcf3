#pragma once
// A fixed pool of worker threads that runs a frame's bands the way the image processor splits them.

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kinova::render::bench {

// Threads = max(1, min(workers, min(width, 4096) x height / 4096)); each takes ceil(height / threads)
// consecutive rows. The pool's threads live across frames, as a host's multi-thread suite keeps them.
class BandPool {
public:
    explicit BandPool(int threads) : count_(std::max(1, threads))
    {
        for (int i = 1; i < count_; ++i) workers_.emplace_back([this, i] { loop(i); });
    }
    ~BandPool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    int threads() const { return count_; }

    // Runs body(y1, y2) on each band of rows [0, height) of a window `width` wide.
    void run(int width, int height, const std::function<void(int, int)>& body)
    {
        const long long work = static_cast<long long>(std::min(width, 4096)) * height / 4096;
        const int n = static_cast<int>(std::max(1LL, std::min<long long>(count_, work)));
        const int rows = (height + n - 1) / n;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            body_ = &body;
            bands_ = n;
            rows_ = rows;
            height_ = height;
            pending_ = n - 1;
            ++generation_;
        }
        wake_.notify_all();
        band(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void band(int i)
    {
        const int y1 = i * rows_;
        const int y2 = std::min(height_, y1 + rows_);
        if (y1 < y2) (*body_)(y1, y2);
    }

    void loop(int index)
    {
        unsigned long seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stop_) return;
                if (index >= bands_) continue;
            }
            band(index);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }

    int count_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* body_ = nullptr;
    int bands_ = 0, rows_ = 0, height_ = 0, pending_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
};

}  // namespace kinova::render::bench
