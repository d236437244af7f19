/*
 * Keeps one glyph cache per backing scale and uses that of the current scale to measure, hit-test
 * and draw UTF-8 text. A create call reads the font's bytes and makes the cache for scale 1;
 * setBackingScaleFactor adds others later under the same font key. Measuring and drawing round
 * each advance to whole pixels alike and both skip invalid sequences, so an alignment computed
 * from a width fits what is drawn. Without a cache for the current scale, widths are 0 and nothing
 * is drawn.
 */
#include "zq/apx/Font.h"

#include "FreeTypeEngine.h"
#include "Utf8Walk.h"
#include "zq/apx/FontEngine.h"
#include "zq/apx/Picture.h"
#include "zq/apx/ResourceFacade.h"
#include "zq/fnd/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace ZQ::APX {

using FND::Rect;

namespace {

constexpr int kHeightWithoutCache = 10;

// The resource number decides when there is one; a font with number 0 is told apart by name alone.
DETAIL::FontKey keyOf(uint32_t resourceId, const std::string& name)
{
    return resourceId != 0 ? DETAIL::FontKey(resourceId) : DETAIL::FontKey(name);
}

const char* endOfText(const char* text)
{
    return text + std::strlen(text);
}

} // namespace

// The font engine takes no part in the order, so two records that differ only in it count as equal
// in a sorted container.
bool Font::CreateData::operator<(const CreateData& o) const
{
    return std::tie(resourceId, pixelSize, styleFlags, name) <
           std::tie(o.resourceId, o.pixelSize, o.styleFlags, o.name);
}

Font::Font(const CreateData& data)
{
    create(data);
}

Font::Font(FND::Stream& stream, const CreateData& data)
{
    create(stream, data);
}

Font::~Font() = default;

// A font is created once: with caches present the call fails and changes nothing.
bool Font::create(const CreateData& data)
{
    if (hasCaches() || data.resourceId == 0)
        return false;
    std::unique_ptr<FND::Stream> stream =
        ResourceFacade::getResource(data.resourceId, "TTFd", FND::Endian::eLittleEndian);
    if (!stream)
        return false;
    const boost::optional<std::vector<unsigned char>> bytes = FND::toStdVectorRaw<unsigned char>(*stream);
    return bytes && allocateFont(data, *bytes);
}

bool Font::create(FND::Stream& stream, const CreateData& data)
{
    if (hasCaches())
        return false;
    const boost::optional<std::vector<unsigned char>> bytes = FND::toStdVectorRaw<unsigned char>(stream);
    return bytes && allocateFont(data, *bytes);
}

bool Font::allocateFont(const CreateData& data, const std::vector<uint8_t>& bytes)
{
    void* handle = data.fontEngine ? data.fontEngine : getSystemFontEngine().handle();
    // Shares ownership, so the engine lives at least as long as this font; the handle must
    // therefore point to an engine already held by a shared_ptr.
    m_engine = static_cast<DETAIL::FreeType*>(handle)->shared_from_this();
    m_resourceId = data.resourceId;
    m_name = data.name;
    m_pixelSize = data.pixelSize;
    m_underline = (data.styleFlags & eStyleUnderline) != 0;
    m_hinting = (data.styleFlags & eStyleHinting) != 0;
    std::shared_ptr<DETAIL::FTRenderCache> cache = DETAIL::FreeType::createRenderCache(
        m_engine.get(), keyOf(m_resourceId, m_name), {m_pixelSize, m_hinting}, &bytes);
    if (!cache)
        return false;
    m_caches[1.0f] = std::move(cache);
    return true;
}

// Looks for the exact scale and does not fall back to a neighbouring one, so callers have to cope
// with null.
DETAIL::FTRenderCache* Font::currentCache() const
{
    auto it = m_caches.find(m_scale);
    return it == m_caches.end() ? nullptr : it->second.get();
}

int Font::advanceOf(DETAIL::FTRenderCache& cache, char32_t c) const
{
    const DETAIL::FTCharBitmap* b = cache.getCharBitmap(c);
    // Nearest, halves to even: 6.5 pixels count 6, 7.5 count 8.
    return b ? int(std::lrint(b->advance / 64.0)) : 0;
}

