#pragma once
// What a pass writes out is always a number the host can show: the last guard of every CPU pass.

#include "fx/Lanes.h"

namespace kinova::fx {

// Eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// Each lane of a float vector V as it is stored: a NaN becomes +0, an infinity the largest finite
// float of its sign; every finite value (signed zeros included) passes bit for bit.
template <typename V>
KINOVA_ALWAYS_INLINE V finiteLanes(V v)
{
    using detail::select;
    const V zero = V{};
    const V big = zero + 3.40282347e38f;
    const V low = select(v < -big, -big, v);
    const V both = select(low > big, big, low);
    return select(v == v, both, zero);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace kinova::fx
