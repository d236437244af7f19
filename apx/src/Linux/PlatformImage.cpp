// Cairo's 32-bit formats store each pixel as one native-endian 0xAARRGGBB word, the layout of
// our pictures, so opaque frames are used in place and only straight alpha needs converting.

#include "Linux/PlatformImage.h"

#include "zq/apx/Picture.h"

#include <cstring>

namespace ZQ::APX::DETAIL {

namespace {

// Scales each colour channel by alpha, rounding to nearest, so no channel exceeds alpha, as
// cairo's ARGB32 requires. For 0x80FF4000, alpha 128 turns 255 into 128 and 64 into 32, giving
// 0x80802000; alpha 0 gives 0.
uint32_t premultiplied(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 0xFF)
        return pixel;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((pixel >> 16) & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
           channel(pixel & 0xFF);
}

enum class eAlpha { eIgnored, eStraight, ePremultiplied };

cairo_surface_t* copyPicture(const Picture& picture, eAlpha alpha)
{
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    cairo_surface_t* surface = cairo_image_surface_create(
        alpha == eAlpha::eIgnored ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the surface's status, never as null, so callers get the
    // surface back either way, here with no pixels copied.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0)
        return surface;
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    // Cairo's stride is in bytes and may include padding, while the picture's rows are packed,
    // hence the copy row by row.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + size_t(y) * stride);
        const uint32_t* source = picture.getPixels() + size_t(y) * width;
        // With eIgnored the alpha bytes are copied too, but RGB24 never reads them.
        if (alpha != eAlpha::eStraight) {
            std::memcpy(row, source, size_t(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x)
            row[x] = premultiplied(source[x]);
    }
    // Pairs with the flush above: cairo must be told that its pixels were written directly.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

cairo_surface_t* createSurfaceFromPicture(const Picture& picture, bool premultiplied)
{
    if (!picture.hasAlphaChannel())
        return copyPicture(picture, eAlpha::eIgnored);
    return copyPicture(picture, premultiplied ? eAlpha::ePremultiplied : eAlpha::eStraight);
}

cairo_surface_t* createBlendedSurface(const Picture& picture)
{
    return copyPicture(picture, eAlpha::eStraight);
}

cairo_surface_t* wrapOpaquePicture(const Picture& picture)
{
    // Rows of exactly width * 4 bytes are what cairo asks of a 32-bit surface.
    auto* pixels = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(picture.getPixels()));
    // Destroying this surface leaves the pixels to the picture; drawing onto it would write into
    // the const picture.
    return cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, picture.getWidth(),
                                               picture.getHeight(), picture.getWidth() * 4);
}

} // namespace ZQ::APX::DETAIL
