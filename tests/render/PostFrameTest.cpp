#include "render/PostFrame.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace kinova::render {
namespace {

// A render after another reuses the kept storage, growing it when a larger frame needs more.
TEST(PostFrame, KeptFromLeaseToLease)
{
    PostFrame kept;
    float* first = nullptr;
    {
        PostFrame::Lease a(kept, 64);
        first = a.data();
        for (int i = 0; i < 64; ++i) a.data()[i] = static_cast<float>(i);
    }
    {
        PostFrame::Lease b(kept, 32);  // a smaller frame: the same storage, left as it was
        EXPECT_EQ(b.data(), first);
        EXPECT_EQ(b.data()[31], 31.0f);
    }
    PostFrame::Lease c(kept, 1 << 20);
    for (std::size_t i = 0; i < (1u << 20); ++i) c.data()[i] = 1.0f;  // all of it is there
    EXPECT_EQ(c.data()[(1 << 20) - 1], 1.0f);
}

// Two renders of one instance at once (a host rendering frames in parallel) never share storage.
TEST(PostFrame, ALeaseTakenWhileAnotherLivesHasStorageOfItsOwn)
{
    PostFrame kept;
    PostFrame::Lease a(kept, 16);
    PostFrame::Lease b(kept, 16);
    ASSERT_NE(a.data(), b.data());
    for (int i = 0; i < 16; ++i) {
        a.data()[i] = 1.0f;
        b.data()[i] = 2.0f;
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.data()[i], 1.0f);
}

}  // namespace
}  // namespace kinova::render
