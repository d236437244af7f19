/*
 * Draws one picture onto another under a rule chosen by the functor type: copy, blend or dye.
 * PictureCombiner picks the animation frame, cuts to the destination's clip, and splits tiled or
 * nine-slice drawing into plain rectangles. Those pass through combineUnclipped to the functor's
 * combineArea; only translucent tiles under CopySource may take a shorter way. Picture::putPicture
 * and putStretched build a combiner for a single call.
 */
#include "zq/apx/PictureCombiner.h"

#include "Linux/ImageKit.h"
#include "NineSlice.h"
#include "PixelBlend.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace ZQ::APX {

using FND::Point;
using FND::Rect;

namespace {

Rect intersectOrEmpty(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return Rect{0, 0, 0, 0};
    return r;
}

// Saves a picture's origin and clip state and puts them back exactly.
class ClipStateSaver {
public:
    explicit ClipStateSaver(Picture& p)
        : m_picture(p), m_origin(p.getOrigin()), m_active(p.isClipActive()), m_clip(p.getClipRect())
    {
    }
    ~ClipStateSaver()
    {
        // The order matters. With the clip off, setOrigin moves nothing else, and setClipRect must
        // come last because it cuts against the drawing area of the restored origin.
        m_picture.resetClipRect();
        m_picture.setOrigin(m_origin);
        if (m_active)
            m_picture.setClipRect(m_clip);
    }
    // Clip to `limit`, within the clip already in force.
    void narrowTo(const Rect& limit)
    {
        // Starts from the saved clip, not the current one, so a second call would replace the
        // first limit instead of adding to it.
        m_picture.setClipRect(m_active ? intersectOrEmpty(limit, m_clip) : limit);
    }

private:
    Picture& m_picture;
    Point m_origin;
    bool m_active;
    Rect m_clip;
};

// Runs a pixel rule over an area, four pixels at a time where it can.
template <typename Rule4, typename Rule1>
void combineEachPixel(Picture& dst, const Rect& area, const Picture& src, Point srcPos, Rule4 rule4,
                      Rule1 rule1)
{
    // Both rules must give the same result for a pixel, since its column alone decides which one
    // handles it: a width of 10 takes two groups of four and then two single pixels.
    const int w = area.right - area.left;
    for (int row = area.top; row < area.bottom; ++row) {
        uint32_t* d = dst.pixelAddress(area.left, row);
        const uint32_t* s = src.pixelAddress(srcPos.x, srcPos.y + (row - area.top));
        int i = 0;
        for (; i + 4 <= w; i += 4) {
            DETAIL::Pixels4 sv, dv;
            // Copied through memcpy because a row may start at an address that isn't aligned for a
            // vector.
            std::memcpy(&sv, s + i, sizeof sv);
            std::memcpy(&dv, d + i, sizeof dv);
            const DETAIL::Pixels4 out = rule4(sv, dv);
            std::memcpy(d + i, &out, sizeof out);
        }
        for (; i < w; ++i)
            d[i] = rule1(s[i], d[i]);
    }
}

} // namespace

