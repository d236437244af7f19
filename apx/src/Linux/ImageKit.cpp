#include "Linux/ImageKit.h"

#include "PixelBlend.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <vector>

namespace ZQ::APX::DETAIL::ImageKit {

namespace {

#if defined(__SSE2__)

// Four pixels at once, with exactly the results of blendOver. Every quotient is of the form
// floor(m / d) with m an integer below 2^16 and d in 1..255: then (m + 0.5) / d lies at least
// 0.5 / 255 away from an integer, far more than single precision can be off, so truncating
// the float product gives the exact quotient. The one product that passes 2^16, f * d / 255,
// is split as f = 255 fq + fr first.
inline __m128 channel(__m128i px, int shift)
{
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, shift), _mm_set1_epi32(0xFF)));
}

inline __m128 truncated(__m128 v)
{
    return _mm_cvtepi32_ps(_mm_cvttps_epi32(v));
}

__m128i blendOver4(__m128i s, __m128i d)
{
    const __m128 c255 = _mm_set1_ps(255.0f), inv255 = _mm_set1_ps(1.0f / 255.0f);
    const __m128 sa = _mm_cvtepi32_ps(_mm_srli_epi32(s, 24));
    const __m128 da = _mm_cvtepi32_ps(_mm_srli_epi32(d, 24));
    const __m128 f = _mm_mul_ps(_mm_sub_ps(c255, sa), da);                      // below 2^16
    const __m128 fq = truncated(_mm_mul_ps(_mm_add_ps(f, _mm_set1_ps(0.5f)), inv255));
    const __m128 fr = _mm_sub_ps(f, _mm_mul_ps(fq, c255));
    const __m128 oa = _mm_add_ps(sa, truncated(_mm_mul_ps(_mm_add_ps(f, _mm_set1_ps(127.5f)), inv255)));
    const __m128i oaInt = _mm_cvttps_epi32(oa);
    // floor(oa / 2) plus the 0.5 of the final quotient.
    const __m128 halfPlus = _mm_add_ps(_mm_cvtepi32_ps(_mm_srli_epi32(oaInt, 1)), _mm_set1_ps(0.5f));
    const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), _mm_max_ps(oa, _mm_set1_ps(1.0f)));
    __m128i out = _mm_slli_epi32(oaInt, 24);
#define ZQ_BLEND_CHANNEL(shift)                                                                                 \
    {                                                                                                           \
        const __m128 dc = channel(d, shift);                                                                    \
        const __m128 t = _mm_add_ps(_mm_mul_ps(fq, dc),                                                         \
                                    truncated(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(fr, dc), _mm_set1_ps(127.5f)), \
                                                         inv255)));                                             \
        const __m128 n = _mm_add_ps(_mm_add_ps(_mm_mul_ps(channel(s, shift), sa), t), halfPlus);               \
        const __m128 c = _mm_min_ps(_mm_mul_ps(n, inverse), _mm_set1_ps(255.5f));                               \
        out = _mm_or_si128(out, _mm_slli_epi32(_mm_cvttps_epi32(c), shift));                                    \
    }
    ZQ_BLEND_CHANNEL(0)
    ZQ_BLEND_CHANNEL(8)
    ZQ_BLEND_CHANNEL(16)
#undef ZQ_BLEND_CHANNEL
    // A result alpha of 0 makes the whole pixel 0.
    return _mm_andnot_si128(_mm_cmpeq_epi32(oaInt, _mm_setzero_si128()), out);
}

// Opaque and fully transparent sources, the common case in skin pictures, skip the arithmetic.
inline void over4(const uint32_t* src, uint32_t* dst)
{
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i alpha = _mm_srli_epi32(s, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) {
        // Alpha 0 over alpha 0 gives all-zero bytes; over anything else it changes nothing.
        const __m128i clearDst = _mm_cmpeq_epi32(_mm_srli_epi32(d, 24), _mm_setzero_si128());
        if (_mm_movemask_epi8(clearDst) != 0)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_andnot_si128(clearDst, d));
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), blendOver4(s, d));
}

