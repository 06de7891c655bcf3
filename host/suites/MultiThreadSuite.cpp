// The multi-thread suite on real threads, and counting mutexes.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/Handles.h"
#include "host/suites/Suites.h"

namespace kinova::host::suites {
namespace {

std::atomic<unsigned> configuredThreads{0};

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
    std::atomic<unsigned> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        spawned = true;
        for (unsigned i = next++; i < nThreads; i = next++) {
            spawnedIndex = i;
            try {
                func(i, nThreads, customArg);
            } catch (...) {
                failed = true;  // an exception must not end the process from a worker
            }
        }
    };
    const unsigned workers = std::min(nThreads, cpus());
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (unsigned w = 0; w < workers; ++w) threads.emplace_back(work);
    } catch (...) {
        // Out of threads: the ones started finish the indices, or this thread does.
        if (threads.empty()) {
            work();
            spawned = false;
            spawnedIndex = 0;
        }
    }
    for (auto& t : threads) t.join();
    return failed ? kOfxStatFailed : kOfxStatOK;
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
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate,
    mutexDestroy, mutexLock, mutexUnLock, mutexTryLock,
};

}  // namespace

const OfxMultiThreadSuiteV1* multiThread() { return &table; }

void setThreadCount(unsigned count) { configuredThreads = count; }

unsigned threadCount() { return cpus(); }

}  // namespace kinova::host::suites