namespace PictureCombinerFunctors {

void CopySource::combineArea(Picture& dst, Rect dstArea, const Picture& src, Point srcPos) const
{
    // The copy is plain only for a source without an alpha channel; otherwise copyAreaUC
    // composites it over the destination.
    dst.copyAreaUC(dstArea.left, dstArea.top, dstArea.right - dstArea.left, dstArea.bottom - dstArea.top, src,
                   srcPos.x, srcPos.y);
}

void BlendUsingAlpha::combineArea(Picture& dst, Rect dstArea, const Picture& src, Point srcPos) const
{
    // The mixing weight comes from the alpha of both pixels, the source's and the destination's.
    combineEachPixel(
        dst, dstArea, src, srcPos,
        [](DETAIL::Pixels4 s, DETAIL::Pixels4 d) {
            return DETAIL::mixChannels4(s, d, DETAIL::productWeight4(s >> 24, d >> 24));
        },
        [](uint32_t s, uint32_t d) {
            return DETAIL::mixChannels(s, d, DETAIL::productWeight(s >> 24, d >> 24));
        });
}

void DyeUsingAlphaMask::combineArea(Picture& dst, Rect dstArea, const Picture& src, Point srcPos) const
{
    const uint32_t dye = m_colour;
    const DETAIL::Pixels4 dye4 = {dye, dye, dye, dye};
    // Only the alpha of the source counts, as a mask: the colour mixed in is the dye, weighted by
    // the mask and the dye's own alpha.
    combineEachPixel(
        dst, dstArea, src, srcPos,
        [dye4](DETAIL::Pixels4 s, DETAIL::Pixels4 d) {
            return DETAIL::mixChannels4(dye4, d, DETAIL::productWeight4(s >> 24, dye4 >> 24));
        },
        [dye](uint32_t s, uint32_t d) {
            return DETAIL::mixChannels(dye, d, DETAIL::productWeight(s >> 24, dye >> 24));
        });
}

} // namespace PictureCombinerFunctors

template <typename F>
void PictureCombiner<F>::combineUnclipped(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    // Empty and negative sizes end here, so functors see only areas with at least one pixel.
    if (w > 0 && h > 0)
        m_functor.combineArea(m_dst, Rect{x, y, x + w, y + h}, src, Point{sx, sy});
}

template <typename F>
void PictureCombiner<F>::combine(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    if (!m_dst.isClipActive()) {
        combineUnclipped(x, y, w, h, src, sx, sy);
        return;
    }
    Rect area{x, y, x + w, y + h};
    int dx = 0, dy = 0;
    if (!m_dst.checkClipRect(area, dx, dy))
        return;
    // checkClipRect turns a negative size round, so the source start must follow: sx = 20 with w =
    // -5 starts at 15. Then dx and dy skip the source pixels that were clipped away.
    combineUnclipped(area.left, area.top, area.right - area.left, area.bottom - area.top, src,
                     std::min(sx, sx + w) + dx, std::min(sy, sy + h) + dy);
}

template <typename F>
void PictureCombiner<F>::combineAndRepeatSource(int x, int y, int w, int h, const Picture& src, int sx,
                                                int sy, int sw, int sh)
{
    if (sw <= 0 || sh <= 0)
        return;
    if (!m_dst.isClipActive()) {
        combineAndRepeatSourceUnclipped(x, y, w, h, src, sx, sy, sw, sh, sx, sy);
        return;
    }
    Rect area{x, y, x + w, y + h};
    int dx = 0, dy = 0;
    if (!m_dst.checkClipRect(area, dx, dy))
        return;
    // Tiles stay anchored at the unclipped corner. If 10 columns are cut off and the tile is 4
    // wide, drawing starts at column sx + 2.
    combineAndRepeatSourceUnclipped(area.left, area.top, area.right - area.left, area.bottom - area.top, src,
                                    sx, sy, sw, sh, sx + dx % sw, sy + dy % sh);
}

