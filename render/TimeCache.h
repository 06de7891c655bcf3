#pragma once
// A per-call cache of values by exact frame time: open addressing on the time's bit pattern.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace kinova::render {

// Keys are compared bit for bit, so a time is only ever answered with what was computed for that very
// time. The probe table holds only keys and indices and the values sit in insertion order, so a probe
// touches little memory and growing copies no values. No value outlives the cache; only the memory
// is kept for the next cache, since fresh pages for every frame cost more than the evaluations they
// hold. Lookups and hits never allocate.
//
// The memory is kept by the process, not by each thread: per-thread storage with a destructor in a
// loaded module is set up by the C library on the thread's first use, and when memory runs out there
// it aborts the host instead of letting the render fail; it would also grow with the host's threads.
template <class Value>
class TimeCache {
public:
    explicit TimeCache(std::size_t expected = 1024) : storage_(acquire())
    {
        storage_->values.clear();
        storage_->values.reserve(expected);
        reset(capacityFor(expected));
    }
    ~TimeCache() { release(std::move(storage_)); }
    TimeCache(const TimeCache&) = delete;
    TimeCache& operator=(const TimeCache&) = delete;

    // The value stored for `time`, or null. The pointer lasts until the next insert.
    const Value* find(double time) const
    {
        const uint64_t key = bitsOf(time);
        const uint64_t h = mixed(key);
        const uint32_t tag = static_cast<uint32_t>(h >> 32);
        const Slot* slots = storage_->slots.data();
        for (std::size_t i = static_cast<std::size_t>(h) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots[i];
            if (s.index == 0) return nullptr;
            if (s.tag == tag) {
                const Entry& e = storage_->values[s.index - 1];
                if (e.key == key) return &e.value;
            }
        }
    }

    // Stores `value` under `time`, which must not be present yet, and returns it (until the next insert).
    const Value& insert(double time, const Value& value)
    {
        std::vector<Entry>& values = storage_->values;
        if ((values.size() + 1) * 2 > storage_->slots.size()) grow();
        const uint64_t key = bitsOf(time);
        values.push_back(Entry{key, value});
        place(key, static_cast<uint32_t>(values.size()));
        return values.back().value;
    }

    std::size_t size() const { return storage_->values.size(); }

private:
    // Eight bytes per slot keep the probe table small enough to stay in cache.
    struct Slot {
        uint32_t tag = 0;    // high half of the key's hash
        uint32_t index = 0;  // 1 + position in values, 0 for an empty slot
    };

    struct Entry {
        uint64_t key;
        Value value;
    };

    struct Storage {
        std::vector<Slot> slots;
        std::vector<Entry> values;
    };

    // Storage given back by finished caches, for the next ones on any thread: a few blocks for the
    // whole process, behind a lock taken once when a cache starts and once when it ends. Constant
    // initialised, so nothing is set up on first use; the blocks are freed when the module unloads.
    class Pool {
    public:
        constexpr Pool() = default;
        ~Pool()
        {
            for (int i = 0; i < count_; ++i) delete kept_[i];
        }
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;

        std::unique_ptr<Storage> take()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (count_ > 0) return std::unique_ptr<Storage>(kept_[--count_]);
            }
            return std::make_unique<Storage>();
        }

        void give(std::unique_ptr<Storage> s)
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (count_ < kKept) kept_[count_++] = s.release();
            // Otherwise no room to keep it: it is simply freed.
        }

    private:
        // Enough for the caches of several renders at once with their bands.
        static constexpr int kKept = 16;
        std::mutex mutex_;
        Storage* kept_[kKept] = {};
        int count_ = 0;
    };

    static inline Pool pool_;

    static std::unique_ptr<Storage> acquire() { return pool_.take(); }

    // Storage beyond this many entries (a long scan of an animated plan) is freed, not kept.
    static constexpr std::size_t kKeptEntries = std::size_t(1) << 16;

    static void release(std::unique_ptr<Storage> s)
    {
        if (!s || s->values.capacity() > kKeptEntries) return;
        pool_.give(std::move(s));
    }

    static uint64_t bitsOf(double t)
    {
        uint64_t b;
        std::memcpy(&b, &t, sizeof b);
        return b;
    }

    static std::size_t capacityFor(std::size_t expected)
    {
        std::size_t c = 16;
        while (c < expected * 2) c *= 2;
        return c;
    }

    // Nearby frame times share most of their bits: mix every bit into every bit.
    static uint64_t mixed(uint64_t key)
    {
        key ^= key >> 30;
        key *= 0xbf58476d1ce4e5b9ULL;
        key ^= key >> 27;
        key *= 0x94d049bb133111ebULL;
        key ^= key >> 31;
        return key;
    }

    void place(uint64_t key, uint32_t index)
    {
        const uint64_t h = mixed(key);
        Slot* slots = storage_->slots.data();
        std::size_t i = static_cast<std::size_t>(h) & mask_;
        while (slots[i].index != 0) i = (i + 1) & mask_;
        slots[i] = Slot{static_cast<uint32_t>(h >> 32), index};
    }

    void reset(std::size_t capacity)
    {
        storage_->slots.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    // Twice the slots; the keys are found again from the values' insertion order.
    void grow()
    {
        std::vector<Slot> old;
        old.swap(storage_->slots);
        reset(old.size() * 2);
        for (const Slot& s : old)
            if (s.index != 0) place(storage_->values[s.index - 1].key, s.index);
    }

    std::unique_ptr<Storage> storage_;
    std::size_t mask_ = 0;
};

}  // namespace kinova::render
