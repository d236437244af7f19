#pragma once
// The block kernel of "over" compositing, included by the plain and the AVX2 translation
// units. Everything here is local to the unit that includes it, so the two builds of it never
// meet at link time.

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ZQ::APX::DETAIL::ImageKit {
namespace {

// The compiler's vector types, so the same code is built for plain x86-64 (four pixels at once)
// and for AVX2 (eight, chosen at run time). H views each 32-bit lane as two 16-bit fields.
template <int N> struct Lanes {
    typedef uint32_t U __attribute__((vector_size(4 * N)));
    typedef int32_t I __attribute__((vector_size(4 * N)));
    typedef float F __attribute__((vector_size(4 * N)));
    typedef uint16_t H __attribute__((vector_size(4 * N)));
    typedef uint8_t B __attribute__((vector_size(4 * N)));
};

#define ZQ_ALWAYS_INLINE inline __attribute__((always_inline))

template <int N> ZQ_ALWAYS_INLINE typename Lanes<N>::F toFloat(typename Lanes<N>::U v)
{
    return __builtin_convertvector(__builtin_convertvector(v, typename Lanes<N>::I), typename Lanes<N>::F);
}

// Each pixel's alpha in both 16-bit fields of its lane (one byte shuffle).
template <int N> ZQ_ALWAYS_INLINE typename Lanes<N>::H alphaTwice(typename Lanes<N>::U v)
{
    using B = typename Lanes<N>::B;
    const B bytes = reinterpret_cast<B>(v);
    const B zero = bytes & 0;
    constexpr int Z = 4 * N; // a byte of `zero`
    if constexpr (N == 8)
        return reinterpret_cast<typename Lanes<N>::H>(
            __builtin_shufflevector(bytes, zero, 3, Z, 3, Z, 7, Z, 7, Z, 11, Z, 11, Z, 15, Z, 15, Z, 19, Z,
                                    19, Z, 23, Z, 23, Z, 27, Z, 27, Z, 31, Z, 31, Z));
    else
        return reinterpret_cast<typename Lanes<N>::H>(
            __builtin_shufflevector(bytes, zero, 3, Z, 3, Z, 7, Z, 7, Z, 11, Z, 11, Z, 15, Z, 15, Z));
}

// floor((x + 127) / 255) for x <= 65025, in 16-bit fields.
template <typename H> ZQ_ALWAYS_INLINE H rounded255(H x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// N pixels with exactly the results of blendOver. The numerator of each channel,
// n = s sa + floor((f d + 127) / 255) + floor(oa / 2), is at most 255 oa + 127 + oa / 2
// (at most 65152), so it is worked out in 16-bit fields: red and blue share a 32-bit lane,
// green and alpha another, f = (255 - sa) da is kept in both halves of a lane, and f d / 255
// is split as f = 255 fq + fr so that no product passes 2^16. Only the quotient n / oa goes
// through single precision: (n + 0.5) / oa lies at least 0.5 / 255 away from an integer, far
// more than the float product can be off, so truncating it gives the exact quotient.
template <int N>
ZQ_ALWAYS_INLINE typename Lanes<N>::U blendOverN(typename Lanes<N>::U s, typename Lanes<N>::U d)
{
    using U = typename Lanes<N>::U;
    using I = typename Lanes<N>::I;
    using F = typename Lanes<N>::F;
    using H = typename Lanes<N>::H;
    const H sa2 = alphaTwice<N>(s);
    const H f = (H{} + 255 - sa2) * alphaTwice<N>(d);
    const H oa2 = sa2 + rounded255(f);
    const H fq = (f + 1 + ((f + 1) >> 8)) >> 8; // floor(f / 255)
    const H fr = f - fq * 255;
    const H half = oa2 >> 1;
    const H limit = (oa2 << 8) - 1; // n limited to 256 oa - 1 limits the quotient to 255
    const auto numerator = [&](U sc, U dc) {
        const H dc2 = reinterpret_cast<H>(dc);
        const H n = reinterpret_cast<H>(sc) * sa2 + fq * dc2 + rounded255(fr * dc2) + half;
        return reinterpret_cast<U>(n < limit ? n : limit);
    };
    const U redBlue = numerator(s & 0x00FF00FF, d & 0x00FF00FF);
    const U green = numerator((s >> 8) & 0x00FF00FF, (d >> 8) & 0x00FF00FF) & 0xFFFF;
    const U oa = reinterpret_cast<U>(oa2) & 0xFFFF; // 0 only for 0 over 0, where every n is 0 too
    const F inverse = 1.0f / toFloat<N>(oa > 1 ? oa : oa * 0 + 1);
    const F halfInverse = inverse * 0.5f;
    const auto quotient = [&](U n) {
        const F c = toFloat<N>(n) * inverse + halfInverse;
        return __builtin_convertvector(__builtin_convertvector(c, I), U);
    };
    return oa << 24 | quotient(redBlue >> 16) << 16 | quotient(green) << 8 | quotient(redBlue & 0xFFFF);
}

// Onto an opaque pixel the rule reduces to c = floor((s sa + d (255 - sa) + 127) / 255) with
// alpha 255: with x = s sa + d (255 - sa) + 128 <= 65153, (x + (x >> 8)) >> 8 is that quotient.
// Red and blue, and green and alpha, share a 32-bit lane as two 16-bit fields, none of which
// passes 2^16 on the way, so everything is done in 16-bit lanes.
template <int N>
ZQ_ALWAYS_INLINE typename Lanes<N>::U blendOverOpaqueN(typename Lanes<N>::U s, typename Lanes<N>::U d)
{
    using U = typename Lanes<N>::U;
    using H = typename Lanes<N>::H;
    const H weight = alphaTwice<N>(s);
    const H rest = H{} + 255 - weight;
    const auto mix = [&](U sc, U dc) {
        H x = reinterpret_cast<H>(sc) * weight + reinterpret_cast<H>(dc) * rest + 128;
        x = (x + (x >> 8)) >> 8;
        return reinterpret_cast<U>(x);
    };
    const U redBlue = mix(s & 0x00FF00FF, d & 0x00FF00FF);
    const U greenAlpha = mix((s >> 8) & 0x00FF00FF, (d >> 8) & 0x00FF00FF);
    return redBlue | greenAlpha << 8 | 0xFF000000u;
}

// Whether every one of the N pixels has the alpha byte `alpha`.
template <int N> ZQ_ALWAYS_INLINE bool allAlphasAre(typename Lanes<N>::U v, char alpha)
{
#if defined(__AVX2__)
    if constexpr (N == 8) {
        __m256i x;
        std::memcpy(&x, &v, sizeof x);
        const uint32_t equal = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(alpha))));
        return (equal & 0x88888888u) == 0x88888888u;
    }
#endif
#if defined(__SSE2__)
    if constexpr (N == 4) {
        __m128i x;
        std::memcpy(&x, &v, sizeof x);
        const uint32_t equal = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(alpha))));
        return (equal & 0x8888u) == 0x8888u;
    }
