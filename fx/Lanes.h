#pragma once
// Floats and 32-bit integers handled as lanes of one value: the four- and eight-lane types, reading one
// as the other, a * b + c, choosing lane by lane, converting and rearranging lanes.
//
// With GCC and clang the types are the compilers' vector extensions. Any other compiler, or a build with
// KINOVA_PORTABLE_LANES defined, gets plain arrays whose operators loop over the lanes: the same IEEE
// operations per lane in the same order, so the same bits, only slower. Code using the lanes writes
// choices as select(), conversions as convertLanes() and rearrangements as shuffleLanes(), which both
// forms provide.

#include <cstdint>
#include <cstring>
#include <type_traits>

#if !defined(KINOVA_PORTABLE_LANES) && defined(__GNUC__)
#define KINOVA_VECTOR_LANES 1
#else
#define KINOVA_VECTOR_LANES 0
#endif

// Paths built for x86-64 wide registers (AVX2, with or without FMA, and AVX-512), chosen at run time.
#if KINOVA_VECTOR_LANES && defined(__x86_64__)
#define KINOVA_WIDE_REGISTERS 1
#include <immintrin.h>
#else
#define KINOVA_WIDE_REGISTERS 0
#endif

#if defined(__GNUC__)
#define KINOVA_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define KINOVA_ALWAYS_INLINE __forceinline
#else
#define KINOVA_ALWAYS_INLINE inline
#endif

// The eight-lane forms are only ever inlined into code built for wide registers: no call passes one.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace kinova::fx::detail {

#if KINOVA_VECTOR_LANES

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));
typedef uint32_t UInt4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));
typedef int32_t Int8 __attribute__((vector_size(32)));
typedef uint32_t UInt8 __attribute__((vector_size(32)));
#if KINOVA_WIDE_REGISTERS
// Sixteen lanes, only ever inlined into code built for 512-bit registers (see sixteenLaneRegisters).
typedef float Float16 __attribute__((vector_size(64)));
typedef int32_t Int16 __attribute__((vector_size(64)));
typedef uint32_t UInt16 __attribute__((vector_size(64)));
#endif

template <typename T, int N>
struct LaneType;
template <>
struct LaneType<float, 4> {
    using type = Float4;
};
template <>
struct LaneType<int32_t, 4> {
    using type = Int4;
};
template <>
struct LaneType<uint32_t, 4> {
    using type = UInt4;
};
template <>
struct LaneType<float, 8> {
    using type = Float8;
};
template <>
struct LaneType<int32_t, 8> {
    using type = Int8;
};
template <>
struct LaneType<uint32_t, 8> {
    using type = UInt8;
};
#if KINOVA_WIDE_REGISTERS
template <>
struct LaneType<float, 16> {
    using type = Float16;
};
template <>
struct LaneType<int32_t, 16> {
    using type = Int16;
};
template <>
struct LaneType<uint32_t, 16> {
    using type = UInt16;
};
#endif

template <typename V>
using LaneOf = std::remove_cv_t<std::remove_reference_t<decltype(V{}[0])>>;

// mask ? a : b per lane, a lane of the mask being true when it is not zero.
template <typename M, typename V>
KINOVA_ALWAYS_INLINE V select(M mask, V a, V b)
{
    return mask ? a : b;
}

#else

// A value of N lanes of T as a plain array; every operator works lane by lane.
template <typename T, int N>
struct Lanes {
    T lane[N];
    T& operator[](int i) { return lane[i]; }
    const T& operator[](int i) const { return lane[i]; }
};

using Float4 = Lanes<float, 4>;
using Int4 = Lanes<int32_t, 4>;
using UInt4 = Lanes<uint32_t, 4>;
using Float8 = Lanes<float, 8>;
using Int8 = Lanes<int32_t, 8>;
using UInt8 = Lanes<uint32_t, 8>;

template <typename T, int N>
struct LaneType {
    using type = Lanes<T, N>;
};

template <typename V>
using LaneOf = std::remove_cv_t<std::remove_reference_t<decltype(V{}[0])>>;

namespace lanes {

// Integer lanes wrap, as the vector extensions' do: the arithmetic runs on the unsigned form.
template <typename T, bool Integral = std::is_integral_v<T>>
struct WrappingOf {
    using type = T;
};
template <typename T>
struct WrappingOf<T, true> {
    using type = std::make_unsigned_t<T>;
};
template <typename T>
using Wrapping = typename WrappingOf<T>::type;

template <typename T, int N, typename Op>
KINOVA_ALWAYS_INLINE Lanes<T, N> map2(const Lanes<T, N>& a, const Lanes<T, N>& b, Op op)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = op(a.lane[i], b.lane[i]);
    return r;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> splat(T v)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = v;
    return r;
}