template <typename F>
void PictureCombiner<F>::combineAndRepeatSourceUnclipped(int x, int y, int w, int h, const Picture& src,
                                                         int sx, int sy, int sw, int sh, int phaseX,
                                                         int phaseY)
{
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    if constexpr (std::is_same_v<F, PictureCombinerFunctors::CopySource>) {
        // Translucent tiles are composited whole destination rows at a time: the same pixels as
        // piece by piece, without the cost of many narrow pieces.
        if (src.hasAlphaChannel() && !src.getUseLegacyAlphaCompositing() &&
            !m_dst.getUseLegacyAlphaCompositing()) {
            // The phase becomes an offset within the tile; the second modulo keeps it in 0 to sw -
            // 1 even for a phase left of sx.
            const int columnPhase = ((phaseX - sx) % sw + sw) % sw;
            const int rowPhase = ((phaseY - sy) % sh + sh) % sh;
            DETAIL::ImageKit::alphaCompOverTiled(src.pixelAddress(sx, sy), src.getWidth(), sw, sh,
                                                 columnPhase, rowPhase, m_dst.pixelAddress(x, y),
                                                 m_dst.getWidth(), w, h);
            return;
        }
    }
    int rowY = y;
    int srcRow = phaseY;
    // The first band starts inside the tile and runs only to its end; later bands begin at sy and
    // are full tiles, the last one cut to fit.
    int bandHeight = std::min(h, sy + sh - phaseY);
    while (rowY < y + h) {
        int colX = x;
        int srcCol = phaseX;
        // Columns work the same way: for w = 10, sw = 4 and phaseX = sx + 1, the pieces are 3, 4
        // and 3 wide.
        int pieceWidth = std::min(w, sx + sw - phaseX);
        while (colX < x + w) {
            combineUnclipped(colX, rowY, pieceWidth, bandHeight, src, srcCol, srcRow);
            colX += pieceWidth;
            srcCol = sx;
            pieceWidth = std::min(x + w - colX, sw);
        }
        rowY += bandHeight;
        srcRow = sy;
        bandHeight = std::min(y + h - rowY, sh);
    }
}

template <typename F>
void PictureCombiner<F>::combineApplySourceAnimations(int x, int y, const Picture& src, unsigned frame,
                                                      const Rect* srcRect)
{
    // A given srcRect is relative to the frame: with several frames it is moved by the frame's
    // position and keeps its size. Without one, the whole frame is drawn.
    Rect area = srcRect ? *srcRect : Rect{0, 0, src.getWidth(), src.getHeight()};
    const DETAIL::FrameGeometry f(src, frame);
    if (f.frames > 1) {
        const int w = area.right - area.left;
        const int h = area.bottom - area.top;
        area.left += f.x;
        area.top += f.y;
        area.right = area.left + (srcRect ? w : f.width);
        area.bottom = area.top + (srcRect ? h : f.height);
        // An area that starts beyond the source's right or bottom edge has no pixels to read.
        if (area.left >= src.getWidth() || area.top >= src.getHeight())
            return;
    }
    combine(x, y, area.right - area.left, area.bottom - area.top, src, area.left, area.top);
}

