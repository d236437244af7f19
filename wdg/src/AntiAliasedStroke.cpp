/*
 * Draws one anti-aliased line segment straight into a picture's memory with the AGG library. The
 * segment becomes a path, the path an outline of the wanted width, and the rasteriser turns that
 * outline into coverage that is blended in the given colour.
 */
#include "AntiAliasedStroke.h"

#include "zq/apx/Picture.h"

#include <agg_basics.h>
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cmath>

namespace ZQ::WDG::DETAIL {

void strokeSegment(APX::Picture& picture, double x0, double y0, double x1, double y1, double width,
                   uint32_t colour)
{
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    if (!picture.getPixels() || w <= 0 || h <= 0)
        return;
    for (double v : {x0, y0, x1, y1, width})
        if (!std::isfinite(v))
            return;

    // The pixels are straight-alpha B, G, R, A bytes: the "plain" pixel format blends into them
    // without premultiplying.
    using PixelFormat = agg::pixfmt_bgra32_plain;
    // Rows are tightly packed, four bytes a pixel, so a row's stride is w * 4.
    agg::rendering_buffer rows(reinterpret_cast<agg::int8u*>(picture.getPixels()), unsigned(w), unsigned(h),
                               w * 4);
    // These wrappers refer to one another without owning anything, so they must stay alive until
    // render_scanlines returns.
    PixelFormat pixels(rows);
    agg::renderer_base<PixelFormat> base(pixels);
    agg::renderer_scanline_aa_solid<agg::renderer_base<PixelFormat>> renderer(base);
    // The colour is laid out as 0xAARRGGBB: 0x80FF0000 gives red 255, green 0, blue 0 and alpha
    // 128.
    renderer.color(agg::rgba8((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, colour >> 24));

    agg::path_storage path;
    path.move_to(x0, y0);
    path.line_to(x1, y1);
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(width);
    stroke.line_cap(agg::butt_cap);
    stroke.line_join(agg::round_join);
    stroke.inner_join(agg::inner_round);
    stroke.inner_miter_limit(1.01);

    // Clipping in doubles keeps far-off end points from overflowing the rasteriser's integers.
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> rasterizer;
    // The clip box applies to paths added after it, so it has to come before add_path.
    rasterizer.clip_box(0, 0, w, h);
    rasterizer.add_path(stroke);
    agg::scanline_u8 scanline;
    agg::render_scanlines(rasterizer, scanline, renderer);
}

} // namespace ZQ::WDG::DETAIL
