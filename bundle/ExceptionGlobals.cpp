// The C++ runtime keeps each thread's exception records (the exceptions being handled, the count of
// those in flight) in thread-local storage. In a module the host loads, that storage is made on a
// thread's first exception, by the C library, which aborts the host when memory is short there: and
// out of memory is exactly when an exception is thrown. The module links the runtime in, so it gives
// the runtime these records itself, from thread-specific data that can fail without aborting.
#include <pthread.h>

#include <atomic>
#include <cstdlib>

namespace {

// The runtime's record of a thread (its layout on every target this file is built for).
struct ExceptionGlobals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

// Records for threads that could get none from the heap: never given back, and the last one shared
// should even these run out.
constexpr int kSpareRecords = 64;
ExceptionGlobals gSpare[kSpareRecords];
std::atomic<int> gSpareUsed{0};

bool isSpare(const void* record) { return record >= gSpare && record < gSpare + kSpareRecords; }

void release(void* record)
{
    if (!isSpare(record)) std::free(record);
}

struct Key {
    pthread_key_t key{};
    bool made = false;
    Key() { made = pthread_key_create(&key, release) == 0; }
    // Once the module is gone no thread may call into it at its exit.
    ~Key()
    {
        if (made) pthread_key_delete(key);
    }
};

Key& threadKey()
{
    static Key key;
    return key;
}

// Made while the module loads, on the loading thread.
const Key& gLoadedKey = threadKey();

ExceptionGlobals* spareRecord()
{
    const int i = gSpareUsed.fetch_add(1);
    return &gSpare[i < kSpareRecords ? i : kSpareRecords - 1];
}

}  // namespace

extern "C" {

void* __cxa_get_globals() noexcept
{
    const Key& key = threadKey();
    if (!key.made) return &gSpare[kSpareRecords - 1];
    if (void* record = pthread_getspecific(key.key)) return record;
    void* record = std::calloc(1, sizeof(ExceptionGlobals));
    if (!record) record = spareRecord();
    if (pthread_setspecific(key.key, record) != 0) {
        release(record);
        record = spareRecord();
    }
    return record;
}

// The runtime calls this one where it expects the record to exist; it is made here all the same.
void* __cxa_get_globals_fast() noexcept { return __cxa_get_globals(); }

}  // extern "C"