template <typename T, int N, typename Op>
KINOVA_ALWAYS_INLINE Lanes<int32_t, N> compare(const Lanes<T, N>& a, const Lanes<T, N>& b, Op op)
{
    Lanes<int32_t, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = op(a.lane[i], b.lane[i]) ? -1 : 0;
    return r;
}

}  // namespace lanes

#define KINOVA_LANES_ARITHMETIC(OP, WRAP)                                                          \
    template <typename T, int N>                                                                   \
    KINOVA_ALWAYS_INLINE Lanes<T, N> operator OP(const Lanes<T, N>& a, const Lanes<T, N>& b)       \
    {                                                                                              \
        return lanes::map2(a, b, [](T x, T y) {                                                    \
            using W = std::conditional_t<WRAP, lanes::Wrapping<T>, T>;                             \
            return static_cast<T>(static_cast<W>(x) OP static_cast<W>(y));                         \
        });                                                                                        \
    }                                                                                              \
    template <typename T, int N, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
    KINOVA_ALWAYS_INLINE Lanes<T, N> operator OP(const Lanes<T, N>& a, S b)                        \
    {                                                                                              \
        return a OP lanes::splat<T, N>(static_cast<T>(b));                                         \
    }                                                                                              \
    template <typename T, int N, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
    KINOVA_ALWAYS_INLINE Lanes<T, N> operator OP(S a, const Lanes<T, N>& b)                        \
    {                                                                                              \
        return lanes::splat<T, N>(static_cast<T>(a)) OP b;                                         \
    }                                                                                              \
    template <typename T, int N, typename B>                                                       \
    KINOVA_ALWAYS_INLINE Lanes<T, N>& operator OP##=(Lanes<T, N>& a, const B& b)                   \
    {                                                                                              \
        return a = a OP b;                                                                         \
    }

KINOVA_LANES_ARITHMETIC(+, true)
KINOVA_LANES_ARITHMETIC(-, true)
KINOVA_LANES_ARITHMETIC(*, true)
KINOVA_LANES_ARITHMETIC(/, false)
KINOVA_LANES_ARITHMETIC(&, false)
KINOVA_LANES_ARITHMETIC(|, false)
KINOVA_LANES_ARITHMETIC(^, false)
#undef KINOVA_LANES_ARITHMETIC

#define KINOVA_LANES_COMPARISON(OP)                                                                \
    template <typename T, int N>                                                                   \
    KINOVA_ALWAYS_INLINE Lanes<int32_t, N> operator OP(const Lanes<T, N>& a, const Lanes<T, N>& b) \
    {                                                                                              \
        return lanes::compare(a, b, [](T x, T y) { return x OP y; });                              \
    }                                                                                              \
    template <typename T, int N, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
    KINOVA_ALWAYS_INLINE Lanes<int32_t, N> operator OP(const Lanes<T, N>& a, S b)                  \
    {                                                                                              \
        return a OP lanes::splat<T, N>(static_cast<T>(b));                                         \
    }                                                                                              \
    template <typename T, int N, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
    KINOVA_ALWAYS_INLINE Lanes<int32_t, N> operator OP(S a, const Lanes<T, N>& b)                  \
    {                                                                                              \
        return lanes::splat<T, N>(static_cast<T>(a)) OP b;                                         \
    }

KINOVA_LANES_COMPARISON(==)
KINOVA_LANES_COMPARISON(!=)
KINOVA_LANES_COMPARISON(<)
KINOVA_LANES_COMPARISON(<=)
KINOVA_LANES_COMPARISON(>)
KINOVA_LANES_COMPARISON(>=)
#undef KINOVA_LANES_COMPARISON

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> operator-(const Lanes<T, N>& a)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = static_cast<T>(-static_cast<lanes::Wrapping<T>>(a.lane[i]));
    return r;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> operator~(const Lanes<T, N>& a)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = ~a.lane[i];
    return r;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<int32_t, N> operator!(const Lanes<T, N>& a)
{
    return a == T{};
}

// Shifts by a count: left shifts drop the bits moved out of the top, right shifts of signed lanes keep
// the sign, as the vector extensions' do.
template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> operator<<(const Lanes<T, N>& a, int n)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = static_cast<T>(static_cast<std::make_unsigned_t<T>>(a.lane[i]) << n);
    return r;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> operator>>(const Lanes<T, N>& a, int n)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = static_cast<T>(a.lane[i] >> n);
    return r;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N>& operator<<=(Lanes<T, N>& a, int n)
{
    return a = a << n;
}