template <typename F>
void PictureCombiner<F>::combineStretchedApplySourceAnimation(const Rect& dst, const Picture& src,
                                                              unsigned frame, const Rect* clip)
{
    const DETAIL::FrameGeometry f(src, frame);
    // A picture that can't be resized is drawn at its own size from the top left corner of dst;
    // the right and bottom of dst play no part.
    if (src.getResizeFlags() == 0) {
        if (f.frames > 1 && (f.x >= src.getWidth() || f.y >= src.getHeight()))
            return;
        if (!clip) {
            combine(dst.left, dst.top, f.width, f.height, src, f.x, f.y);
            return;
        }
        // The destructor restores the destination's clip when this block is left, after combine
        // has run.
        ClipStateSaver saved(m_dst);
        saved.narrowTo(*clip);
        combine(dst.left, dst.top, f.width, f.height, src, f.x, f.y);
        return;
    }

    const DETAIL::NineSliceMargins m(src);
    // The middle is the tile that gets repeated, so it needs at least one pixel each way. A frame
    // 10 wide with margins 4 and 6 draws nothing.
    if (m.middleWidth(f) <= 0 || m.middleHeight(f) <= 0)
        return;
    const int L = m.left, R = m.right, T = m.top, B = m.bottom;
    const int MW = int(m.middleWidth(f)), MH = int(m.middleHeight(f));
    const std::vector<uint32_t>& flags = src.getEmptyAreaFlags();
    // One bit for each of the nine cells, numbered by rows from the top left; a set bit skips its
    // cell, so 16 leaves out the centre. A frame without an entry gets 0 and draws them all.
    const uint32_t E = size_t(f.index) < flags.size() ? flags[size_t(f.index)] : 0;
    const auto drawn = [E](int cell) { return (E & (1u << cell)) == 0; };

    ClipStateSaver saved(m_dst);
    // The corners keep their size even when dst is smaller than the margins, so the clip has to
    // cut them. A given clip takes the place of dst as the limit.
    saved.narrowTo(clip ? *clip : dst);

    // For dst from 0 to 100 with margins 10 and 20, the inner part runs from 10 to 80 and is
    // tiled, not scaled.
    const int innerRight = dst.right - R;
    const int innerBottom = dst.bottom - B;
    const int innerLeft = dst.left + L;
    const int fx = f.x, fy = f.y;
    int y0 = dst.top;
    // Without a top margin, y0 stays at dst.top and the middle row starts there.
    if (T > 0) {
        if (L != 0 && drawn(0))
            combine(dst.left, y0, L, T, src, fx, fy);
        if (drawn(1))
            combineAndRepeatSource(innerLeft, y0, innerRight - innerLeft, T, src, fx + L, fy, MW, T);
        if (R != 0 && drawn(2))
            combine(innerRight, y0, R, T, src, fx + L + MW, fy);
        y0 = dst.top + T;
    }
    // The side cells repeat downwards only: their tile is as wide as the margin and MH high.
    if (L != 0 && drawn(3))
        combineAndRepeatSource(dst.left, y0, L, innerBottom - y0, src, fx, fy + T, L, MH);
    if (drawn(4))
        combineAndRepeatSource(innerLeft, y0, innerRight - innerLeft, innerBottom - y0, src, fx + L, fy + T,
                               MW, MH);
    if (R != 0 && drawn(5))
        combineAndRepeatSource(innerRight, y0, R, innerBottom - y0, src, fx + L + MW, fy + T, R, MH);
    if (B > 0) {
        // In the source, the bottom row begins below the top margin and the middle.
        const int sy = fy + T + MH;
        if (L != 0 && drawn(6))
            combine(dst.left, innerBottom, L, B, src, fx, sy);
        if (drawn(7))
            combineAndRepeatSource(innerLeft, innerBottom, innerRight - innerLeft, B, src, fx + L, sy, MW, B);
        if (R != 0 && drawn(8))
            combine(innerRight, innerBottom, R, B, src, fx + L + MW, sy);
    }
}

// The template bodies are in this .cpp, so other sources can link only to the functors listed
// here; a new functor needs its own line.
template class PictureCombiner<PictureCombinerFunctors::CopySource>;
template class PictureCombiner<PictureCombinerFunctors::BlendUsingAlpha>;
template class PictureCombiner<PictureCombinerFunctors::DyeUsingAlphaMask>;

template <typename F>
void Picture::putPicture(int x, int y, const Picture& src, unsigned frame, const Rect* srcRect)
{
    PictureCombiner<F>(*this).combineApplySourceAnimations(x, y, src, frame, srcRect);
}

template <typename F>
void Picture::putStretched(const Rect& dst, const Picture& src, unsigned frame, const Rect* clip)
{
    PictureCombiner<F>(*this).combineStretchedApplySourceAnimation(dst, src, frame, clip);
}

// The Picture methods exist for copying and blending only; dyeing goes through PictureCombiner
// directly.
template void Picture::putPicture<PictureCombinerFunctors::CopySource>(int, int, const Picture&, unsigned,
                                                                       const Rect*);
template void Picture::putPicture<PictureCombinerFunctors::BlendUsingAlpha>(int, int, const Picture&,
                                                                            unsigned, const Rect*);
template void Picture::putStretched<PictureCombinerFunctors::CopySource>(const Rect&, const Picture&,
                                                                         unsigned, const Rect*);
template void Picture::putStretched<PictureCombinerFunctors::BlendUsingAlpha>(const Rect&, const Picture&,
                                                                              unsigned, const Rect*);

} // namespace ZQ::APX
