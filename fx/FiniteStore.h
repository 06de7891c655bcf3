#pragma once
// What a pass writes out is always a number the host can show: the last guard of every CPU pass.

namespace kinova::fx {

// Eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Each lane of a float vector V as it is stored: a NaN becomes +0, an infinity the largest finite
// float of its sign; every finite value (signed zeros included) passes bit for bit.
template <typename V>
__attribute__((always_inline)) inline V finiteLanes(V v) {
    const V zero = V{};
    const V big = zero + 3.40282347e38f;
    const V low = v < -big ? -big : v;
    const V both = low > big ? big : low;
    return v == v ? both : zero;
}

#pragma GCC diagnostic pop

}  // namespace kinova::fx