// Stops at a newline, a zero byte or once the sum reaches the limit, so the result can pass the
// limit by part of a character: with 8-pixel characters and a limit of 20 it returns 24.
int Font::lineWidth(const char* begin, const char* end, int limit) const
{
    DETAIL::FTRenderCache* cache = currentCache();
    if (!cache)
        return 0;
    int sum = 0;
    for (const char* p = begin; p < end && *p != '\0' && *p != '\n' && sum < limit;) {
        const DETAIL::Utf8Char ch = DETAIL::decodeUtf8(p, end);
        if (ch.valid)
            sum += advanceOf(*cache, ch.code);
        p = ch.next;
    }
    return sum;
}

int Font::getStringWidth(const char* text, int len) const
{
    if (!text || len == 0)
        return 0;
    // A length of -1 means up to the terminating zero; other lengths count bytes, not characters.
    const char* end = len == -1 ? endOfText(text) : text + len;
    return lineWidth(text, end, std::numeric_limits<int>::max());
}

int Font::getStringWidthMultiline(const std::string& text) const
{
    int widest = 0;
    size_t start = 0;
    // Equality is let through so that the empty line after a final newline is visited too; the
    // next start is then past the size and ends the loop.
    while (start <= text.size()) {
        size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        widest = std::max(
            widest, lineWidth(text.data() + start, text.data() + stop, std::numeric_limits<int>::max()));
        start = stop + 1;
    }
    return widest;
}

// Returns a byte offset, always at a character boundary, and the end of the first line when x lies
// beyond it.
int Font::getCharPos(const char* text, int x, eRounding rounding) const
{
    if (x <= 0 || !text)
        return 0;
    DETAIL::FTRenderCache* cache = currentCache();
    const char* end = endOfText(text);
    int sum = 0;
    const char* p = text;
    while (p < end && *p != '\n') {
        const DETAIL::Utf8Char ch = DETAIL::decodeUtf8(p, end);
        const int after = sum + (ch.valid && cache ? advanceOf(*cache, ch.code) : 0);
        if (x < after) {
            // With 10-pixel characters and x at 14, the second one spans 10 to 20: nearest
            // compares 6 with 4 and stays before it, rounding up goes behind it. At 15 the halves
            // tie and nearest stays before.
            const bool takeAfter =
                rounding == eRoundUp || (rounding == eRoundNearest && (after - x) < (x - sum));
            return int((takeAfter ? ch.next : p) - text);
        }
        sum = after;
        p = ch.next;
    }
    return int(p - text);
}

int Font::getCharHeight() const
{
    const DETAIL::FTRenderCache* cache = currentCache();
    return cache ? cache->lineHeight() : kHeightWithoutCache;
}

int Font::alignmentOffset(const char* begin, const char* end, uint32_t alignment, int width) const
{
    if (alignment & eAlignLeft)
        return 0;
    // The width serves as the limit too, so measuring stops once the text is known not to fit;
    // such text starts at the left edge.
    const int w = lineWidth(begin, end, width);
    if (w >= width)
        return 0;
    if (alignment & eAlignRight)
        return width - w;
    // Neither left nor right means centred, with an odd pixel going to the left: 7 in 10 gives an
    // offset of 2.
    return (width - w + 1) / 2;
}

int Font::getHorizontalAlignmentOffset(const char* text, eAlignment alignment, int width) const
{
    return text ? alignmentOffset(text, endOfText(text), alignment, width) : 0;
}

// x and y are the pen on the baseline; the bitmap's left and top lead from there to its first
// pixel.
void Font::renderChar(Picture& picture, int x, int y, const DETAIL::FTCharBitmap& bitmap,
                      unsigned colour) const
{
    const DETAIL::FTRenderCache* cache = currentCache();
    if (m_underline && cache)
        picture.fillArea(x, y - cache->underlinePosition(), int(std::lrint(bitmap.advance / 64.0)),
                         cache->underlineThickness(), colour);
    // The clip, and never outside the buffer whatever the origin.
    const Rect& clip = picture.getClipRect();
    const FND::Point& o = picture.getOrigin();
    // Coordinates are relative to the picture's origin, so the buffer spans -o.x up to its width
    // less o.x.
    const int left = std::max(clip.left, -o.x), right = std::min(clip.right, picture.getWidth() - o.x);
    const int top = std::max(clip.top, -o.y), bottom = std::min(clip.bottom, picture.getHeight() - o.y);
    const uint32_t alpha = colour >> 24;
    for (int r = 0; r < bitmap.rows; ++r) {
        const int py = y - bitmap.top + r;
        if (py < top || py >= bottom)
            continue;
        const uint8_t* row = bitmap.coverage.data() + size_t(r) * size_t(bitmap.pitch);
        for (int i = 0; i < bitmap.width; ++i) {
            const int px = x + bitmap.left + i;
            if (px < left || px >= right)
                continue;
            // Coverage times the colour's alpha; below 255 the weight would come out as 0 and the
            // pixel stays unchanged. Coverage 128 with alpha 128 gives 16384 and so a weight of
            // 64.
            const uint32_t c = uint32_t(row[i]) * alpha;
            if (c < 255)
                continue;
            const uint32_t w = c / 255;
            uint32_t* d = picture.pixelAddress(px, py);
            // Alpha adds up and is capped at 255, while the colour channels are mixed with weights
            // that sum to 256, so a shift can stand in for the division.
            const uint32_t da = std::min<uint32_t>((*d >> 24) + w, 255);
            uint32_t out = da << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dc = (*d >> shift) & 0xFF, kc = (colour >> shift) & 0xFF;
                out |= (((dc * (256 - w) + kc * w) >> 8) & 0xFF) << shift;
            }
            *d = out;
        }
    }
}

