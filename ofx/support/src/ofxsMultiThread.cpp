// Work on the host's threads, and host mutexes.

#include "ofxsMultiThread.h"

#include "ofxsSupportPrivate.h"

namespace OFX {
namespace MultiThread {

// Runs a Processor's work on host threads and wraps host mutexes. multiThread() hands this static
// function and the object to the host, which calls it once per thread; the first exception is
// parked in _failure and rethrown to the caller afterwards. Without a thread suite the work runs
// inline.
void Processor::staticMultiThreadFunction(unsigned int threadIndex, unsigned int threadMax, void* customArg)
{
    Processor* processor = static_cast<Processor*>(customArg);
    try {
        processor->multiThreadFunction(threadIndex, threadMax);
    } catch (...) {
        // Exceptions must not unwind through the host's C frames, and several workers may fail
        // together, so the lock guards _failure and only the first one is kept.
        std::lock_guard<std::mutex> lock(processor->_failureLock);
        if (!processor->_failure) processor->_failure = std::current_exception();
    }
}

void Processor::multiThread(unsigned int nThreads)
{
    if (nThreads == 0) nThreads = getNumCPUs();
    {
        std::lock_guard<std::mutex> lock(_failureLock);
        _failure = nullptr;
    }
    // A host thread must not spawn more, so nested calls run inline as thread 0 of 1.
    if (nThreads <= 1 || !Private::gThreadSuite || isSpawnedThread()) {
        multiThreadFunction(0, 1);
        return;
    }
    // The host returns once every thread is done, so "this" outlives the workers.
    const OfxStatus status = Private::gThreadSuite->multiThread(&staticMultiThreadFunction, nThreads, this);
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> lock(_failureLock);
        failure = _failure;
        _failure = nullptr;
    }
    // A worker's own exception says more than the host's status, so it goes first.
    if (failure) std::rethrow_exception(failure);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to run work on its threads");
}

unsigned int getNumCPUs()
{
    unsigned int n = 1;
    // Failure or a count of zero becomes 1, which makes multiThread() run inline.
    if (!Private::gThreadSuite || Private::gThreadSuite->multiThreadNumCPUs(&n) != kOfxStatOK || n == 0) n = 1;
    return n;
}

unsigned int getThreadIndex()
{
    unsigned int index = 0;
    if (!Private::gThreadSuite || Private::gThreadSuite->multiThreadIndex(&index) != kOfxStatOK) index = 0;
    return index;
}

bool isSpawnedThread() { return Private::gThreadSuite && Private::gThreadSuite->multiThreadIsSpawnedThread() != 0; }

Mutex::Mutex(int lockCount) : _handle(nullptr)
{
    const OfxMultiThreadSuiteV1* suite = Private::require(Private::gThreadSuite, kOfxMultiThreadSuite);
    const OfxStatus status = suite->mutexCreate(&_handle, lockCount);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to create a mutex");
}

Mutex::~Mutex()
{
    if (_handle && Private::gThreadSuite) Private::gThreadSuite->mutexDestroy(_handle);
}

void Mutex::lock()
{
    const OfxStatus status = Private::require(Private::gThreadSuite, kOfxMultiThreadSuite)->mutexLock(_handle);
    if (status != kOfxStatOK) throw Exception::Suite(status, "the host failed to lock a mutex");
}

void Mutex::unlock()
{
    // The status is dropped, so unlocking reports no failure.
    if (Private::gThreadSuite) Private::gThreadSuite->mutexUnLock(_handle);
}

bool Mutex::tryLock()
{
    return Private::require(Private::gThreadSuite, kOfxMultiThreadSuite)->mutexTryLock(_handle) == kOfxStatOK;
}

}  // namespace MultiThread
}  // namespace OFX