#endif
    for (int i = 0; i < N; ++i)
        if ((v[i] >> 24) != uint8_t(alpha))
            return false;
    return true;
}

// Opaque and fully transparent sources, and opaque destinations, the common cases in skin
// pictures, take short cuts.
template <int N> ZQ_ALWAYS_INLINE void overN(const uint32_t* src, uint32_t* dst)
{
    using U = typename Lanes<N>::U;
    U s, d;
    std::memcpy(&s, src, sizeof s);
    if (allAlphasAre<N>(s, char(0xFF))) {
        std::memcpy(dst, &s, sizeof s);
        return;
    }
    std::memcpy(&d, dst, sizeof d);
    U out;
    if (allAlphasAre<N>(s, 0)) // over alpha 0 all-zero bytes, over anything else no change
        out = (d >> 24) == 0 ? U{} : d;
    else if (allAlphasAre<N>(d, char(0xFF)))
        out = blendOverOpaqueN<N>(s, d);
    else
        out = blendOverN<N>(s, d);
    std::memcpy(dst, &out, sizeof out);
}

// Composites the pixels of a row that fill blocks of N, then of four; returns how many that
// was (the caller does the last few one by one).
template <int N> ZQ_ALWAYS_INLINE int overRowBlocks(const uint32_t* s, uint32_t* d, int w)
{
    int i = 0;
    for (; i + N <= w; i += N)
        overN<N>(s + i, d + i);
    for (; i + 4 <= w; i += 4)
        overN<4>(s + i, d + i);
    return i;
}

} // namespace

// The AVX2 build of overRowBlocks<8>; call only where the processor has AVX2 and FMA.
int overRowBlocksAVX2(const uint32_t* s, uint32_t* d, int w);

} // namespace ZQ::APX::DETAIL::ImageKit
