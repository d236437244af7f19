/*
 * Decodes a JPEG stream into 32-bit pixels with libjpeg, using Little CMS for colour. The decoder
 * object is driven in a fixed order: header, start, one call per row, finish. The header decides
 * the output space, the channel count and whether an embedded profile is looked for. Each row then
 * passes through the colour transform, or through a plain formula when a CMYK file has no profile.
 * A libjpeg error arrives as a long jump and, like a stream that runs dry, ends in a false return.
 */
#include "zq/apx/Picture.h"

#include "StreamAccess.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace ZQ::APX {

namespace {

constexpr int kICCMarker = JPEG_APP0 + 2;
// Twelve signature bytes, then the chunk number and the chunk total, one byte each.
constexpr size_t kICCHeaderSize = 14;

template <size_t BufferSize> struct JPGSourceManager {
    // Must stay the first member: self() casts the jpeg_source_mgr pointer held by libjpeg back to
    // this struct.
    jpeg_source_mgr pub;
    FND::Stream* stream;
    JOCTET buffer[BufferSize];

    explicit JPGSourceManager(FND::Stream& s) : pub{}, stream(&s), buffer{}
    {
        pub.init_source = initSource;
        pub.fill_input_buffer = fillInputBuffer;
        pub.skip_input_data = skipInputData;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = jpg_term_source;
    }

    static JPGSourceManager* self(j_decompress_ptr cinfo)
    {
        return reinterpret_cast<JPGSourceManager*>(cinfo->src);
    }

    static void initSource(j_decompress_ptr cinfo)
    {
        JPGSourceManager* m = self(cinfo);
        m->pub.next_input_byte = m->buffer;
        // An empty buffer makes libjpeg call fillInputBuffer before it takes its first byte.
        m->pub.bytes_in_buffer = 0;
    }

    // No byte left: the decoder is told no data is available, and the read fails.
    static boolean fillInputBuffer(j_decompress_ptr cinfo)
    {
        JPGSourceManager* m = self(cinfo);
        const size_t n = m->stream->readRaw(m->buffer, BufferSize);
        m->pub.next_input_byte = m->buffer;
        m->pub.bytes_in_buffer = n;
        return n > 0 ? TRUE : FALSE;
    }

    // Uses up buffered bytes first and seeks over the rest. With n = 700 and 200 bytes buffered,
    // the buffer is emptied and the stream moves on by 500, so the next read refills from the
    // right place.
    static void skipInputData(j_decompress_ptr cinfo, long n)
    {
        if (n <= 0)
            return;
        JPGSourceManager* m = self(cinfo);
        const size_t inBuffer = std::min(size_t(n), m->pub.bytes_in_buffer);
        m->pub.next_input_byte += inBuffer;
        m->pub.bytes_in_buffer -= inBuffer;
        if (size_t(n) > inBuffer)
            DETAIL::seekStream(*m->stream, int64_t(size_t(n) - inBuffer), 1);
    }

    // Nothing is handed back to the stream, which is read in blocks of up to 512 bytes and so may
    // be left past the end of the image.
    static void jpg_term_source(j_decompress_ptr) {}
};

struct JPGErrorManager {
    // First member for the same reason as in the source manager: the handler casts cinfo->err back
    // to this struct.
    jpeg_error_mgr pub;
    jmp_buf jump;

    // libjpeg requires that error_exit does not return. The jump goes to the setjmp of the member
    // function now running, so each function that calls into libjpeg has to set its own before the
    // call.
    static void errorExitHandler(j_common_ptr cinfo)
    {
        longjmp(reinterpret_cast<JPGErrorManager*>(cinfo->err)->jump, 1);
    }
};

// libjpeg state for one decode. The calls that may jump out of libjpeg run in member
// functions of their own, each with its own jump point and no C++ object with a destructor.
class JPGDecoder {
public:
    explicit JPGDecoder(FND::Stream& stream) : m_source(stream)
    {
        // The error manager must be in place before jpeg_create_decompress, which can already
        // report errors through it.
        m_cinfo.err = jpeg_std_error(&m_error.pub);
        m_error.pub.error_exit = JPGErrorManager::errorExitHandler;
    }
    ~JPGDecoder()
    {
        if (m_created)
            jpeg_destroy_decompress(&m_cinfo);
    }
    // A copy would keep src and err pointers into the object it was copied from.
    JPGDecoder(const JPGDecoder&) = delete;
    JPGDecoder& operator=(const JPGDecoder&) = delete;

