#include "render/KeptFloats.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace kinova::render {
namespace {

// One render after another reuses the kept storage: a render that needs less gets the same storage with
// what the last render left in it, and storage grown once stays grown, so later renders allocate nothing.
TEST(KeptFloats, KeptFromLeaseToLease)
{
    KeptFloats kept;
    float* first = nullptr;
    {
        KeptFloats::Lease a(kept, 64);
        first = a.data();
        for (int i = 0; i < 64; ++i) a.data()[i] = static_cast<float>(i);
    }
    {
        KeptFloats::Lease b(kept, 32);
        EXPECT_EQ(b.data(), first);
        EXPECT_EQ(b.data()[31], 31.0f);
    }
    constexpr std::size_t kLarge = 1u << 20;
    float* grown = nullptr;
    {
        KeptFloats::Lease c(kept, kLarge);
        grown = c.data();
        c.data()[kLarge - 1] = 7.0f;
    }
    for (std::size_t floats : {std::size_t{16}, kLarge}) {
        KeptFloats::Lease d(kept, floats);
        EXPECT_EQ(d.data(), grown) << floats;
    }
    KeptFloats::Lease e(kept, kLarge);
    EXPECT_EQ(e.data()[kLarge - 1], 7.0f);
}

// Two renders of one instance at once (a host rendering frames in parallel) never share storage.
TEST(KeptFloats, ALeaseTakenWhileAnotherLivesHasStorageOfItsOwn)
{
    KeptFloats kept;
    KeptFloats::Lease a(kept, 16);
    KeptFloats::Lease b(kept, 16);
    ASSERT_NE(a.data(), b.data());
    for (int i = 0; i < 16; ++i) {
        a.data()[i] = 1.0f;
        b.data()[i] = 2.0f;
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.data()[i], 1.0f);
}

}  // namespace
}  // namespace kinova::render
