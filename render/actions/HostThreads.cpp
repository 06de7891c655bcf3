#include "render/actions/HostThreads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#include "ofxsMultiThread.h"

namespace kinova::render {

namespace {

// Bands per thread: enough that threads finish together when the cost of the rows is uneven.
constexpr int kBandsPerThread = 16;

// Band i of n over [0, rows): as even as possible, the first (rows % n) bands one longer. Which thread
// takes which band changes nothing, since bands never overlap.
class Bands final : public OFX::MultiThread::Processor {
public:
    Bands(int rows, int bands, const kinova::fx::RowBody& body) : rows_(rows), bands_(bands), body_(body) {}

    void multiThreadFunction(unsigned int, unsigned int) override
    {
        const int base = rows_ / bands_, extra = rows_ % bands_;
        for (int i = next_++; i < bands_; i = next_++) {
            const int begin = i * base + std::min(i, extra);
            const int end = begin + base + (i < extra ? 1 : 0);
            try {
                body_(begin, end);
            } catch (...) {
                // The other bands still run; the first failure is rethrown once all are done.
                const std::lock_guard<std::mutex> lock(failureLock_);
                if (!failure_) failure_ = std::current_exception();
            }
        }
    }

    void rethrow() const
    {
        if (failure_) std::rethrow_exception(failure_);
    }

private:
    int rows_;
    int bands_;
    const kinova::fx::RowBody& body_;
    std::atomic<int> next_{0};
    std::mutex failureLock_;
    std::exception_ptr failure_;
};

}  // namespace

void HostThreads::forRows(int rows, int maxBands, const kinova::fx::RowBody& body) const
{
    if (rows <= 0) return;
    const int cpus = static_cast<int>(std::max(1u, OFX::MultiThread::getNumCPUs()));
    const int bands = std::max(1, std::min({cpus * kBandsPerThread, maxBands, rows}));
    const unsigned int threads = static_cast<unsigned int>(std::min(cpus, bands));
    Bands work(rows, bands, body);
    work.multiThread(threads);
    work.rethrow();
}

}  // namespace kinova::render
