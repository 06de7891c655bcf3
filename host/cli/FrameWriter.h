#pragma once
// Writes rendered frames to their files on background threads, so that compressing one frame
// overlaps rendering the next. Each frame's files are written under hidden temporary names and
// published (renamed to their final names) in the order the frames were given, and only then
// reported: a reported frame's files exist, and so do those of every frame before it. After a
// failure nothing more is published and the temporary files are removed. The first failure is
// reported by the next call.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/ImageBuffer.h"
#include "host/images/ImageFiles.h"

namespace kinova::host::cli {

// Frame files are written on up to half the CPUs (at most 8), as long as the frames being written
// stay within maximumWrittenBytes: 7 threads for 1920 x 1080 float frames on 15 CPUs, 4 at 3840 x 2160,
// 1 at 7680 x 4320.
constexpr std::size_t maximumWrittenBytes = std::size_t(512) << 20;
unsigned writerThreads(std::size_t frameBytes, unsigned cpus);

class FrameWriter {
public:
    // At most maximumQueued frames wait in memory; write() blocks beyond that.
    FrameWriter(unsigned threads, std::size_t maximumQueued, ExrFormat exrFormat = {});
    // Waits for the frames still queued; errors are dropped here (finish() reports them).
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Queues the frame for the given files ("" for none); published() is called once they are all
    // under their final names, in the order of the calls to write(), one call at a time. Throws
    // HostError when an earlier write failed.
    void write(std::shared_ptr<const ImageBuffer> frame, std::string exrPath, std::string pngPath,
               std::function<void()> published = {});
    // Waits until every queued frame is written; throws HostError for the first failure.
    void finish();

private:
    struct Job {
        std::shared_ptr<const ImageBuffer> frame;
        std::string exrPath, pngPath;
        std::function<void()> published;
        unsigned long long order = 0;
    };
    void work();
    void stop();
    void publish(Job& job, const std::string& exrTemporary, const std::string& pngTemporary, std::string failure);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t busy_ = 0;
    std::size_t maximumQueued_;
    ExrFormat exrFormat_;
    unsigned long long given_ = 0;      // frames given to write()
    unsigned long long published_ = 0;  // frames published or dropped, in order
    bool stopping_ = false;
    std::string error_;
    std::vector<std::thread> threads_;
};

}  // namespace kinova::host::cli