    bool readHeader()
    {
        if (setjmp(m_error.jump))
            return false;
        // This call zeroes the struct except for err and client_data, so the source and the marker
        // setting have to follow it.
        jpeg_create_decompress(&m_cinfo);
        m_created = true;
        m_cinfo.src = &m_source.pub;
        // Must precede jpeg_read_header, since libjpeg otherwise discards APP2 segments. The limit
        // 0xFFFF keeps them at full length.
        jpeg_save_markers(&m_cinfo, kICCMarker, 0xFFFF);
        return jpeg_read_header(&m_cinfo, TRUE) == JPEG_HEADER_OK;
    }

    bool startDecompress(J_COLOR_SPACE outputSpace)
    {
        if (setjmp(m_error.jump))
            return false;
        // Set between header and start: jpeg_read_header fills in a default output space, and
        // jpeg_start_decompress sets up the conversion from this field.
        m_cinfo.out_color_space = outputSpace;
        return jpeg_start_decompress(&m_cinfo) != FALSE;
    }

    bool readScanline(JSAMPLE* row)
    {
        if (setjmp(m_error.jump))
            return false;
        JSAMPROW rows[1] = {row};
        // Returns 0 rows when the source has no more data, which makes a truncated file fail here.
        return jpeg_read_scanlines(&m_cinfo, rows, 1) == 1;
    }

    bool finish()
    {
        if (setjmp(m_error.jump))
            return false;
        // Valid only after all rows have been read; libjpeg raises an error if some are left.
        return jpeg_finish_decompress(&m_cinfo) != FALSE;
    }

    jpeg_decompress_struct& info() { return m_cinfo; }

private:
    jpeg_decompress_struct m_cinfo{};
    JPGErrorManager m_error{};
    JPGSourceManager<512> m_source;
    // Set once jpeg_create_decompress has returned, so the destructor leaves a struct that was not
    // set up alone.
    bool m_created = false;
};

// The ICC profile carried in APP2 chunks, joined in chunk order; empty when there is none or
// the chunk list is malformed.
std::vector<uint8_t> extractICCProfile(const jpeg_decompress_struct& cinfo)
{
    static const char kSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
    const jpeg_saved_marker_ptr noMarker = nullptr;
    std::vector<jpeg_saved_marker_ptr> chunks;
    unsigned count = 0;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != kICCMarker || m->data_length < kICCHeaderSize ||
            std::memcmp(m->data, kSignature, sizeof kSignature) != 0)
            continue;
        const unsigned number = m->data[12];
        const unsigned total = m->data[13];
        if (count == 0) {
            count = total;
            // Chunk numbers start at 1, so slot 0 stays unused. Chunks 2 and 1 of a total of 2
            // fill slots 2 and 1 of three and are joined as 1, 2.
            chunks.assign(total + 1, noMarker);
        }
        // Rejects differing totals, numbers out of range and duplicates; this also keeps the index
        // within the vector.
        if (total != count || number == 0 || number > count || chunks[number])
            return {};
        chunks[number] = m;
    }
    std::vector<uint8_t> profile;
    for (unsigned i = 1; i <= count; ++i) {
        if (!chunks[i])
            return {};
        profile.insert(profile.end(), chunks[i]->data + kICCHeaderSize,
                       chunks[i]->data + chunks[i]->data_length);
    }
    return profile;
}

// Little CMS handles, released together.
struct ColourTransform {
    cmsHPROFILE input = nullptr;
    cmsHPROFILE output = nullptr;
    cmsHTRANSFORM transform = nullptr;
    // Early returns and the path without a profile leave some handles null, hence the separate
    // tests.
    ~ColourTransform()
    {
        if (transform)
            cmsDeleteTransform(transform);
        if (input)
            cmsCloseProfile(input);
        if (output)
            cmsCloseProfile(output);
    }
};

// Multiplies two values in 0..255 as fractions of 255, with rounding: 200 and 100 give 20127 / 255
// = 78. The largest result is 255, so it cannot spill into the neighbouring channel.
uint32_t clampedProduct(uint32_t a, uint32_t b)
{
    return (a * b + 127) / 255;
}

