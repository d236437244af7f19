/*
 * Draws widgets into an offscreen picture, turning logical coordinates into buffer pixels by the
 * backing scale factor. Drawing calls scale their coordinates with toPixels and then hand over to
 * the picture's own routines, or to an anti-aliased stroke for lines at scales other than 1. Size
 * and scale changes both end in resizeBuffer, which wipes the buffer, so the owner has to repaint
 * afterwards. Rotated text takes a detour through a scratch picture that is copied out, drawn on
 * and copied back.
 */
#include "zq/wdg/BackgroundDrawingCanvas.h"

#include "AntiAliasedStroke.h"
#include "zq/apx/Font.h"
#include "zq/apx/PictureCombiner.h"
#include "zq/wdg/LazyPicture.h"
#include "zq/wdg/Lib.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZQ::WDG {

using APX::Font;
using APX::Picture;
using FND::Point;
using FND::Rect;
namespace Functors = APX::PictureCombinerFunctors;

namespace {

// While the buffer's clip is off, the picture checks no bounds; clipping to the whole buffer
// for one call keeps shapes that reach past its edges from writing outside it.
class BufferBoundsClip {
public:
    // An active clip is left as it is, both here and in the destructor, so the caller's own clip
    // stays in force throughout.
    explicit BufferBoundsClip(Picture& picture) : m_picture(picture), m_wasOff(!picture.isClipActive())
    {
        if (m_wasOff)
            m_picture.setClipRect(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    }
    ~BufferBoundsClip()
    {
        if (m_wasOff)
            m_picture.resetClipRect();
    }
    // A copy would switch the clip off at its own end while the first guard still relies on it.
    BufferBoundsClip(const BufferBoundsClip&) = delete;
    BufferBoundsClip& operator=(const BufferBoundsClip&) = delete;

private:
    Picture& m_picture;
    bool m_wasOff;
};

void putFrame(Picture& buffer, const Point& at, const Picture& picture, uint32_t frame, const Rect* source,
              PictureCombineMode mode)
{
    // The guard lives to the end of the function and so covers both branches.
    BufferBoundsClip bounds(buffer);
    if (mode == eCopySource)
        buffer.putPicture<Functors::CopySource>(at.x, at.y, picture, frame, source);
    else
        buffer.putPicture<Functors::BlendUsingAlpha>(at.x, at.y, picture, frame, source);
}

// Turning the text frame a quarter counter-clockwise: bottom becomes left, top right, left top and
// right bottom.
uint32_t rotatedAlignment(uint32_t alignment)
{
    // An axis without a flag keeps the centred start value. Top and left together become right and
    // top. Should both flags of one axis be set, bottom wins over top and left over right.
    uint32_t rotated = eTextAlignCentre;
    if (alignment & eTextAlignBottom)
        rotated |= eTextAlignLeft;
    else if (alignment & eTextAlignTop)
        rotated |= eTextAlignRight;
    if (alignment & eTextAlignLeft)
        rotated |= eTextAlignTop;
    else if (alignment & eTextAlignRight)
        rotated |= eTextAlignBottom;
    return rotated;
}

} // namespace

BackgroundDrawingCanvas::BGDrawBuffer::BGDrawBuffer()
{
    // The setting is read once, when the buffer is built; a later change of the library flag does
    // not reach existing canvases.
    setUseLegacyAlphaCompositing(Lib::s_bUseLegacyAlphaCompositing);
}

BackgroundDrawingCanvas::BGDrawBuffer::~BGDrawBuffer() = default;

BackgroundDrawingCanvas::BackgroundDrawingCanvas() : m_buffer(std::make_unique<BGDrawBuffer>()) {}

BackgroundDrawingCanvas::~BackgroundDrawingCanvas() = default;

int BackgroundDrawingCanvas::toPixels(int v) const
{
    // Halves round away from zero: at scale 1.5 a 3 becomes 4.5 and then 5, and -3 becomes -5.
    return int(lroundf(float(v) * m_scale));
}

Point BackgroundDrawingCanvas::toPixels(const Point& p) const
{
    return Point(toPixels(p.x), toPixels(p.y));
}

Rect BackgroundDrawingCanvas::toPixels(const Rect& r) const
{
    // The edges are scaled, not the width and height, so rectangles that touch still touch
    // afterwards. At scale 1.5 the spans 1 to 2 and 2 to 3 become 2 to 3 and 3 to 5: no gap,
    // though the widths differ.
    return Rect(toPixels(r.left), toPixels(r.top), toPixels(r.right), toPixels(r.bottom));
}

void BackgroundDrawingCanvas::setAlphaChannel(bool alpha)
{
    m_buffer->setAlphaChannel(alpha);
}

void BackgroundDrawingCanvas::resetClip()
{
    m_buffer->resetClipRect();
}

void BackgroundDrawingCanvas::setClip(const Rect& clip)
{
    m_buffer->setClipRect(toPixels(clip));
}

void BackgroundDrawingCanvas::resetOrigin()
{
    m_origin = Point(0, 0);
    m_buffer->setOrigin(m_origin);
}

void BackgroundDrawingCanvas::setOrigin(const Point& origin)
{
    // The origin is kept in pixels, as the buffer needs it; getOrigin has to convert it back.
    m_origin = toPixels(origin);
    m_buffer->setOrigin(m_origin);
}

Point BackgroundDrawingCanvas::getOrigin() const
{
    // At scale 1.5 an origin of 3 is stored as 5, and 5 / 1.5 = 3.33 rounds back to 3.
    const float back = 1.0f / m_scale;
    return Point(int(lroundf(float(m_origin.x) * back)), int(lroundf(float(m_origin.y) * back)));
}

void BackgroundDrawingCanvas::resizeBuffer()
{
    // The old drawing is lost here, since the buffer is cleared to 0 after taking its new size.
    m_buffer->setSize(toPixels(m_logicalSize.x), toPixels(m_logicalSize.y), true);
    m_buffer->clear(0);
}

void BackgroundDrawingCanvas::onSize(const Point& size)
{
    // An unchanged size must return early, or a repeated size event would wipe a valid drawing.
    if (size == m_logicalSize)
        return;
    m_logicalSize = size;
    resizeBuffer();
}

void BackgroundDrawingCanvas::setBackingScaleFactor(float scale)
{
    // As in onSize, an equal value keeps the drawing.
    if (scale == m_scale)
        return;
    m_scale = scale;
    resizeBuffer();
}

void BackgroundDrawingCanvas::clear(uint32_t colour)
{
    m_buffer->clear(colour);
}

void BackgroundDrawingCanvas::setPixel(const Point& position, uint32_t colour)
{
    // The position counts from the buffer's corner and not from the origin, which is why the
    // origin is subtracted again before the pixel is set.
    const Point at = toPixels(position);
    const Point origin = m_buffer->getOrigin();
    Rect allowed = m_buffer->getClipRect();
    // An active clip is relative to the origin, so it is moved into buffer coordinates before the
    // comparison.
    if (m_buffer->isClipActive())
        allowed.offset(origin.x, origin.y);
    // setPixelUC is reached only for a position inside both the clip and the buffer.
    allowed = allowed.intersection(Rect(0, 0, m_buffer->getWidth(), m_buffer->getHeight()));
    if (allowed.contains(at))
        m_buffer->setPixelUC(at.x - origin.x, at.y - origin.y, colour);
}

void BackgroundDrawingCanvas::strokeLine(double x0, double y0, double x1, double y1, uint32_t colour)
{
    // The coordinates are already pixels. The origin is added here because strokeSegment does not
    // apply it, and the stroke is m_scale wide so that a line stays one logical unit thick.
    const Point origin = m_buffer->getOrigin();
    DETAIL::strokeSegment(*m_buffer, x0 + origin.x, y0 + origin.y, x1 + origin.x, y1 + origin.y, m_scale,
                          colour);
}

void BackgroundDrawingCanvas::drawLine(const Point& from, const Point& to, uint32_t colour, bool)
{
    const Point a = toPixels(from);
    const Point b = toPixels(to);
    // At scale 1 the picture's own line routine is used; at scale 2 the same line becomes a stroke
    // two pixels wide.
    if (m_scale == 1.0f)
        m_buffer->drawLine(a.x, a.y, b.x, b.y, colour);
    else
        strokeLine(a.x, a.y, b.x, b.y, colour);
}

void BackgroundDrawingCanvas::drawLineV(const Point& from, int length, uint32_t colour)
{
    const Point a = toPixels(from);
    if (m_scale == 1.0f) {
        // The guard is needed only on this path, as the stroke clips to the buffer itself.
        BufferBoundsClip bounds(*m_buffer);
        m_buffer->drawLineV(a.x, a.y, length, colour);
    } else {
        strokeLine(a.x, a.y, a.x, a.y + double(length) * std::trunc(double(m_scale)), colour);
    }
}

void BackgroundDrawingCanvas::drawLineH(const Point& from, int length, uint32_t colour)
{
    const Point a = toPixels(from);
    if (m_scale == 1.0f) {
        BufferBoundsClip bounds(*m_buffer);
        m_buffer->drawLineH(a.x, a.y, length, colour);
    } else {
        strokeLine(a.x, a.y, a.x + double(length) * std::trunc(double(m_scale)), a.y, colour);
    }
}

void BackgroundDrawingCanvas::drawLineAA(float x1, float y1, float x2, float y2, uint32_t colour)
{
    if (m_scale == 1.0f)
        m_buffer->drawLineAA(x1, y1, x2, y2, colour);
    else
        strokeLine(std::trunc(x1 * m_scale), std::trunc(y1 * m_scale), std::trunc(x2 * m_scale),
                   std::trunc(y2 * m_scale), colour);
}

void BackgroundDrawingCanvas::drawRect(const Rect& rect, uint32_t colour)
{
    const Rect r = toPixels(rect);
    BufferBoundsClip bounds(*m_buffer);
    // Width and height come from the scaled edges, so the outline meets a neighbour scaled the
    // same way.
    m_buffer->drawRectangle(r.left, r.top, r.getWidth(), r.getHeight(), colour);
}

void BackgroundDrawingCanvas::fillRect(const Rect& rect, uint32_t colour)
{
    const Rect r = toPixels(rect);
    BufferBoundsClip bounds(*m_buffer);
    m_buffer->fillArea(r.left, r.top, r.getWidth(), r.getHeight(), colour);
}

void BackgroundDrawingCanvas::setAreaColor(const Rect& rect, uint32_t value)
{
    // The buffer's bounds are expressed relative to the origin, to match the rectangle. With the
    // origin at (10, 0) and a buffer of 100 by 50 they run from (-10, 0) to (90, 50).
    const Point origin = m_buffer->getOrigin();
    const Rect buffer(-origin.x, -origin.y, m_buffer->getWidth() - origin.x,
                      m_buffer->getHeight() - origin.y);
    const Rect r = toPixels(rect).intersection(buffer);
    // A rectangle wholly outside the buffer leaves nothing to set.
    if (!r.isEmpty())
        m_buffer->setAreaColor(r, value);
}

void BackgroundDrawingCanvas::invertArea(const Rect& rect)
{
    const Rect r = toPixels(rect);
    BufferBoundsClip bounds(*m_buffer);
    m_buffer->invertArea(r.left, r.top, r.getWidth(), r.getHeight());
}

void BackgroundDrawingCanvas::drawPicture(const Point& position, const LazyPicture& picture, uint32_t frame,
                                          const Rect* source, PictureCombineMode mode)
{
    // The lazy picture is resolved for the current scale; when that yields null, nothing is drawn.
    if (const Picture* resolved = picture.resolve(m_scale))
        putFrame(*m_buffer, toPixels(position), *resolved, frame, source, mode);
}

void BackgroundDrawingCanvas::drawPicture(const Point& position, const Picture& picture, uint32_t frame,
                                          const Rect* source, PictureCombineMode mode)
{
    // Position and source are scaled to pixels. A null source stays null and must not turn into
    // the empty rectangle held here as a placeholder.
    const Rect pixelSource = source ? toPixels(*source) : Rect();
    putFrame(*m_buffer, toPixels(position), picture, frame, source ? &pixelSource : nullptr, mode);
}

void BackgroundDrawingCanvas::drawPictureStretched(const Rect& rect, const LazyPicture& picture,
                                                   uint32_t frame, const Rect* clip, PictureCombineMode mode)
{
    if (const Picture* resolved = picture.resolve(m_scale))
        BackgroundDrawingCanvas::drawPictureStretched(rect, *resolved, frame, clip, mode);
}

void BackgroundDrawingCanvas::drawPictureStretched(const Rect& rect, const Picture& picture, uint32_t frame,
                                                   const Rect* clip, PictureCombineMode mode)
{
    const Rect dst = toPixels(rect);
    const Rect pixelClip = clip ? toPixels(*clip) : Rect();
    // The pointer refers to the local pixelClip, which therefore has to outlive the putStretched
    // calls; it is null when the caller gave no clip.
    const Rect* limit = clip ? &pixelClip : nullptr;
    BufferBoundsClip bounds(*m_buffer);
    if (mode == eCopySource)
        m_buffer->putStretched<Functors::CopySource>(dst, picture, frame, limit);
    else
        m_buffer->putStretched<Functors::BlendUsingAlpha>(dst, picture, frame, limit);
}

void BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(const Rect& rect, uint32_t colour,
                                                         const LazyPicture& mask, uint32_t frame,
                                                         const Rect* clip)
{
    if (const Picture* resolved = mask.resolve(m_scale))
        BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(rect, colour, *resolved, frame, clip);
}

void BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(const Rect& rect, uint32_t colour,
                                                         const Picture& mask, uint32_t frame,
                                                         const Rect* clip)
{
    // Being declared first, the guard is destroyed last, so the bounds hold for as long as the
    // combiner exists.
    BufferBoundsClip bounds(*m_buffer);
    APX::PictureCombiner<Functors::DyeUsingAlphaMask> dye(*m_buffer, Functors::DyeUsingAlphaMask(colour));
    dye.combineStretchedApplySourceAnimation(toPixels(rect), mask, frame, clip);
}

void BackgroundDrawingCanvas::drawText(const std::string& text, const Rect& rect, const Font& font,
                                       uint32_t colour, eTextAlignment alignment, eTextRotation rotation)
{
    // The scale is state of the font, which may last have been used at another scale, so it is set
    // before each drawing.
    font.setBackingScaleFactor(m_scale);
    if (rotation == eTextRotationNone)
        font.renderTextMultiline(*m_buffer, toPixels(rect), text, colour, Font::eAlignment(alignment), 0);
    else
        drawText90Degree(text, toPixels(rect), font, colour, alignment);
}

void BackgroundDrawingCanvas::drawText90Degree(const std::string& text, const Rect& rect, const Font& font,
                                               uint32_t colour, uint32_t alignment)
{
    Picture& buffer = *m_buffer;
    const Point origin = buffer.getOrigin();
    const Rect part = rect.intersection(Rect(std::max(-origin.x, 0), std::max(-origin.y, 0),
                                             buffer.getWidth() - origin.x, buffer.getHeight() - origin.y));
    if (part.isEmpty())
        return;
    // Width and height swap with the quarter turn: a part 20 wide and 50 high needs a scratch of
    // 50 by 20.
    const int width = part.getHeight();
    const int height = part.getWidth();
    Picture& scratch = m_rotationScratch;
    // The scratch is a member reused from call to call. If it cannot get its size, the text is
    // left out.
    if (!scratch.setSize(width, height, false))
        return;
    // Text has to blend in the scratch by the same rule as in the buffer, or rotated text would
    // look different from upright text.
    scratch.setUseLegacyAlphaCompositing(buffer.getUseLegacyAlphaCompositing());

    // Scratch pixel (x, y) stands for the canvas pixel (left + y, bottom - 1 - x): the scratch's
    // rows run up the canvas, so text laid out on them reads from bottom to top.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *scratch.pixelAddress(x, y) = *buffer.pixelAddress(part.left + y, part.bottom - 1 - x);
    // The scratch was filled with the background first, so glyph edges blend with what is already
    // drawn. With part.left 10 and part.bottom 60, scratch pixel (0, 0) is canvas pixel (10, 59)
    // and (5, 2) is (12, 54).
    font.renderTextMultiline(scratch, Rect(0, 0, width, height), text, colour,
                             Font::eAlignment(rotatedAlignment(alignment)), 0);

    // The scratch already holds the composited result, so its pixels are stored, not blended again.
    const Rect clip = buffer.getClipRect();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Point at(part.left + y, part.bottom - 1 - x);
            // Writing through pixelAddress bypasses the picture's own clipping, so the clip is
            // tested here pixel by pixel.
            if (clip.contains(at))
                *buffer.pixelAddress(at.x, at.y) = *scratch.pixelAddress(x, y);
        }
}

} // namespace ZQ::WDG
