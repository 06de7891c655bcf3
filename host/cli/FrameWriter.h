#pragma once
// Writes rendered frames to their files on background threads, so that compressing one
// frame overlaps rendering the next. The first failure is reported by the next call.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/ImageBuffer.h"
#include "host/images/ImageFiles.h"

namespace kinova::host::cli {

class FrameWriter {
public:
    // At most maximumQueued frames wait in memory; write() blocks beyond that.
    FrameWriter(unsigned threads, std::size_t maximumQueued, ExrFormat exrFormat = {});
    // Waits for the frames still queued; errors are dropped here (finish() reports them).
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues the frame for the given files ("" for none). Throws HostError when an earlier
    // write failed.
    void write(std::shared_ptr<const ImageBuffer> frame, std::string exrPath, std::string pngPath);
    // Waits until every queued frame is written; throws HostError for the first failure.
    void finish();

private:
    struct Job {
        std::shared_ptr<const ImageBuffer> frame;
        std::string exrPath, pngPath;
    };
    void work();
    void stop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t busy_ = 0;
    std::size_t maximumQueued_;
    ExrFormat exrFormat_;
    bool stopping_ = false;
    std::string error_;
    std::vector<std::thread> threads_;
};

}  // namespace kinova::host::cli
