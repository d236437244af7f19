/*
 * Decodes true-colour TGA images, plain or run-length packed, with 16, 24 or 32 bits per pixel.
 * The header is read and checked first, then the ID field and colour map are skipped, and the
 * remaining stream length is compared with the least the image could need before pixel memory is
 * requested. Both readers turn file pixels into 0xAARRGGBB through one decoder, which also reports
 * zero 16-bit pixels for alpha detection. Rows are flipped at the end if the file stores them
 * bottom first.
 */
#include "zq/apx/Picture.h"

#include "StreamAccess.h"

#include <cstring>
#include <vector>

namespace ZQ::APX {

namespace {

constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeRunLength = 10;
constexpr uint8_t kDescriptorTopFirst = 0x20;

struct TGAHeader {
    uint8_t idLength, colourMapType, imageType;
    uint16_t colourMapFirst, colourMapLength;
    uint8_t colourMapEntrySize;
    uint16_t xOrigin, yOrigin, width, height;
    uint8_t depth, descriptor;
};

// Reads the 18 header bytes field by field, since the struct has padding that the file lacks.
// Failed reads are not noticed here; the caller checks the storage once before using any field.
TGAHeader readHeader(FND::Stream& s)
{
    TGAHeader h{};
    h.idLength = s.readU8();
    h.colourMapType = s.readU8();
    h.imageType = s.readU8();
    h.colourMapFirst = s.readU16();
    h.colourMapLength = s.readU16();
    h.colourMapEntrySize = s.readU8();
    h.xOrigin = s.readU16();
    h.yOrigin = s.readU16();
    h.width = s.readU16();
    h.height = s.readU16();
    h.depth = s.readU8();
    h.descriptor = s.readU8();
    return h;
}

// Decodes one file pixel of 2, 3 or 4 bytes into 0xAARRGGBB.
class PixelDecoder {
public:
    PixelDecoder(int bytes, bool littleEndian) : m_bytes(bytes), m_little(littleEndian) {}

