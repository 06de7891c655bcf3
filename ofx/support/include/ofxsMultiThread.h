#pragma once
// Work spread over the host's thread pool, and host mutexes.

#include <exception>
#include <mutex>

#include "ofxsCore.h"

namespace OFX {
namespace MultiThread {

// Runs multiThreadFunction on n host threads. An exception thrown on any thread is caught there
// and rethrown from multiThread on the calling thread, so none crosses the host's C boundary.
class Processor {
public:
    Processor() = default;
    virtual ~Processor() = default;

    virtual void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) = 0;

    // nThreads 0 means one per CPU. Runs inline when one thread is asked for or when already on a
    // host-spawned thread (hosts do not nest their pools).
    void multiThread(unsigned int nThreads = 0);

private:
    static void staticMultiThreadFunction(unsigned int threadIndex, unsigned int threadMax, void* customArg);

    std::mutex _failureLock;
    std::exception_ptr _failure;
};

unsigned int getNumCPUs();
unsigned int getThreadIndex();
bool isSpawnedThread();

class Mutex {
public:
    explicit Mutex(int lockCount = 0);
    virtual ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();
    bool tryLock();

private:
    OfxMutexHandle _handle;
};

class AutoMutex {
public:
    explicit AutoMutex(Mutex& mutex) : _mutex(mutex) { _mutex.lock(); }
    ~AutoMutex() { _mutex.unlock(); }
    AutoMutex(const AutoMutex&) = delete;
    AutoMutex& operator=(const AutoMutex&) = delete;

private:
    Mutex& _mutex;
};

}  // namespace MultiThread
}  // namespace OFX
