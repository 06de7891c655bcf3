#pragma once
// A fixed pool of worker threads, as a host's multi-thread suite keeps them: the image processor's
// band rule for frames, and a row executor for the render settings.

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "fx/RowExecutor.h"

namespace kinova::render::bench {

class BandPool final : public fx::RowExecutor {
public:
    explicit BandPool(int threads) : count_(std::max(1, threads))
    {
        for (int i = 1; i < count_; ++i) workers_.emplace_back([this, i] { loop(i); });
    }
    ~BandPool() override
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

    // The image processor's split of a window `width` wide and `height` rows high: threads =
    // max(1, min(workers, min(width, 4096) x height / 4096)), each ceil(height / threads) rows.
    void run(int width, int height, const std::function<void(int, int)>& body)
    {
        const long long work = static_cast<long long>(std::min(width, 4096)) * height / 4096;
        const int n = static_cast<int>(std::max(1LL, std::min<long long>(count_, work)));
        const int rows = (height + n - 1) / n;
        each(n, [&](int i) {
            const int y1 = i * rows, y2 = std::min(height, y1 + rows);
            if (y1 < y2) body(y1, y2);
        });
    }

    void forRows(int rows, int maxBands, const fx::RowBody& body) const override
    {
        if (rows <= 0) return;
        const int n = std::max(1, std::min({count_, maxBands, rows}));
        const_cast<BandPool*>(this)->each(n, [&](int i) {
            const int base = rows / n, extra = rows % n;
            const int begin = i * base + std::min(i, extra);
            body(begin, begin + base + (i < extra ? 1 : 0));
        });
    }

private:
    // Runs task(i) for i in [0, n), n at most the thread count, task 0 on the calling thread.
    void each(int n, const std::function<void(int)>& task)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            task_ = &task;
            tasks_ = n;
            pending_ = n - 1;
            ++generation_;
        }
        wake_.notify_all();
        task(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
    }

    void loop(int index)
    {
        unsigned long seen = 0;
        for (;;) {
            const std::function<void(int)>* task = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stop_) return;
                if (index >= tasks_) continue;
                task = task_;
            }
            (*task)(index);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }

    int count_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* task_ = nullptr;
    int tasks_ = 0, pending_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
};

}  // namespace kinova::render::bench