    uint32_t decode(const uint8_t* p, bool& transparentSeen) const
    {
        switch (m_bytes) {
        case 4: {
            // The bytes are B, G, R, A in the file, so a little-endian load already gives
            // 0xAARRGGBB.
            uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            return m_little ? v : __builtin_bswap32(v);
        }
        case 3:
            return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        default: {
            const uint32_t t =
                m_little ? (uint32_t(p[0]) | uint32_t(p[1]) << 8) : (uint32_t(p[1]) | uint32_t(p[0]) << 8);
            // Only an all-zero value counts as transparent: 0x8000 is opaque black. Otherwise each
            // 5-bit channel is shifted up by 3, so 0x7C00 gives 0xFFF80000.
            if (t == 0) {
                transparentSeen = true;
                return 0;
            }
            return 0xFF000000u | (((t >> 10) & 31) << 3) << 16 | (((t >> 5) & 31) << 3) << 8 |
                   ((t & 31) << 3);
        }
        }
    }

private:
    int m_bytes;
    bool m_little;
};

bool readUncompressed(FND::Stream& s, uint32_t* pixels, size_t count, const PixelDecoder& decoder, int bytes,
                      bool& transparentSeen)
{
    // Read into the upper part of the buffer and expand from the front: no second buffer.
    const size_t total = count * size_t(bytes);
    // Four 3-byte pixels are read to offset 4 of the 16 bytes. Pixel 0 is written to 0..3 and read
    // from 4..6, pixel 3 is written to 12..15 and read from 13..15, so going upwards a write never
    // reaches a source pixel not yet decoded.
    uint8_t* raw = reinterpret_cast<uint8_t*>(pixels) + (count * 4 - total);
    if (s.readRaw(raw, total) != total)
        return false;
    for (size_t i = 0; i < count; ++i)
        pixels[i] = decoder.decode(raw + i * size_t(bytes), transparentSeen);
    return true;
}

// Each packet starts with a byte whose low seven bits hold the pixel count minus one. 0x83 repeats
// one pixel 4 times; 0x02 is followed by 3 separate pixels.
bool readRunLength(FND::Stream& s, uint32_t* pixels, size_t count, const PixelDecoder& decoder, int bytes,
                   bool& transparentSeen)
{
    // Room for the longest packet, 128 pixels of 4 bytes.
    uint8_t raw[128 * 4];
    size_t filled = 0;
    while (filled < count) {
        uint8_t header = 0;
        if (s.readRaw(&header, 1) != 1)
            return false;
        const size_t packet = size_t(header & 0x7F) + 1;
        const size_t n = std::min(packet, count - filled); // a packet never passes the last pixel
        if (header & 0x80) {
            if (s.readRaw(raw, size_t(bytes)) != size_t(bytes))
                return false;
            const uint32_t v = decoder.decode(raw, transparentSeen);
            std::fill(pixels + filled, pixels + filled + n, v);
        } else {
            // The whole packet is read even if only n pixels are still wanted.
            const size_t length = packet * size_t(bytes);
            if (s.readRaw(raw, length) != length)
                return false;
            for (size_t i = 0; i < n; ++i)
                pixels[filled + i] = decoder.decode(raw + i * size_t(bytes), transparentSeen);
        }
        filled += n;
    }
    return true;
}

} // namespace

bool Picture::readTGA(FND::Stream& stream, eOrientation, bool detectAlpha)
{
    const TGAHeader h = readHeader(stream);
    if (DETAIL::storageFailed(stream))
        return false;
    if (h.imageType != kTypeTrueColour && h.imageType != kTypeRunLength)
        return false;
    if (h.depth != 16 && h.depth != 24 && h.depth != 32)
        return false;
    if (!isAcceptableImageSize(h.width, h.height))
        return false;

    // The image ID field and a colour map stand between the header and the pixels.
    size_t skip = h.idLength;
    // Entry sizes are rounded up to whole bytes, so 256 entries of 15 bits take 512 bytes.
    if (h.colourMapType == 1)
        skip += size_t(h.colourMapLength) * ((size_t(h.colourMapEntrySize) + 7) / 8);
    if (skip > 0 && !DETAIL::seekStream(stream, int64_t(skip), 1))
        return false;

    const int bytes = h.depth / 8;
    const size_t count = size_t(h.width) * h.height;
    // A packet covers at most 128 pixels and takes at least 1 + bytes, so 1000 packed pixels of 24
    // bits need 8 * 4 = 32 bytes or more.
    const size_t minimum =
        h.imageType == kTypeTrueColour ? count * size_t(bytes) : (count + 127) / 128 * size_t(1 + bytes);
    const int64_t remaining = DETAIL::remainingBytes(stream);
    // Stops a tiny file with a large claimed size before setSize(). A negative count skips the
    // test.
    if (remaining >= 0 && uint64_t(remaining) < minimum)
        return false;

    if (!setSize(h.width, h.height, true))
        return false;
    if (detectAlpha)
        setAlphaChannel(false);

    const PixelDecoder decoder(bytes, DETAIL::isLittleEndian(stream));
    bool transparentSeen = false;
    const bool ok = h.imageType == kTypeTrueColour
                        ? readUncompressed(stream, m_data.get(), count, decoder, bytes, transparentSeen)
                        : readRunLength(stream, m_data.get(), count, decoder, bytes, transparentSeen);
    if (!ok)
        return false;

    // 32-bit images are judged by their stored alpha, 16-bit ones by zero pixels; 24-bit ones keep
    // the flag off.
    if (detectAlpha) {
        if (h.depth == 32 && anyAlphaBelowOpaque())
            setAlphaChannel(true);
        if (h.depth == 16 && transparentSeen)
            setAlphaChannel(true);
    }
    // Without this bit the file's first row is the bottom one.
    if ((h.descriptor & kDescriptorTopFirst) == 0)
        flipRows();
    return true;
}

} // namespace ZQ::APX