template <typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N>& operator>>=(Lanes<T, N>& a, int n)
{
    return a = a >> n;
}

template <typename M, typename T, int N>
KINOVA_ALWAYS_INLINE Lanes<T, N> select(const M& mask, const Lanes<T, N>& a, const Lanes<T, N>& b)
{
    Lanes<T, N> r;
    for (int i = 0; i < N; ++i) r.lane[i] = mask[i] != 0 ? a.lane[i] : b.lane[i];
    return r;
}

#endif

template <typename To, typename From>
KINOVA_ALWAYS_INLINE To sameBits(From v)
{
    static_assert(sizeof(To) == sizeof(From), "reinterpreting vectors of one size");
    To out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

// Each lane converted as static_cast converts one value (float to integer truncates).
template <typename To, typename From>
KINOVA_ALWAYS_INLINE To convertLanes(From v)
{
#if KINOVA_VECTOR_LANES
    return __builtin_convertvector(v, To);
#else
    To out;
    for (int i = 0; i < static_cast<int>(sizeof(From) / sizeof(v[0])); ++i) out[i] = static_cast<LaneOf<To>>(v[i]);
    return out;
#endif
}

// The lanes I... of the concatenation of a and b (a's lanes first), as __builtin_shufflevector gives them.
template <int... I, typename V>
KINOVA_ALWAYS_INLINE typename LaneType<LaneOf<V>, static_cast<int>(sizeof...(I))>::type shuffleLanes(V a, V b)
{
#if KINOVA_VECTOR_LANES && (defined(__clang__) || __GNUC__ >= 12)
    return __builtin_shufflevector(a, b, I...);
#else
    using R = typename LaneType<LaneOf<V>, static_cast<int>(sizeof...(I))>::type;
    // GCC before 12 has no __builtin_shufflevector: the lanes one by one, which it folds into the same
    // few instructions for the small fixed patterns used here.
    constexpr int n = static_cast<int>(sizeof(V) / sizeof(LaneOf<V>));
    constexpr int index[] = {I...};
    R r;
    for (int k = 0; k < static_cast<int>(sizeof...(I)); ++k) r[k] = index[k] < n ? a[index[k]] : b[index[k] - n];
    return r;
#endif
}

inline Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Integer lanes shifted left by n, the bits shifted out of the top dropped.
template <typename I>
KINOVA_ALWAYS_INLINE I shiftedLeft(I v, int n)
{
    using U = typename LaneType<uint32_t, static_cast<int>(sizeof(I) / sizeof(uint32_t))>::type;
    return sameBits<I>(sameBits<U>(v) << n);
}

// a * b + c: fused on the eight- and sixteen-lane forms of code built for wide registers (processors with
// fused multiply-adds), two roundings otherwise. The two forms differ in the last bits.
KINOVA_ALWAYS_INLINE Float4 mulAdd(Float4 a, Float4 b, Float4 c) { return a * b + c; }
#if KINOVA_WIDE_REGISTERS
// Built for fused multiply-adds, so only inlined into code built for them. Its lanes go through
// references: no call passes a wide register between code built for different registers (clang refuses
// such calls).
__attribute__((target("avx2,fma"))) inline void fusedMulAdd(Float8& out, const Float8& a, const Float8& b,
                                                            const Float8& c)
{
    out = (Float8)_mm256_fmadd_ps((__m256)a, (__m256)b, (__m256)c);
}
KINOVA_ALWAYS_INLINE Float8 mulAdd(Float8 a, Float8 b, Float8 c)
{
    Float8 out;
    fusedMulAdd(out, a, b, c);
    return out;
}
// Sixteen lanes, for code built for 512-bit registers: the fused steps of the eight-lane form per lane.
__attribute__((target("avx512f"))) inline void fusedMulAdd(Float16& out, const Float16& a, const Float16& b,
                                                           const Float16& c)
{
    out = (Float16)_mm512_fmadd_ps((__m512)a, (__m512)b, (__m512)c);
}
KINOVA_ALWAYS_INLINE Float16 mulAdd(Float16 a, Float16 b, Float16 c)
{
    Float16 out;
    fusedMulAdd(out, a, b, c);
    return out;
}
#else
KINOVA_ALWAYS_INLINE Float8 mulAdd(Float8 a, Float8 b, Float8 c) { return a * b + c; }
#endif
template <typename F>
KINOVA_ALWAYS_INLINE F mulAdd(F a, float b, float c)
{
    return mulAdd(a, F{} + b, F{} + c);
}

}  // namespace kinova::fx::detail

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
