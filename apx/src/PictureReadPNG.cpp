#include "zq/apx/Picture.h"

#include "StreamAccess.h"

#include <png.h>

#include <vector>

namespace ZQ::APX {

namespace {

void PNGErrorHelper(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PNGWarningHelper(png_structp, png_const_charp) {}

void PNGReadHelper(png_structp png, png_bytep data, size_t length)
{
    auto* stream = static_cast<FND::Stream*>(png_get_io_ptr(png));
    // A short read must stop the decoder: otherwise it decodes whatever the buffer held.
    if (stream->readRaw(data, length) != length)
        png_error(png, "unexpected end of stream");
}

struct PNGHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

// The steps that may jump back out of libpng each have their own jump point and hold no C++
// object with a destructor, so the long jump skips nothing that needs cleaning up.
bool readHeaderAndSetTransforms(png_structp png, png_infop info, PNGHeader* header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType, nullptr,
                 nullptr, nullptr);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (header->bitDepth == 16)
        png_set_strip_16(png);
    switch (header->colourType) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        break;
    default:
        return false;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(header->width) * 4;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

class PNGReader {
public:
    explicit PNGReader(FND::Stream& stream)
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGErrorHelper, PNGWarningHelper);
        if (m_png)
            m_info = png_create_info_struct(m_png);
        if (m_info) {
            png_set_read_fn(m_png, &stream, PNGReadHelper);
            png_set_user_limits(m_png, Picture::kMaxImageSide, Picture::kMaxImageSide);
            // Only the pixels' own chunks (IHDR, PLTE, tRNS, IDAT, IEND) are read; every other one
            // is passed over unread. libpng allocates a chunk's claimed length before reading it,
            // and not every handler holds to png_set_chunk_malloc_max (sPLT does not): a few bytes
            // claiming a 1.8 GB chunk took that much memory.
            png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
            // Nearly every mutated chunk fails its CRC; reading on lets the fuzzer reach the decoder.
            png_set_crc_action(m_png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
        }
    }
    ~PNGReader() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    PNGReader(const PNGReader&) = delete;
    PNGReader& operator=(const PNGReader&) = delete;

    bool ok() const { return m_info != nullptr; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

bool Picture::readPNG(FND::Stream& stream, eOrientation, bool detectAlpha)
{
    PNGReader reader(stream);
    if (!reader.ok())
        return false;
    PNGHeader header;
    if (!readHeaderAndSetTransforms(reader.png(), reader.info(), &header))
        return false;
    if (!isAcceptableImageSize(header.width, header.height) ||
        !setSize(int(header.width), int(header.height), true))
        return false;
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 i = 0; i < header.height; ++i)
        rows[i] = reinterpret_cast<png_bytep>(m_data.get() + size_t(i) * header.width);
    if (!readRows(reader.png(), reader.info(), rows.data()))
        return false;

    const bool mayHaveAlpha = header.colourType == PNG_COLOR_TYPE_PALETTE ||
                              header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                              header.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    setAlphaChannel(detectAlpha && mayHaveAlpha && anyAlphaBelowOpaque());
    return true;
}

} // namespace ZQ::APX
