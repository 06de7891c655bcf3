#pragma once
// Runs a row loop in bands, on the calling thread or on worker threads. The effects take the executor from
// their caller: inside a host it is the host's threads, never threads of their own.

#include <functional>
#include <memory>

namespace kinova::fx {

// Body of a band: processes rows [begin, end). Bands never overlap, so a body that writes only its own
// rows gives the same result however the rows are split.
using RowBody = std::function<void(int begin, int end)>;

class RowExecutor {
public:
    virtual ~RowExecutor() = default;
    // Splits [0, rows) into at most `maxBands` consecutive bands, runs `body` on each and returns when
    // all are done. An exception thrown by a body is rethrown here after every band has finished.
    virtual void forRows(int rows, int maxBands, const RowBody& body) const = 0;
};

// Everything on the calling thread, in one band.
class SerialRows final : public RowExecutor {
public:
    void forRows(int rows, int maxBands, const RowBody& body) const override;
};

// Up to `threads` threads (the calling thread among them) take a few bands each, in order, as they
// come free. `threads` 0 means one per hardware thread. When a thread cannot be started the bands run
// on the threads that could. The helper threads are started by the first call that needs them and
// kept, waiting, until the executor is destroyed; a call made while another runs on the same executor
// (from another thread, or from inside a band) starts helpers of its own for that call instead.
class ThreadedRows final : public RowExecutor {
public:
    explicit ThreadedRows(int threads = 0);
    ~ThreadedRows() override;
    ThreadedRows(const ThreadedRows&) = delete;
    ThreadedRows& operator=(const ThreadedRows&) = delete;
    void forRows(int rows, int maxBands, const RowBody& body) const override;
    int threads() const { return threads_; }

private:
    class Pool;
    int threads_;
    std::unique_ptr<Pool> pool_;
};

// Bands worth making for `pixels` pixels of work when a band should hold at least `pixelsPerBand`.
int bandsFor(long long pixels, long long pixelsPerBand);

}  // namespace kinova::fx