// CMYK without a profile: the usual naive conversion. Adobe files store the inks inverted.
void convertCMYKRow(const JSAMPLE* in, uint32_t* out, unsigned width, bool inverted)
{
    for (unsigned i = 0; i < width; ++i, in += 4) {
        uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // By now each value is the light left by an ink, so C, M and Y scaled by K give R, G and
        // B. Inks 0, 255, 255, 0 that are not inverted become 255, 0, 0, 255 and yield 0xFFFF0000,
        // pure red.
        out[i] = 0xFF000000u | clampedProduct(c, k) << 16 | clampedProduct(m, k) << 8 | clampedProduct(y, k);
    }
}

} // namespace

bool Picture::readJPG(FND::Stream& stream, eOrientation, bool detectAlpha)
{
    JPGDecoder decoder(stream);
    if (!decoder.readHeader())
        return false;
    jpeg_decompress_struct& cinfo = decoder.info();

    J_COLOR_SPACE outputSpace;
    cmsUInt32Number inputType;
    bool useICC = true;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        outputSpace = JCS_GRAYSCALE;
        inputType = COLORSPACE_SH(PT_GRAY);
        useICC = false;
        break;
    case JCS_RGB:
        outputSpace = JCS_RGB;
        inputType = COLORSPACE_SH(PT_RGB);
        break;
    case JCS_YCbCr:
        outputSpace = JCS_RGB;
        inputType = COLORSPACE_SH(PT_RGB);
        useICC = false;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // libjpeg converts YCCK to CMYK but not to RGB. The flavour bit tells Little CMS that the
        // inks are inverted.
        outputSpace = JCS_CMYK;
        inputType = COLORSPACE_SH(PT_CMYK) | (cinfo.saw_Adobe_marker ? FLAVOR_SH(1) : 0);
        break;
    default:
        return false;
    }
    const unsigned channels = outputSpace == JCS_GRAYSCALE ? 1 : outputSpace == JCS_RGB ? 3 : 4;
    const cmsUInt32Number inputFormat = inputType | CHANNELS_SH(channels) | BYTES_SH(1);

    const std::vector<uint8_t> profile = useICC ? extractICCProfile(cinfo) : std::vector<uint8_t>();
    ColourTransform colour;
    if (!profile.empty()) {
        colour.input = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
        // The profile must describe the space libjpeg will deliver; an RGB profile in a CMYK file
        // fails the read.
        if (!colour.input ||
            cmsGetColorSpace(colour.input) != _cmsICCcolorSpace(int(T_COLORSPACE(inputFormat))))
            return false;
        colour.output = cmsCreate_sRGBProfile();
        colour.transform =
            cmsCreateTransform(colour.input, inputFormat, colour.output, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
        if (!colour.transform)
            return false;
    } else if (outputSpace != JCS_CMYK) {
        // A null transform needs no profiles and only repacks the channels into the BGRA layout.
        colour.transform = cmsCreateTransform(nullptr, inputFormat, nullptr, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                              cmsFLAGS_NULLTRANSFORM);
        if (!colour.transform)
            return false;
    }
    // CMYK without a profile is converted here: a layout-only transform would pass C, M and Y
    // through as if they were R, G and B.

    if (!isAcceptableImageSize(cinfo.image_width, cinfo.image_height))
        return false;
    // Runs after the size check because libjpeg allocates its working buffers for the image here.
    // The output_ fields are read after it.
    if (!decoder.startDecompress(outputSpace))
        return false;
    const unsigned width = cinfo.output_width;
    const unsigned height = cinfo.output_height;
    if (unsigned(cinfo.output_components) != channels || !isAcceptableImageSize(width, height) ||
        !setSize(int(width), int(height), true))
        return false;
    // Little CMS leaves the extra alpha byte of its output untouched, so the alpha has to be
    // filled in beforehand.
    clear(0xFFFFFFFFu);
    std::vector<JSAMPLE> row(size_t(width) * channels);
    for (unsigned y = 0; y < height; ++y) {
        // A failure from here on returns false with the picture already resized and perhaps partly
        // filled.
        if (!decoder.readScanline(row.data()))
            return false;
        uint32_t* out = m_data.get() + size_t(y) * width;
        if (colour.transform)
            cmsDoTransform(colour.transform, row.data(), out, width);
        else
            convertCMYKRow(row.data(), out, width, cinfo.saw_Adobe_marker);
    }
    if (!decoder.finish())
        return false;
    // JPEG carries no alpha; without detection the flag keeps its earlier value.
    if (detectAlpha)
        setAlphaChannel(false);
    return true;
}

} // namespace ZQ::APX
