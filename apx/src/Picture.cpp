/*
 * Implements a picture of 32-bit pixels with alpha in the highest byte: its buffer, origin, clip,
 * lines, fills, copies and scaling. Coordinates are relative to m_origin, and the clip rectangle
 * is kept in the same coordinates. The drawing methods without the UC suffix cut their input to
 * the clip and pass the rest to the UC ones, which check no bounds, so their callers must stay
 * inside the buffer. Opaque colours overwrite; translucent ones are blended, by a different rule
 * when m_legacyAlpha is set.
 */
#include "zq/apx/Picture.h"

#include "Linux/ImageKit.h"
#include "PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ZQ::APX {

using FND::Point;
using FND::Rect;

namespace {

bool isEmptyRect(const Rect& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

Rect intersectRects(const Rect& a, const Rect& b)
{
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (isEmptyRect(r))
        return Rect{0, 0, 0, 0};
    return r;
}

bool containsPoint(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

uint32_t alphaOf(unsigned colour)
{
    return colour >> 24;
}

void fillPixels(uint32_t* p, size_t count, uint32_t value)
{
    std::fill(p, p + count, value);
}

} // namespace

Picture::~Picture() = default;

bool Picture::reallocData(int width, int height, bool force)
{
    if (width < 0 || height < 0)
        return false;
    // Multiplied in 64 bits so that the limit sees the true size: 65536 x 65536 pixels need 2^34
    // bytes, which would wrap to 0 in 32 bits.
    const uint64_t needed64 = uint64_t(width) * uint64_t(height) * 4;
    if (needed64 > std::numeric_limits<uint32_t>::max())
        return false;
    const uint32_t needed = uint32_t(needed64);
    // A buffer that is large enough is kept unless force asks for an exact fit. With a capacity of
    // 400 bytes and 100 needed, the old buffer stays without force and is replaced with it.
    if (needed != m_capacity && (needed > m_capacity || force)) {
        // Only a forced shrink to no pixels arrives here with 0; it still gets a small buffer, so
        // m_data stays non-null.
        const uint32_t bytes = needed == 0 ? 16 : needed;
        // The old buffer is released before the new one is allocated, so the two never take up
        // memory together. The old pixels are lost and the new ones are uninitialised.
        m_data.reset();
        m_data.reset(new uint32_t[(size_t(bytes) + 3) / 4]);
        m_capacity = bytes;
        return true;
    }
    if (m_data)
        return true;
    m_capacity = 0;
    return false;
}

bool Picture::setSize(int width, int height, bool force)
{
    if (!reallocData(width, height, force))
        return false;
    m_width = width;
    m_height = height;
    // Origin and clip described the old size, so both start afresh. When the allocation above
    // fails, size, origin and clip keep their values.
    m_origin = Point{0, 0};
    resetClipRect();
    return true;
}

bool Picture::isAcceptableImageSize(int64_t width, int64_t height)
{
    // The sign checks come first because the casts to unsigned would turn a negative side into a
    // huge one.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           uint64_t(width) * uint64_t(height) * 4 <= kMaxImageBytes;
}

int Picture::getAnimationWidth() const
{
    // No animations counts as one frame, which also keeps the division away from zero.
    const int frames = m_numAnimations == 0 ? 1 : int(m_numAnimations);
    return m_orientation == eOrientationVertical ? m_width : m_width / frames;
}

int Picture::getAnimationHeight() const
{
    const int frames = m_numAnimations == 0 ? 1 : int(m_numAnimations);
    return m_orientation == eOrientationVertical ? m_height / frames : m_height;
}

Rect Picture::drawingArea() const
{
    // The buffer seen in origin coordinates, without its negative part. For a width of 100, origin
    // x = 10 gives 0 to 90, and origin x = -10 gives 10 to 110.
    return Rect{std::max(-m_origin.x, 0), std::max(-m_origin.y, 0), m_width - m_origin.x,
                m_height - m_origin.y};
}

Rect Picture::clipWindow() const
{
    return m_clipActive ? m_clip : drawingArea();
}

void Picture::setClipRect(const Rect& r)
{
    m_clipActive = true;
    const Rect area = drawingArea();
    // The clip is cut to the drawing area, so the clipped methods can rely on m_clip to keep them
    // inside the buffer. If nothing is left the clip is empty but still active, and clipped
    // drawing does nothing.
    m_clip = isEmptyRect(area) ? Rect{0, 0, 0, 0} : intersectRects(r, area);
}

void Picture::resetClipRect()
{
    m_clipActive = false;
    m_clip = Rect{0, 0, m_width, m_height};
}

void Picture::setOrigin(const Point& p)
{
    if (!m_clipActive) {
        m_origin = p;
        return;
    }
    // The clip has to stay on the same pixels, so it moves against the origin: when origin x goes
    // from 0 to 5, a clip starting at 10 starts at 5.
    const int dx = m_origin.x - p.x;
    const int dy = m_origin.y - p.y;
    const Rect moved{m_clip.left + dx, m_clip.top + dy, m_clip.right + dx, m_clip.bottom + dy};
    // Must come before setClipRect, which cuts against the drawing area of the new origin.
    m_origin = p;
    setClipRect(moved);
}

void Picture::clear(unsigned colour)
{
    if (m_data)
        fillPixels(m_data.get(), size_t(m_width) * size_t(m_height), colour);
}

void Picture::setAreaColor(const Rect& r, unsigned value)
{
    // Writes the value as it is, alpha included: no blending and no clip. A rectangle with right
    // below left fills nothing.
    for (int y = r.top; y < r.bottom; ++y)
        fillPixels(pixelAddress(r.left, y), size_t(std::max(r.right - r.left, 0)), value);
}

void Picture::setPixelUC(int x, int y, unsigned colour)
{
    uint32_t* p = pixelAddress(x, y);
    const uint32_t sa = alphaOf(colour);
    // An opaque colour needs no blending; in legacy mode a fully transparent one leaves the pixel
    // as it was.
    if (sa == 255)
        *p = colour;
    else if (m_legacyAlpha)
        *p = sa == 0 ? *p : DETAIL::blendLegacy256(colour, *p);
    else
        *p = DETAIL::blendOver(colour, *p);
}

void Picture::drawLineHUC(int x, int y, int length, unsigned colour)
{
    const uint32_t sa = alphaOf(colour);
    // Clipping in drawLineH can bring the length to zero or below; such a line ends here, before
    // any address is computed.
    if (sa == 0 || length <= 0)
        return;
    uint32_t* p = pixelAddress(x, y);
    if (sa == 255)
        fillPixels(p, size_t(length), colour);
    else if (m_legacyAlpha)
        for (int i = 0; i < length; ++i)
            p[i] = DETAIL::blendLegacy256(colour, p[i]);
    else
        DETAIL::ImageKit::alphaCompOverColour(colour, p, length, 1);
}

void Picture::drawLineVUC(int x, int y, int length, unsigned colour)
{
    const uint32_t sa = alphaOf(colour);
    if (sa == 0 || length <= 0)
        return;
    uint32_t* p = pixelAddress(x, y);
    // Adding m_width moves the pointer down one row; the blending call below takes the same step
    // as its last argument.
    if (sa == 255)
        for (int i = 0; i < length; ++i, p += m_width)
            *p = colour;
    else if (m_legacyAlpha)
        for (int i = 0; i < length; ++i, p += m_width)
            *p = DETAIL::blendLegacy256(colour, *p);
    else
        DETAIL::ImageKit::alphaCompOverColour(colour, p, length, m_width);
}

void Picture::drawLineH(int x, int y, int length, unsigned colour)
{
    // A negative length runs to the left and leaves out x itself: x = 10 with length -3 covers 7,
    // 8 and 9.
    if (length < 0) {
        x += length;
        length = -length;
    }
    // Without an active clip nothing is cut, and the caller must keep the line inside the picture.
    if (m_clipActive) {
        if (y < m_clip.top || y >= m_clip.bottom)
            return;
        const int left = std::max(x, m_clip.left);
        const int right = std::min(x + length, m_clip.right);
        x = left;
        length = right - left;
    }
    drawLineHUC(x, y, length, colour);
}

void Picture::drawLineV(int x, int y, int length, unsigned colour)
{
    // As in drawLineH, a negative length ends just before the given point, here going upwards.
    if (length < 0) {
        y += length;
        length = -length;
    }
    if (m_clipActive) {
        if (x < m_clip.left || x >= m_clip.right)
            return;
        const int top = std::max(y, m_clip.top);
        const int bottom = std::min(y + length, m_clip.bottom);
        y = top;
        length = bottom - top;
    }
    drawLineVUC(x, y, length, colour);
}

namespace PICTURE_DETAIL {

// Bresenham from (x0, y0) towards (x1, y1), end point excluded. With a window, pixels outside
// it are skipped and the walk ends once the line has left it again.
template <typename Plot> void drawLineBresenham(int x0, int y0, int x1, int y1, const Rect* window, Plot plot)
{
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 >= x0 ? 1 : -1;
    const int sy = y1 >= y0 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    // The sign of err decides when to step on the minor axis. From (0, 0) to (4, 2), err starts at
    // 0 and the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
    int err = 2 * minor - major;
    int x = x0;
    int y = y0;
    bool entered = false;
    // Two equal end points give major = 0, so nothing is plotted.
    for (int i = 0; i < major; ++i) {
        if (!window || containsPoint(*window, x, y)) {
            entered = true;
            plot(x, y);
        } else if (entered) {
            // A straight line can't enter a rectangle twice, so the remaining pixels need no
            // visit.
            return;
        }
        if (err >= 0) {
            if (xMajor)
                y += sy;
            else
                x += sx;
            err -= 2 * major;
        }
        err += 2 * minor;
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
}

} // namespace PICTURE_DETAIL

void Picture::drawLineUC(int x0, int y0, int x1, int y1, unsigned colour)
{
    PICTURE_DETAIL::drawLineBresenham(x0, y0, x1, y1, nullptr,
                                      [&](int x, int y) { setPixelUC(x, y, colour); });
}

void Picture::drawLine(int x0, int y0, int x1, int y1, unsigned colour)
{
    if (alphaOf(colour) == 0 || !m_data)
        return;
    const Rect w = clipWindow();
    // With both ends inside, the whole line is inside, and the walk can do without a test for each
    // pixel.
    if (containsPoint(w, x0, y0) && containsPoint(w, x1, y1)) {
        drawLineUC(x0, y0, x1, y1, colour);
        return;
    }
    // When both ends lie beyond the same side, the line can't touch the window. Other lines are
    // walked, with each pixel tested.
    if ((x0 < w.left && x1 < w.left) || (x0 >= w.right && x1 >= w.right) || (y0 < w.top && y1 < w.top) ||
        (y0 >= w.bottom && y1 >= w.bottom))
        return;
    PICTURE_DETAIL::drawLineBresenham(x0, y0, x1, y1, &w, [&](int x, int y) { setPixelUC(x, y, colour); });
}

// Draws an anti-aliased line by stepping along the axis with the larger difference and sharing the
// colour's alpha between the two pixels next to the exact position on the other axis. The two end
// pixels are weighted further by how much of them the line covers. Positions on the minor axis are
// held as integers scaled by L, so U / L is the pixel and the remainder is the fraction.
void Picture::drawLineAA(float x0, float y0, float x1, float y1, unsigned colour)
{
    // Far-off or non-finite end points have no pixels to give and would overflow the integers.
    constexpr float kFar = 1.0e7f;
    if (!m_data ||
        !(std::fabs(x0) < kFar && std::fabs(y0) < kFar && std::fabs(x1) < kFar && std::fabs(y1) < kFar))
        return;
    const Rect window = clipWindow();
    if (m_clipActive) {
        if (isEmptyRect(m_clip))
            return;
        // A rough bounding box lets lines away from the clip stop early; plot still tests each
        // pixel.
        const int bx = int(std::min(x0, x1));
        const int by = int(std::min(y0, y1));
        const Rect box{bx, by, bx + int(std::fabs(x1 - x0)) + 1, by + int(std::fabs(y1 - y0)) + 1};
        if (isEmptyRect(intersectRects(box, m_clip)))
            return;
    }
    // 64-bit throughout: the scaled differences of long lines pass 32 bits.
    const int64_t A = alphaOf(colour);
    // Scaling by the alpha keeps fractions of a pixel in the integers: a difference of 2.5 at
    // alpha 200 becomes 500. A colour with alpha 0 makes both differences 0.
    const int64_t DX = int64_t(double(x1 - x0) * double(A));
    const int64_t DY = int64_t(double(y1 - y0) * double(A));
    const bool yMajor = std::llabs(DX) < std::llabs(DY);
    double s = yMajor ? y0 : x0, a = yMajor ? x0 : y0;
    double e = yMajor ? y1 : x1, b = yMajor ? x1 : y1;
    int64_t L = yMajor ? DY : DX;
    int64_t R = yMajor ? DX : DY;
    // The walk goes upwards only, so the ends are swapped when needed, and both differences change
    // sign to keep the slope.
    if (s > e) {
        std::swap(s, e);
        std::swap(a, b);
        L = -L;
        R = -R;
    }
    // Catches a line without length and a colour without alpha, and keeps L usable as a divisor
    // below.
    if (L <= 0)
        return;
    // In C++ the remainder of a negative value is negative or zero; this brings it into 0 to L -
    // 1. With L = 10, -3 gives 7.
    const auto rem = [L](int64_t v) { return ((v % L) + L) % L; };
    const uint32_t rgb = colour & 0x00FFFFFFu;
    const auto plot = [&](int64_t i, int64_t q, int64_t alpha) {
        const int64_t px = yMajor ? q : i;
        const int64_t py = yMajor ? i : q;
        // The second pixel of a pair and the end pixels can fall outside the window, and
        // setPixelUC does no test of its own.
        if (px < window.left || px >= window.right || py < window.top || py >= window.bottom)
            return;
        setPixelUC(int(px), int(py), rgb | (uint32_t(alpha) << 24));
    };

    const int64_t i0 = int64_t(s + 0.5);
    // The minor position at the centre of pixel i0, times L: the start value a, moved along the
    // slope by the distance from s to i0.
    int64_t U = int64_t((double(i0) - s) * double(R) + a * double(L));
    // F / L is the part of the first pixel that lies before the start. For s = 2.25, i0 is 2 and F
    // is 0.75 L, so that pixel gets a quarter of its alpha.
    const int64_t F = rem(int64_t((s + 0.5) * double(L)));
    int64_t q = U / L;
    plot(i0, q, (L - F) * ((L - rem(U)) * A / L) / L);
    plot(i0, q + 1, (L - F) * (rem(U) * A / L) / L);

    const int64_t i1 = int64_t(e + 0.5);
    const int64_t V = int64_t((double(i1) - e) * double(R) + b * double(L));
    // G / L is the covered part of the last pixel: e = 7.25 gives pixel 7 three quarters of its
    // alpha.
    const int64_t G = rem(int64_t((e + 0.5) * double(L)));
    q = V / L;
    plot(i1, q, ((L - rem(V)) * A / L) * G / L);
    plot(i1, q + 1, (rem(V) * A / L) * G / L);

    // Positions outside the window's extent on the major axis are never drawn: skip them
    // instead of walking a long line pixel by pixel.
    const int64_t windowFirst = yMajor ? window.top : window.left;
    const int64_t windowEnd = yMajor ? window.bottom : window.right;
    const int64_t first = std::max(i0 + 1, windowFirst);
    const int64_t end = std::min(i1, windowEnd);
    // The loop adds R before it draws, so U must stand at first - 1. With i0 = 2 and a window
    // starting at 10, seven steps are skipped and U stands at 9.
    U += (first - i0 - 1) * R;
    for (int64_t i = first; i < end; ++i) {
        U += R;
        q = U / L;
        // The two alphas share A by distance. With A = 200, L = 1000 and U = 5250, q is 5 and the
        // remainder 250, so pixel 5 gets 150 and pixel 6 gets 50.
        plot(i, q, (L - rem(U)) * A / L);
        plot(i, q + 1, rem(U) * A / L);
    }
}

void Picture::drawRectangle(int x, int y, int w, int h, unsigned colour)
{
    if (w <= 0 || h <= 0)
        return;
    drawLineH(x, y, w, colour);
    if (h >= 2)
        drawLineH(x, y + h - 1, w, colour);
    if (h > 2) {
        // The vertical sides leave out the corner rows, because a translucent colour would be
        // blended twice there.
        drawLineV(x, y + 1, h - 2, colour);
        if (w >= 2) // a one-pixel-wide outline has a single column
            drawLineV(x + w - 1, y + 1, h - 2, colour);
    }
}

void Picture::fillAreaUC(int x, int y, int w, int h, unsigned colour)
{
    const uint32_t sa = alphaOf(colour);
    if (sa == 0 || w <= 0 || h <= 0)
        return;
    if (sa == 255) {
        // Rows as wide as the picture follow each other in memory without a gap, so the area is
        // one run: width 100 and 3 rows make a single fill of 300 pixels.
        if (w == m_width)
            fillPixels(pixelAddress(x, y), size_t(w) * size_t(h), colour);
        else
            for (int row = 0; row < h; ++row)
                fillPixels(pixelAddress(x, y + row), size_t(w), colour);
        return;
    }
    // Full-width areas and single rows are contiguous too, and are blended in one pass; other
    // areas go row by row.
    if (w == m_width || h == 1) {
        const size_t count = size_t(w) * size_t(h);
        uint32_t* p = pixelAddress(x, y);
        if (m_legacyAlpha)
            for (size_t i = 0; i < count; ++i)
                p[i] = DETAIL::blendLegacy256(colour, p[i]);
        else
            DETAIL::ImageKit::alphaCompOverColour(colour, p, int(count), 1);
        return;
    }
    for (int row = 0; row < h; ++row)
        drawLineHUC(x, y + row, w, colour);
}

void Picture::fillArea(int x, int y, int w, int h, unsigned colour)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    if (m_clipActive) {
        // An empty intersection comes back as all zeros, and fillAreaUC returns on the zero width.
        const Rect cut = intersectRects(Rect{x, y, x + w, y + h}, m_clip);
        x = cut.left;
        y = cut.top;
        w = cut.right - cut.left;
        h = cut.bottom - cut.top;
    }
    fillAreaUC(x, y, w, h, colour);
}

void Picture::invertArea(int x, int y, int w, int h)
{
    Rect area{x, y, x + w, y + h};
    int dx = 0, dy = 0;
    if (m_clipActive && !checkClipRect(area, dx, dy))
        return;
    for (int row = area.top; row < area.bottom; ++row) {
        uint32_t* p = pixelAddress(area.left, row);
        // Flips the three colour bytes and leaves alpha alone: 0xFF102030 becomes 0xFFEFDFCF.
        // Inverting again restores the pixel.
        for (int i = 0; i < area.right - area.left; ++i)
            p[i] ^= 0x00FFFFFFu;
    }
}

void Picture::copyAreaUC(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    // The source address includes the source's own origin. Neither rectangle is checked, so both
    // must lie inside their pictures.
    const uint32_t* from =
        src.m_data.get() + size_t(sy + src.m_origin.y) * src.m_width + (sx + src.m_origin.x);
    uint32_t* to = pixelAddress(x, y);
    if (!src.hasAlphaChannel()) {
        // A source without an alpha channel replaces the pixels. memcpy requires that the source
        // and destination rows don't overlap.
        for (int row = 0; row < h; ++row)
            std::memcpy(to + size_t(row) * m_width, from + size_t(row) * src.m_width, size_t(w) * 4);
    } else if (!m_legacyAlpha && !src.m_legacyAlpha) {
        DETAIL::ImageKit::alphaCompOver(from, src.m_width, to, m_width, w, h);
    } else {
        // One picture in legacy mode is enough to select the legacy rule for the whole copy.
        for (int row = 0; row < h; ++row) {
            const uint32_t* s = from + size_t(row) * src.m_width;
            uint32_t* d = to + size_t(row) * m_width;
            for (int i = 0; i < w; ++i)
                d[i] = DETAIL::blendLegacyCopy(s[i], d[i]);
        }
    }
}

// Puts the area's edges in order, cuts it to m_clip and reports in dx and dy how far its top left
// corner moved, so that callers can move their source position equally. An area from 5 to 15 with
// a clip from 8 to 12 becomes 8 to 12 with dx = 3. On false, dx and dy are not written.
bool Picture::checkClipRect(Rect& area, int& dx, int& dy) const
{
    if (area.right < area.left)
        std::swap(area.left, area.right);
    if (area.bottom < area.top)
        std::swap(area.top, area.bottom);
    const Rect cut = intersectRects(area, m_clip);
    if (isEmptyRect(cut))
        return false;
    dx = cut.left - area.left;
    dy = cut.top - area.top;
    area = cut;
    return true;
}

std::unique_ptr<Picture> Picture::cloneAndScale(float scale, Sampling sampling) const
{
    auto result = std::make_unique<Picture>();
    result->m_alphaChannel = m_alphaChannel;
    result->m_orientation = m_orientation;
    result->m_numAnimations = m_numAnimations;
    result->m_resizeFlags = m_resizeFlags;
    // Margins are scaled with the picture and rounded to the nearest pixel, halves away from zero:
    // 5 at scale 1.5 gives 8.
    result->m_fixedTop = int32_t(lroundf(float(m_fixedTop) * scale));
    result->m_fixedBottom = int32_t(lroundf(float(m_fixedBottom) * scale));
    result->m_fixedLeft = int32_t(lroundf(float(m_fixedLeft) * scale));
    result->m_fixedRight = int32_t(lroundf(float(m_fixedRight) * scale));
    const long width = lroundf(float(m_width) * scale);
    const long height = lroundf(float(m_height) * scale);
    // An unusable size or a picture without data still returns an object, not null; it has the
    // copied attributes but no scaled pixels.
    if (width <= 0 || height <= 0 || !m_data || !isAcceptableImageSize(width, height))
        return result;
    result->setSize(int(width), int(height), true);
    if (sampling == eSamplingSmooth)
        DETAIL::ImageKit::scaleBilinear(m_data.get(), m_width, m_height, result->m_data.get(), int(width),
                                        int(height));
    else
        DETAIL::ImageKit::resizeNearest(m_data.get(), m_width, m_height, result->m_data.get(), int(width),
                                        int(height));
    return result;
}

bool Picture::anyAlphaBelowOpaque() const
{
    const size_t count = size_t(m_width) * size_t(m_height);
    // Stops at the first pixel that isn't fully opaque; a picture without pixels gives false.
    for (size_t i = 0; i < count; ++i)
        if ((m_data[i] >> 24) != 0xFF)
            return true;
    return false;
}

void Picture::flipRows()
{
    std::vector<uint32_t> scratch(static_cast<size_t>(m_width));
    // Swaps rows from the outside in; with an odd height the middle row stays in place.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        uint32_t* a = m_data.get() + size_t(top) * m_width;
        uint32_t* b = m_data.get() + size_t(bottom) * m_width;
        std::memcpy(scratch.data(), a, size_t(m_width) * 4);
        std::memcpy(a, b, size_t(m_width) * 4);
        std::memcpy(b, scratch.data(), size_t(m_width) * 4);
    }
}

} // namespace ZQ::APX
