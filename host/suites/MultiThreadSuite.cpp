// The multi-thread suite on real threads, and counting mutexes.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/CurrentAction.h"
#include "host/Handles.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

std::atomic<unsigned> configuredThreads{0};
std::atomic<unsigned long long> jobsRun{0};
std::atomic<unsigned> lastJobCount{0};

thread_local bool spawned = false;
thread_local unsigned spawnedIndex = 0;

struct HostMutex {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int count = 0;
};

unsigned cpus()
{
    const unsigned configured = configuredThreads.load();
    if (configured) return configured;
    return std::max(1u, std::thread::hardware_concurrency());
}

// One call's indices: every thread that takes part runs the next free one until none is left.
// Shared with the pool, since a worker may pick up its ticket after the call has returned.
struct Job {
    OfxThreadFunctionV1* func = nullptr;
    // The caller's action: its workers take part in it (a write from a render's band is a write
    // from the render).
    const char* action = nullptr;
    unsigned count = 0;
    void* arg = nullptr;
    std::atomic<unsigned> next{0};
    std::atomic<unsigned> completed{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    void run()
    {
        const ActionOnThread onThread(action);
        for (unsigned i = next++; i < count; i = next++) {
            spawnedIndex = i;
            try {
                func(i, count, arg);
            } catch (...) {
                failed = true;  // an exception must not end the process from a worker
            }
            if (completed.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_all();
            }
        }
    }

    void wait()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
};

// One set of threads for the whole process, kept from call to call (a render splits every frame
// into bands, and starting a dozen threads per frame costs about a millisecond). Calls made at
// the same time, as several instances rendering at once make them, queue their tickets on the
// same threads, so the host never runs more threads than its CPU count, whoever asks.
class Pool {
public:
    // Hands the job to `tickets` threads of the pool; false when the threads cannot be started.
    bool submit(const std::shared_ptr<Job>& job, unsigned tickets)
    {
        {
            std::lock_guard lock(mutex_);
            try {
                while (workers_.size() < tickets) workers_.emplace_back([this] { work(); });
                for (unsigned t = 0; t < tickets; ++t) queue_.push_back(job);
            } catch (...) {
                if (workers_.empty()) return false;
                // Fewer threads than asked still finish the job: each runs indices until none is left.
                if (queue_.empty() || queue_.back() != job) queue_.push_back(job);
            }
        }
        wake_.notify_all();
        return true;
    }

private:
    void work()
    {
        spawned = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            job->run();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::thread> workers_;
    std::deque<std::shared_ptr<Job>> queue_;
};

Pool& pool()
{
    // Never destroyed: its threads sleep until the process ends.
    static auto* p = new Pool;
    return *p;
}

OfxStatus runJob(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg);

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg)
{
    if (!func) return kOfxStatErrValue;
    if (nThreads == 0) return kOfxStatOK;
    if (!spawned) {
        ++jobsRun;
        lastJobCount = nThreads;
    }
    return runJob(func, nThreads, customArg);
}

OfxStatus runJob(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg)
{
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
    std::shared_ptr<Job> job;
    try {
        job = std::make_shared<Job>();
    } catch (...) {
        return kOfxStatErrMemory;
    }
    job->func = func;
    job->action = currentAction();
    job->count = nThreads;
    job->arg = customArg;
    if (pool().submit(job, std::min(nThreads, cpus()))) {
        job->wait();
    } else {
        // No thread could be started: the caller does the work, as a spawned thread would.
        spawned = true;
        job->run();
        spawned = false;
        spawnedIndex = 0;
    }
    return job->failed ? kOfxStatFailed : kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* nCPUs)
{
    if (!nCPUs) return kOfxStatErrValue;
    *nCPUs = cpus();
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* threadIndex)
{
    if (!threadIndex) return kOfxStatErrValue;
    *threadIndex = spawned ? spawnedIndex : 0;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return spawned ? 1 : 0; }

OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount)
{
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

OfxStatus mutexDestroy(const OfxMutexHandle mutex)
{
    auto* m = handles::get<HostMutex>(mutex, HandleKind::Mutex);
    if (!m) return kOfxStatErrBadHandle;
    handles::remove(m, HandleKind::Mutex);
    delete m;
    return kOfxStatOK;
}

OfxStatus mutexLock(const OfxMutexHandle mutex)
{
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

OfxStatus mutexUnLock(const OfxMutexHandle mutex)
{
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

OfxStatus mutexTryLock(const OfxMutexHandle mutex)
{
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

void forRows(int first, int last, const std::function<void(int, int)>& rows)
{
    constexpr int kSlice = 16;  // rows per index: large enough that a copy outweighs the hand-over
    const int slices = last > first ? (last - first + kSlice - 1) / kSlice : 0;
    if (slices <= 1 || spawned) {
        if (last > first) rows(first, last);
        return;
    }
    struct Work {
        const std::function<void(int, int)>* rows;
        int first, last;
    } work{&rows, first, last};
    auto slice = [](unsigned index, unsigned, void* arg) {
        const auto& w = *static_cast<Work*>(arg);
        const int a = w.first + static_cast<int>(index) * kSlice;
        (*w.rows)(a, std::min(w.last, a + kSlice));
    };
    runJob(slice, static_cast<unsigned>(slices), &work);
}

unsigned threadCount() { return cpus(); }

unsigned long long multiThreadJobs() { return jobsRun.load(); }

unsigned multiThreadLastCount() { return lastJobCount.load(); }

}  // namespace kinova::host::suites
