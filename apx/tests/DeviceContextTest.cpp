// The device context draws a picture into a cairo context: size by the backing scale, first row
// at the top, alpha ignored or blended.

#include "zq/apx/DeviceContext.h"
#include "Linux/PlatformImage.h"
#include "zq/apx/Picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace ZQ::APX;

namespace {

// A cairo target of 300 x 200 pixels filled with the background colour.
struct Target {
    // The background is 0xRRGGBB; a byte above that is ignored. Each channel is scaled to cairo's
    // 0..1, so 0x20 becomes 32 / 255 and is stored as 0x20 again.
    explicit Target(uint32_t background)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
        context = cairo_create(surface);
        cairo_set_source_rgb(context, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                             (background & 0xFF) / 255.0);
        cairo_paint(context);
    }
    // The struct owns one reference to the context and one to the surface, so it must not be
    // copied.
    ~Target()
    {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    // Flushing makes cairo finish pending drawing before the memory is read. The stride counts
    // bytes, so the row is found on the byte pointer and x is applied after the cast to 32-bit
    // pixels. The top byte is undefined in the RGB24 format and is masked off. Coordinates are not
    // checked: x must be below 300 and y below 200.
    uint32_t at(int x, int y)
    {
        cairo_surface_flush(surface);
        const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    }
    cairo_surface_t* surface;
    cairo_t* context;
};

// Fills the pixels as one run of width * height values 0xAARRGGBB, without padding between rows.
void fillPicture(Picture& picture, int width, int height, uint32_t pixel)
{
    picture.setSize(width, height, true);
    for (int i = 0; i < width * height; ++i)
        picture.getPixels()[i] = pixel;
}

} // namespace

TEST(DeviceContextTest, DrawsAtOneOverTheBackingScaleWithTheFirstRowOnTop)
{
    // The drawn size is the picture's size divided by the scale: 200 x 100 pixels at scale 2 cover
    // 100 x 50.
    struct Case {
        float scale;
        int drawnWidth, drawnHeight;
    };
    for (const Case& c : {Case{1.0f, 200, 100}, Case{2.0f, 100, 50}}) {
        Target target(0x000000);
        Picture picture;
        fillPicture(picture, 200, 100, 0xFF0000FF);
        for (int x = 0; x < 200; ++x)
            picture.getPixels()[x] = 0xFFFF0000; // first row red
        DeviceContext dc(0, 0);
        dc.attachOSHandle(target.context);
        dc.setBackingScaleFactor(c.scale);
        dc.updateFromPicture(picture, false);
        dc.detachOSHandle();
        // At scale 2 this pixel covers picture rows 0 and 1, one red and one blue. Pure red is
        // expected, so a row is picked and the two are not averaged.
        EXPECT_EQ(target.at(0, 0), 0xFF0000u) << c.scale;
        EXPECT_EQ(target.at(c.drawnWidth - 1, c.drawnHeight - 1), 0x0000FFu) << c.scale;
        // The first pixels beyond the right and the bottom edge must still be background, which
        // together with the last inner pixel pins down the exact size.
        EXPECT_EQ(target.at(c.drawnWidth, 0), 0u) << c.scale;
        EXPECT_EQ(target.at(0, c.drawnHeight), 0u) << c.scale;
    }
}

TEST(DeviceContextTest, AlphaBytesAreIgnoredWithoutAlphaAndBlendedWithIt)
{
    struct Case {
        const char* what;
        uint32_t pixel;
        bool hasAlpha;
        uint32_t shown;
    };
    // The first and third cases draw the same pixel and differ in the flag alone, so the flag and
    // not the alpha byte decides whether the colour or the background shows.
    const Case cases[] = {
        {"transparent pixel without alpha shows its colour", 0x0000FF00, false, 0x00FF00},
        {"half pixel without alpha shows its colour", 0x80FF0000, false, 0xFF0000},
        {"transparent pixel with alpha shows the background", 0x0000FF00, true, 0x202020},
        {"opaque pixel with alpha covers it", 0xFF00FF00, true, 0x00FF00},
    };
    for (const Case& c : cases) {
        Target target(0x202020);
        Picture picture;
        fillPicture(picture, 4, 4, c.pixel);
        DeviceContext dc(0, 0);
        dc.attachOSHandle(target.context);
        dc.updateFromPicture(picture, c.hasAlpha);
        dc.detachOSHandle();
        EXPECT_EQ(target.at(1, 1), c.shown) << c.what;
    }
}