void Font::renderTextMultiline(Picture& picture, const Rect& rect, const FND::CharSequence<char>& text,
                               unsigned colour, eAlignment alignment, int lineSpacing) const
{
    DETAIL::FTRenderCache* cache = currentCache();
    if (!cache || text.empty() || text[0] == '\0' || rect.isEmpty() || !picture.getPixels())
        return;

    const FND::Point savedOrigin = picture.getOrigin();
    const bool savedActive = picture.isClipActive();
    const Rect savedClip = picture.getClipRect();
    // Narrows an active clip and never widens it; the old one was read first because this call
    // replaces it.
    picture.setClipRect(savedActive ? rect.intersection(savedClip) : rect);

    const char* begin = text.data();
    const char* end = begin + text.length();
    end = std::find(begin, end, '\0');
    const int n = int(std::count(begin, end, '\n'));
    const int lineHeight = cache->lineHeight();
    const int ascent = cache->ascent();
    // Spacing counts only between lines: three lines of 12 with a spacing of 2 make 40. In a
    // rectangle from 0 to 100 the first line's top is then at 60 for bottom alignment and at 30
    // when centred.
    const int64_t total = int64_t(n + 1) * lineHeight + int64_t(lineSpacing) * n;
    int64_t baseline;
    if (alignment & eAlignBottom)
        baseline = rect.bottom - total + ascent;
    else if (alignment & eAlignTop)
        baseline = rect.top + ascent;
    else
        baseline = rect.top + ascent + (rect.bottom - total - rect.top) / 2;

    for (const char* line = begin; line <= end && baseline <= rect.bottom;) {
        const char* lineEnd = std::find(line, end, '\n');
        // Lines wholly above the rectangle are not drawn but still move the baseline on.
        if (baseline + lineHeight >= rect.top) {
            int pen = rect.left + alignmentOffset(line, lineEnd, alignment, rect.getWidth());
            for (const char* p = line; p < lineEnd && pen < rect.right;) {
                const DETAIL::Utf8Char ch = DETAIL::decodeUtf8(p, lineEnd);
                p = ch.next;
                if (!ch.valid)
                    continue;
                if (const DETAIL::FTCharBitmap* b = cache->getCharBitmap(ch.code)) {
                    renderChar(picture, pen, int(baseline), *b, colour);
                    // Must round as advanceOf does, or the drawn line would drift from the width
                    // its alignment was computed with.
                    pen += int(std::lrint(b->advance / 64.0));
                }
            }
        }
        if (lineEnd == end)
            break;
        line = lineEnd + 1;
        baseline += lineHeight + lineSpacing;
    }

    picture.resetClipRect();
    picture.setOrigin(savedOrigin);
    if (savedActive)
        picture.setClipRect(savedClip);
}

// Const because only the choice of cache changes; a font not yet created just records the scale.
void Font::setBackingScaleFactor(float scale) const
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    if (m_caches.count(scale) || !m_engine)
        return;
    // No bytes are passed, so the engine has to find the font by the key used at creation. The
    // pixel size is scaled and rounded: 13 at a scale of 1.5 is 19.5 and becomes 20.
    std::shared_ptr<DETAIL::FTRenderCache> cache =
        DETAIL::FreeType::createRenderCache(m_engine.get(), keyOf(m_resourceId, m_name),
                                            {int(lroundf(float(m_pixelSize) * scale)), m_hinting}, nullptr);
    if (cache)
        m_caches[scale] = std::move(cache);
}

} // namespace ZQ::APX
