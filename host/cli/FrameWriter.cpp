#include "host/cli/FrameWriter.h"

#include <algorithm>

#include "host/HostError.h"
#include "host/cli/ErrorText.h"
#include "host/images/ImageFiles.h"

namespace kinova::host::cli {

FrameWriter::FrameWriter(unsigned threads, std::size_t maximumQueued)
    : maximumQueued_(std::max<std::size_t>(1, maximumQueued)) {
    for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { work(); });
}

FrameWriter::~FrameWriter() { stop(); }

void FrameWriter::stop() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void FrameWriter::write(std::shared_ptr<const ImageBuffer> frame, std::string exrPath, std::string pngPath) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < maximumQueued_ || !error_.empty(); });
    if (!error_.empty()) throw HostError(error_);
    queue_.push_back({std::move(frame), std::move(exrPath), std::move(pngPath)});
    lock.unlock();
    changed_.notify_all();
}

void FrameWriter::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    if (!error_.empty()) throw HostError(error_);
}

void FrameWriter::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        std::string failure;
        try {
            if (!job.exrPath.empty()) writeExr(job.exrPath, *job.frame);
            if (!job.pngPath.empty()) writePng(job.pngPath, *job.frame);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (!failure.empty() && error_.empty()) {
                error_ = failure;
                queue_.clear();  // the run stops at the first failure
            }
        }
        changed_.notify_all();
    }
}

}  // namespace kinova::host::cli
