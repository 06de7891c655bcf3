#include "fx/RowExecutor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kinova::fx {
namespace {

constexpr int kBandsPerThread = 16;

}  // namespace

void SerialRows::forRows(int rows, int, const RowBody& body) const
{
    if (rows > 0) body(0, rows);
}

// Kept helper threads. One call at a time runs on them: the caller publishes its work, wakes them and
// works too; each helper that wakes while the work is still published runs it once. The caller then
// waits for the helpers that joined, and withdraws the work, so a helper waking late finds nothing.
class ThreadedRows::Pool {
public:
    explicit Pool(int helpers) : wanted_(helpers) {}

    ~Pool()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : helpers_) t.join();
    }

    // Runs `work(context)` on the calling thread and on the helpers; false (nothing run) when another
    // call holds the pool.
    bool run(void (*work)(void*), void* context)
    {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        startHelpers();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            work_ = work;
            context_ = context;
            ++generation_;
        }
        wake_.notify_all();
        work(context);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return active_ == 0; });
        work_ = nullptr;
        return true;
    }

private:
    void startHelpers()
    {
        if (started_) return;
        started_ = true;
        try {
            helpers_.reserve(static_cast<size_t>(wanted_));
            for (int i = 0; i < wanted_; ++i) helpers_.emplace_back([this] { loop(); });
        } catch (...) {
            // No more threads, or no memory for their handles: the work runs on fewer threads.
        }
    }

    void loop()
    {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            void (*work)(void*) = work_;
            void* context = context_;
            if (!work) continue;
            ++active_;
            lock.unlock();
            work(context);
            lock.lock();
            if (--active_ == 0) done_.notify_all();
        }
    }

    const int wanted_;
    bool started_ = false;  // guarded by busy_
    std::mutex busy_;       // held by the call running on the pool
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> helpers_;
    void (*work_)(void*) = nullptr;
    void* context_ = nullptr;
    uint64_t generation_ = 0;
    int active_ = 0;
    bool stop_ = false;
};

ThreadedRows::ThreadedRows(int threads)
{
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads_ = std::max(1, threads);
    if (threads_ > 1) pool_.reset(new Pool(threads_ - 1));
}

ThreadedRows::~ThreadedRows() = default;

void ThreadedRows::forRows(int rows, int maxBands, const RowBody& body) const
{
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
    using Work = decltype(work);
    if (!pool_ || !pool_->run([](void* w) { (*static_cast<Work*>(w))(); }, &work)) {
        std::vector<std::thread> helpers;
        try {
            helpers.reserve(static_cast<size_t>(workers - 1));
            for (int i = 1; i < workers; ++i) helpers.emplace_back(work);
        } catch (...) {
            // No more threads, or no memory for their handles: the bands left run on fewer threads.
        }
        work();
        for (std::thread& helper : helpers) helper.join();
    }
    for (const std::exception_ptr& error : errors)
        if (error) std::rethrow_exception(error);
}

int bandsFor(long long pixels, long long pixelsPerBand)
{
    if (pixelsPerBand < 1) pixelsPerBand = 1;
    const long long bands = pixels / pixelsPerBand;
    return static_cast<int>(std::max(1LL, std::min(bands, 1LL << 20)));
}

}  // namespace kinova::fx