TEST(DeviceContextTest, AttachReadsTheClipAndDetachRestoresTheContext)
{
    Target target(0);
    // The clip has to be set before the context is attached, because attaching is what reads it.
    cairo_rectangle(target.context, 10, 20, 30, 40);
    cairo_clip(target.context);
    DeviceContext dc(0, 0);
    dc.attachOSHandle(target.context);
    ASSERT_EQ(dc.getClipRects().size(), 1u);
    EXPECT_EQ(dc.getClipRects()[0].x, 10);
    EXPECT_EQ(dc.getClipRects()[0].height, 40);
    // Attaching switches antialiasing off. A new cairo context has the default setting, so finding
    // that again after detaching shows that the old value was put back.
    EXPECT_EQ(cairo_get_antialias(target.context), CAIRO_ANTIALIAS_NONE);
    dc.detachOSHandle();
    EXPECT_EQ(dc.getOSHandle(), nullptr);
    EXPECT_EQ(cairo_get_antialias(target.context), CAIRO_ANTIALIAS_DEFAULT);
}

// Cursor and drag images: a picture without the alpha property is opaque whatever its alpha bytes
// hold; with it, the pixels are straight alpha unless said to be premultiplied.
TEST(DeviceContextTest, PlatformImagesFollowThePicturesAlphaAndThePremultipliedFlag)
{
    // For 0x80800000 as straight alpha, red becomes 0x80 * 0x80 / 255 = 0x40, and the background
    // adds 0x20 * 127 / 255 = 0x10 to each channel, giving 0x501010. Taken as premultiplied, red
    // stays 0x80 and the sum is 0x901010.
    const struct Case {
        const char* what;
        bool alphaChannel;
        bool premultiplied;
        uint32_t pixel;
        cairo_format_t format;
        uint32_t shown; // over 0x202020
    } cases[] = {
        {"without alpha a clear pixel shows its colour", false, false, 0x00123456, CAIRO_FORMAT_RGB24,
         0x123456},
        {"and so it does said to be premultiplied", false, true, 0x00123456, CAIRO_FORMAT_RGB24, 0x123456},
        {"with alpha a clear pixel lets the background through", true, false, 0x00123456, CAIRO_FORMAT_ARGB32,
         0x202020},
        {"straight alpha is premultiplied", true, false, 0x80800000, CAIRO_FORMAT_ARGB32, 0x501010},
        {"premultiplied pixels are taken as they are", true, true, 0x80800000, CAIRO_FORMAT_ARGB32, 0x901010},
    };
    for (const Case& c : cases) {
        Picture picture;
        fillPicture(picture, 2, 2, c.pixel);
        picture.setAlphaChannel(c.alphaChannel);
        // The caller owns the returned surface and destroys it at the end of each round.
        cairo_surface_t* image = DETAIL::createSurfaceFromPicture(picture, c.premultiplied);
        EXPECT_EQ(cairo_image_surface_get_format(image), c.format) << c.what;
        Target target(0x202020);
        cairo_set_source_surface(target.context, image, 0, 0);
        cairo_paint(target.context);
        EXPECT_EQ(target.at(1, 1), c.shown) << c.what;
        // The image is 2 x 2, so this is the first pixel past its corner; cairo paints nothing
        // outside a surface pattern by default.
        EXPECT_EQ(target.at(2, 2), 0x202020u) << c.what;
        cairo_surface_destroy(image);
    }
}
