#pragma once
// The per-pixel compositing rules shared by pictures, combiners and the image kit.

#include <array>
#include <cstdint>

namespace ZQ::APX::DETAIL {

// floor(n / d) for d in 1..255 and n below 2^20, as a multiplication.
struct Reciprocals {
    std::array<uint64_t, 256> m{};
    constexpr Reciprocals()
    {
        for (uint64_t d = 1; d < 256; ++d)
            m[d] = ((uint64_t(1) << 40) + d - 1) / d;
    }
};
inline constexpr Reciprocals kReciprocals{};

inline uint32_t divideBy(uint32_t n, uint32_t d)
{
    return uint32_t((n * kReciprocals.m[d]) >> 40);
}

// Straight-alpha "over" with rounding: the colour s composited onto the pixel d.
inline uint32_t blendOver(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24;
    if (sa == 255)
        return s;
    const uint32_t da = d >> 24;
    if (sa == 0)
        return da ? d : 0;
    if (da == 0)
        return s; // the general rule gives the colour itself
    const uint32_t f = (255 - sa) * da;
    const uint32_t oa = sa + (f + 127) / 255;
    const uint32_t half = oa / 2;
    uint32_t out = oa << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        uint32_t c = divideBy(sc * sa + (f * dc + 127) / 255 + half, oa);
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

// The legacy rule of single pixels and runs: weights out of 256, alpha byte cleared.
inline uint32_t blendLegacy256(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        out |= (((sc * sa + dc * (256 - sa)) >> 8) & 0xFF) << shift;
    }
    return out;
}

// The legacy rule of copies: weights out of 255, the source's alpha byte kept.
inline uint32_t blendLegacyCopy(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24;
    if (sa == 255)
        return s;
    if (sa == 0)
        return d;
    uint32_t out = sa << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        out |= (((sc * sa + dc * (255 - sa)) >> 8) & 0xFF) << shift;
    }
    return out;
}

// Mixes the colour channels of k into d with weight w (0..255); d's alpha byte is kept.
inline uint32_t mixChannels(uint32_t k, uint32_t d, uint32_t w)
{
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t kc = (k >> shift) & 0xFF;
        const uint32_t dc = (d >> shift) & 0xFF;
        const uint32_t c = dc * (255 - w) + kc * w;
        out |= (((c + (c >> 8) + 1) >> 8) & 0xFF) << shift;
    }
    return out;
}

inline uint32_t productWeight(uint32_t a, uint32_t b)
{
    const uint32_t w = a * b;
    return (w + (w >> 8) + 1) >> 8;
}

// The same two rules on four pixels at once (the compiler's vector type).
typedef uint32_t Pixels4 __attribute__((vector_size(16)));

inline Pixels4 productWeight4(Pixels4 a, Pixels4 b)
{
    const Pixels4 w = a * b;
    return (w + (w >> 8) + 1) >> 8;
}

inline Pixels4 mixChannels4(Pixels4 k, Pixels4 d, Pixels4 w)
{
    Pixels4 out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const Pixels4 c = ((d >> shift) & 0xFF) * (255 - w) + ((k >> shift) & 0xFF) * w;
        out |= (((c + (c >> 8) + 1) >> 8) & 0xFF) << shift;
    }
    return out;
}

} // namespace ZQ::APX::DETAIL
