/*
 * Takes rendered frames through a bounded queue, writes their files on several threads and makes
 * them visible in the order given. write() numbers and queues a job; a worker in work() takes it
 * off, writes temporary files and calls publish(), which waits for that number's turn before
 * renaming them. One mutex guards the queue, the counters and the first error, and one condition
 * variable serves every kind of waiter, hence notify_all().
 */
#include "host/cli/FrameWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/HostError.h"
#include "host/cli/ErrorText.h"
#include "host/images/FilePublication.h"
#include "host/images/ImageFiles.h"

namespace kinova::host::cli {

// 1920 x 1080 float RGBA is 33177600 bytes, so 16 frames fit the limit and half of 15 CPUs, 7,
// decides. At 3840 x 2160 only 4 fit.
unsigned writerThreads(std::size_t frameBytes, unsigned cpus)
{
    const std::size_t held = maximumWrittenBytes / std::max<std::size_t>(frameBytes, 1);
    return static_cast<unsigned>(std::clamp<std::size_t>(std::min<std::size_t>(cpus / 2, held), 1, 8));
}

// A queue limit of 0 would leave write() waiting forever, so at least one place is kept.
FrameWriter::FrameWriter(unsigned threads, std::size_t maximumQueued, ExrFormat exrFormat)
    : maximumQueued_(std::max<std::size_t>(1, maximumQueued)), exrFormat_(std::move(exrFormat))
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { work(); });
}

FrameWriter::~FrameWriter() { stop(); }

void FrameWriter::stop()
{
    {
        // Draining comes before stopping_, so a worker that sees the flag finds nothing left to
        // write.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
        stopping_ = true;
    }
    changed_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void FrameWriter::write(std::shared_ptr<const ImageBuffer> frame, std::string exrPath, std::string pngPath,
                        std::function<void()> published)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.size() < maximumQueued_ || !error_.empty(); });
    if (!error_.empty()) throw HostError(error_);
    // Numbered under the lock, so the numbers follow the queue's order without gaps; a call that
    // throws uses none.
    queue_.push_back({std::move(frame), std::move(exrPath), std::move(pngPath), std::move(published), given_++});
    lock.unlock();
    changed_.notify_all();
}

void FrameWriter::finish()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    if (!error_.empty()) throw HostError(error_);
}

void FrameWriter::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Raised under the same lock as the pop, or finish() could see an empty queue while
            // this job is still in hand.
            ++busy_;
        }
        // Written whole under hidden names first; published in order below.
        const std::string unique = "." + std::to_string(::getpid()) + "." + std::to_string(job.order) + ".frame";
        const std::string exrTemporary = job.exrPath.empty() ? "" : temporaryPath(job.exrPath, unique);
        const std::string pngTemporary = job.pngPath.empty() ? "" : temporaryPath(job.pngPath, unique);
        std::string failure;
        try {
            if (!job.exrPath.empty()) writeExr(exrTemporary, *job.frame, exrFormat_);
            if (!job.pngPath.empty()) writePng(pngTemporary, *job.frame);
        } catch (const std::exception& e) {
            // Said of the file the user named, not of its temporary name.
            failure = errorText(e);
            for (const auto& [temporary, final] :
                 {std::pair(exrTemporary, job.exrPath), std::pair(pngTemporary, job.pngPath)})
                if (!temporary.empty())
                    for (std::size_t at; (at = failure.find(temporary)) != std::string::npos;)
                        failure.replace(at, temporary.size(), final);
        }
        job.frame.reset();  // the pixels are on disk: no need to hold them while waiting
        publish(job, exrTemporary, pngTemporary, failure);
    }
}

void FrameWriter::publish(Job& job, const std::string& exrTemporary, const std::string& pngTemporary,
                          std::string failure)
{
    const auto removeTemporaries = [&] {
        if (!exrTemporary.empty()) std::remove(exrTemporary.c_str());
        if (!pngTemporary.empty()) std::remove(pngTemporary.c_str());
    };
    std::unique_lock lock(mutex_);
    // Jobs leave the queue in order, so the number awaited is always held by some worker.
    changed_.wait(lock, [&] { return published_ == job.order; });
    if (failure.empty() && error_.empty()) {
        // The frame's turn: every earlier frame is published, so this one may be.
        const auto rename = [&](const std::string& from, const std::string& to, const char* format) {
            if (failure.empty() && !from.empty() && std::rename(from.c_str(), to.c_str()) != 0)
                failure = std::string("cannot write ") + format + " " + to + ": " + std::strerror(errno);
        };
        rename(exrTemporary, job.exrPath, "EXR");
        rename(pngTemporary, job.pngPath, "PNG");
        // Called with the mutex held, which keeps the calls one at a time: the callback must not
        // call this writer, nor throw.
        if (failure.empty() && job.published) job.published();
    }
    if (!failure.empty() || !error_.empty()) removeTemporaries();
    if (!failure.empty() && error_.empty()) {
        error_ = failure;
        // The dropped jobs have higher numbers than those in hand, and write() now throws, so no
        // worker waits for a number that cannot come.
        queue_.clear();  // the run stops at the first failure
    }
    // Counted for failed frames too, or the next one would wait forever.
    ++published_;
    --busy_;
    lock.unlock();
    changed_.notify_all();
}

}  // namespace kinova::host::cli
