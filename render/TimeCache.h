#pragma once
// A per-call cache of values by exact frame time: open addressing on the time's bit pattern.

#include <cstdint>
#include <cstring>
#include <vector>

namespace kinova::render {

// Keys are compared bit for bit, so a time is only ever answered with what was computed for that very
// time. Grows by doubling; lookups and hits never allocate.
template <class Value>
class TimeCache {
public:
    explicit TimeCache(std::size_t expected = 1024) { rehash(capacityFor(expected)); }

    // The value stored for `time`, or null.
    const Value* find(double time) const
    {
        const uint64_t key = bitsOf(time);
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }

    // Stores `value` under `time` (which must not be present yet) and returns it.
    const Value& insert(double time, const Value& value)
    {
        if ((size_ + 1) * 4 > slots_.size() * 3) rehash(slots_.size() * 2);
        const uint64_t key = bitsOf(time);
        std::size_t i = slotOf(key);
        while (slots_[i].used) i = (i + 1) & mask_;
        slots_[i].used = true;
        slots_[i].key = key;
        slots_[i].value = value;
        ++size_;
        return slots_[i].value;
    }

    std::size_t size() const { return size_; }

private:
    struct Slot {
        uint64_t key = 0;
        bool used = false;
        Value value{};
    };

    static uint64_t bitsOf(double t)
    {
        uint64_t b;
        std::memcpy(&b, &t, sizeof b);
        return b;
    }

    static std::size_t capacityFor(std::size_t expected)
    {
        std::size_t c = 16;
        while (c * 3 < expected * 4) c *= 2;
        return c;
    }

    std::size_t slotOf(uint64_t key) const
    {
        // Frame times differ mostly in their low mantissa bits: mix everything into the top bits.
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ULL;
        key ^= key >> 32;
        return static_cast<std::size_t>(key) & mask_;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        size_ = 0;
        for (const Slot& s : old) {
            if (!s.used) continue;
            std::size_t i = slotOf(s.key);
            while (slots_[i].used) i = (i + 1) & mask_;
            slots_[i] = s;
            ++size_;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace kinova::render