void overRow(const uint32_t* s, uint32_t* d, int w)
{
    int i = 0;
    for (; i + 4 <= w; i += 4)
        over4(s + i, d + i);
    if (i < w) {
        uint32_t src[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}, dst[4] = {};
        std::memcpy(src, s + i, size_t(w - i) * 4);
        std::memcpy(dst, d + i, size_t(w - i) * 4);
        over4(src, dst);
        std::memcpy(d + i, dst, size_t(w - i) * 4);
    }
}

#else

void overRow(const uint32_t* s, uint32_t* d, int w)
{
    for (int i = 0; i < w; ++i)
        d[i] = blendOver(s[i], d[i]);
}

#endif

std::vector<int> nearestIndices(int sourceSize, int destSize)
{
    std::vector<int> index(static_cast<size_t>(destSize));
    for (int d = 0; d < destSize; ++d) {
        const int64_t s = (int64_t(2 * d + 1) * sourceSize) / (2 * int64_t(destSize));
        index[size_t(d)] = int(std::min<int64_t>(s, sourceSize - 1));
    }
    return index;
}

struct Tap {
    int i0, i1;
    uint32_t w1; // weight of i1 out of 256
};

std::vector<Tap> bilinearTaps(int sourceSize, int destSize)
{
    std::vector<Tap> taps(static_cast<size_t>(destSize));
    const double ratio = double(sourceSize) / destSize;
    for (int d = 0; d < destSize; ++d) {
        double pos = (d + 0.5) * ratio - 0.5;
        pos = std::clamp(pos, 0.0, double(sourceSize - 1));
        const int i0 = int(pos);
        const int i1 = std::min(i0 + 1, sourceSize - 1);
        taps[size_t(d)] = {i0, i1, uint32_t((pos - i0) * 256.0 + 0.5)};
    }
    return taps;
}

uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        out |= (((ca * (256 - w) + cb * w + 128) >> 8) & 0xFF) << shift;
    }
    return out;
}

} // namespace

void alphaCompOver(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h)
{
    for (int y = 0; y < h; ++y)
        overRow(src + size_t(y) * srcStride, dst + size_t(y) * dstStride, w);
}

void alphaCompOverColour(uint32_t colour, uint32_t* dst, int count, int step)
{
    for (int i = 0; i < count; ++i, dst += step)
        *dst = blendOver(colour, *dst);
}

void resizeNearest(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
{
    const std::vector<int> xs = nearestIndices(sw, dw);
    const std::vector<int> ys = nearestIndices(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const uint32_t* row = src + size_t(ys[size_t(y)]) * sw;
        uint32_t* out = dst + size_t(y) * dw;
        for (int x = 0; x < dw; ++x)
            out[x] = row[xs[size_t(x)]];
    }
}

void scaleBilinear(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh)
{
    const std::vector<Tap> xs = bilinearTaps(sw, dw);
    const std::vector<Tap> ys = bilinearTaps(sh, dh);
    for (int y = 0; y < dh; ++y) {
        const Tap& ty = ys[size_t(y)];
        const uint32_t* r0 = src + size_t(ty.i0) * sw;
        const uint32_t* r1 = src + size_t(ty.i1) * sw;
        uint32_t* out = dst + size_t(y) * dw;
        for (int x = 0; x < dw; ++x) {
            const Tap& tx = xs[size_t(x)];
            const uint32_t top = lerpPixel(r0[tx.i0], r0[tx.i1], tx.w1);
            const uint32_t bottom = lerpPixel(r1[tx.i0], r1[tx.i1], tx.w1);
            out[x] = lerpPixel(top, bottom, ty.w1);
        }
    }
}

} // namespace ZQ::APX::DETAIL::ImageKit
