// The multi-thread suite on real threads, and counting mutexes.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/Handles.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

std::atomic<unsigned> configuredThreads{0};
std::atomic<unsigned long long> jobsRun{0};

thread_local bool spawned = false;
thread_local unsigned spawnedIndex = 0;

struct HostMutex {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int count = 0;
};

unsigned cpus() {
    const unsigned configured = configuredThreads.load();
    if (configured) return configured;
    return std::max(1u, std::thread::hardware_concurrency());
}

// Runs the indices of one call: each participating thread takes the next free index.
struct Job {
    OfxThreadFunctionV1* func = nullptr;
    unsigned count = 0;
    void* arg = nullptr;
    std::atomic<unsigned> next{0};
    std::atomic<bool> failed{false};

    void run() {
        spawned = true;
        for (unsigned i = next++; i < count; i = next++) {
            spawnedIndex = i;
            try {
                func(i, count, arg);
            } catch (...) {
                failed = true;  // an exception must not end the process from a worker
            }
        }
    }
};

// Threads kept from call to call: a render splits every frame into bands, and starting a
// dozen threads per frame costs about a millisecond.
class Pool {
public:
    // False when the pool is busy with another caller's job or cannot start its threads.
    bool run(Job& job, unsigned size) {
        std::unique_lock call(callMutex_, std::try_to_lock);
        if (!call.owns_lock()) return false;
        if (!resize(size)) return false;
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            finished_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == workers_.size(); });
        job_ = nullptr;
        return true;
    }

private:
    bool resize(unsigned size) {
        if (workers_.size() == size) return true;
        stopAll();
        try {
            // A new thread must not miss the next job however late it starts: it is told the
            // generation it was made in.
            for (unsigned i = 0; i < size; ++i) workers_.emplace_back([this, g = generation_] { work(g); });
        } catch (...) {
            stopAll();
            return false;
        }
        return true;
    }

    void stopAll() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
        workers_.clear();
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }

    void work(std::uint64_t seen) {
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
                if (stopping_) return;
                seen = generation_;
                job = job_;
            }
            job->run();
            // Only the last thread to finish takes the lock to wake the caller.
            if (finished_.fetch_add(1) + 1 == workers_.size()) {
                std::lock_guard lock(mutex_);
                done_.notify_one();
            }
        }
    }

    std::mutex callMutex_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    std::atomic<std::size_t> finished_{0};
    bool stopping_ = false;
};

Pool& pool() {
    // Never destroyed: its threads sleep until the process ends.
    static auto* p = new Pool;
    return *p;
}

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg) {
    if (!func) return kOfxStatErrValue;
    if (nThreads == 0) return kOfxStatOK;
    if (spawned) {
        // Nested calls run in turn on the calling thread, each with its own index.
        const unsigned saved = spawnedIndex;
        for (unsigned i = 0; i < nThreads; ++i) {
            spawnedIndex = i;
            func(i, nThreads, customArg);
        }
        spawnedIndex = saved;
        return kOfxStatOK;
    }
    ++jobsRun;
    Job job;
    job.func = func;
    job.count = nThreads;
    job.arg = customArg;
    const unsigned workers = cpus();
    if (!pool().run(job, workers)) {
        // Another caller has the pool (two renders at once): this call gets threads of its own.
        std::vector<std::thread> threads;
        try {
            for (unsigned w = 0; w < std::min(nThreads, workers); ++w) threads.emplace_back([&] { job.run(); });
        } catch (...) {
            if (threads.empty()) {
                job.run();  // out of threads: this one does the work
                spawned = false;
                spawnedIndex = 0;
            }
        }
        for (auto& t : threads) t.join();
    }
    return job.failed ? kOfxStatFailed : kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* nCPUs) {
    if (!nCPUs) return kOfxStatErrValue;
    *nCPUs = cpus();
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* threadIndex) {
    if (!threadIndex) return kOfxStatErrValue;
    *threadIndex = spawned ? spawnedIndex : 0;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return spawned ? 1 : 0; }

OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) {
    if (!mutex || lockCount < 0) return kOfxStatErrValue;
    auto* m = new HostMutex;
    if (lockCount > 0) {
        m->owner = std::this_thread::get_id();
        m->count = lockCount;
    }
    handles::add(m, HandleKind::Mutex);
    *mutex = reinterpret_cast<OfxMutexHandle>(m);
    return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle mutex) {
    auto* m = handles::get<HostMutex>(mutex, HandleKind::Mutex);
    if (!m) return kOfxStatErrBadHandle;
    handles::remove(m, HandleKind::Mutex);
    delete m;
    return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle mutex) {
    auto* m = handles::get<HostMutex>(mutex, HandleKind::Mutex);
    if (!m) return kOfxStatErrBadHandle;
    const auto me = std::this_thread::get_id();
    std::unique_lock lock(m->mutex);
    if (m->count > 0 && m->owner == me) {
        ++m->count;  // the lock is recursive
        return kOfxStatOK;
    }
    m->released.wait(lock, [&] { return m->count == 0; });
    m->owner = me;
    m->count = 1;
    return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle mutex) {
    auto* m = handles::get<HostMutex>(mutex, HandleKind::Mutex);
    if (!m) return kOfxStatErrBadHandle;
    std::unique_lock lock(m->mutex);
    if (m->count == 0 || m->owner != std::this_thread::get_id()) return kOfxStatErrValue;
    if (--m->count == 0) {
        m->owner = std::thread::id();
        lock.unlock();
        m->released.notify_one();
    }
    return kOfxStatOK;
}

OfxStatus mutexTryLock(const OfxMutexHandle mutex) {
    auto* m = handles::get<HostMutex>(mutex, HandleKind::Mutex);
    if (!m) return kOfxStatErrBadHandle;
    const auto me = std::this_thread::get_id();
    std::lock_guard lock(m->mutex);
    if (m->count > 0 && m->owner != me) return kOfxStatFailed;
    m->owner = me;
    ++m->count;
    return kOfxStatOK;
}

const OfxMultiThreadSuiteV1 table = {
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
    mutexLock,   mutexUnLock,        mutexTryLock,
};

}  // namespace

const OfxMultiThreadSuiteV1* multiThread() { return &table; }

void setThreadCount(unsigned count) { configuredThreads = count; }

unsigned threadCount() { return cpus(); }

unsigned long long multiThreadJobs() { return jobsRun.load(); }

}  // namespace kinova::host::suites
