/*
 * Turns font files held in memory into cached 8-bit glyph bitmaps and pixel metrics. A request
 * finds or registers the font by key, then reuses the live cache for that size and hinting or
 * opens a new face. The cache renders a character when it is first asked for and keeps the result.
 * Each cache holds the library object by shared pointer, while the library knows its caches only
 * by weak pointers, so a face closes with its last user, before the library and the font bytes go.
 */
#include "FreeTypeEngine.h"

#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZQ::APX::DETAIL {

namespace {

constexpr FT_Int32 kLoadHinted = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
constexpr FT_Int32 kLoadUnhinted = FT_LOAD_RENDER | FT_LOAD_NO_HINTING;

// Font units to whole pixels, rounded to nearest: 1900 units at 16 pixels with 2048 units per EM
// is 14.84, so 15.
long scaled(double units, int pixelSize, double unitsPerEM)
{
    return std::lround(units * pixelSize / unitsPerEM);
}

} // namespace

FTRenderCache::FTRenderCache(std::shared_ptr<FreeType> library, FT_Face face, SizeHint sizeHint)
    : m_library(std::move(library)), m_face(face), m_pixelSize(sizeHint.first), m_hinting(sizeHint.second)
{
    const double units = face->units_per_EM;
    const int s = m_pixelSize;
    m_lineHeight = int(scaled(double(face->bbox.yMax) - face->bbox.yMin, s, units));
    m_ascent = int(scaled(face->bbox.yMax, s, units));
    m_underlinePosition = int(scaled(face->underline_position, s, units));
    // Rounded up, not to nearest, so a thin underline keeps a pixel: 50 units at 10 pixels and
    // 1000 per EM is 0.5, which gives 1.
    m_underlineThickness = int(std::ceil(double(face->underline_thickness) * s / units));
    // The underline position is normally negative, so the difference is its row counted from the
    // top of the line. With ascent 8, position -2 and height 10 the row is 10, just past rows 0 to
    // 9, and the height becomes 11.
    if (m_ascent - m_underlinePosition >= m_lineHeight)
        ++m_lineHeight;
}

FTRenderCache::~FTRenderCache()
{
    // Runs before m_library is released, so the library is still there to close the face.
    FT_Done_Face(m_face);
}

const FTCharBitmap* FTRenderCache::loadGlyph(char32_t c)
{
    if (FT_Load_Char(m_face, c, m_hinting ? kLoadHinted : kLoadUnhinted) != 0)
        return nullptr;
    const FT_GlyphSlot slot = m_face->glyph;
    FTCharBitmap bitmap;
    // FreeType gives the advance in 1/64 pixel and it is stored that way: 10 pixels is 640.
    bitmap.advance = int(slot->advance.x);
    bitmap.top = slot->bitmap_top;
    bitmap.left = slot->bitmap_left;
    // The slot's bitmap is overwritten by the next load on this face, so the pixels are copied out
    // here.
    if (!convertToCoverage(slot->library, slot->bitmap, bitmap))
        return nullptr;
    // Map nodes do not move on a rehash, so the returned pointer holds for as long as this cache
    // lives.
    return &(m_glyphs[c] = std::move(bitmap));
}

const FTCharBitmap* FTRenderCache::getCharBitmap(char32_t c)
{
    if (auto it = m_glyphs.find(c); it != m_glyphs.end())
        return &it->second;
    // A failure is not remembered: a character that fails to load is tried again at the next
    // request.
    if (const FTCharBitmap* b = loadGlyph(c))
        return b;
    if (auto it = m_glyphs.find(U'?'); it != m_glyphs.end())
        return &it->second;
    // When c is '?' itself, its load has just failed above, so there is no second try.
    return c == U'?' ? nullptr : loadGlyph(U'?');
}

bool convertToCoverage(FT_Library library, const FT_Bitmap& bitmap, FTCharBitmap& out)
{
    out.width = int(bitmap.width);
    out.rows = int(bitmap.rows);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
        // Whole rows are copied with their padding, so the pitch may exceed the width; readers
        // must step by pitch. A glyph without pixels gives empty coverage and still succeeds.
        out.pitch = std::abs(bitmap.pitch);
        out.coverage.resize(size_t(out.rows) * size_t(out.pitch));
        for (int r = 0; r < out.rows; ++r) {
            // A negative pitch means the rows are stored bottom-up.
            const unsigned char* row = bitmap.pitch >= 0
                                           ? bitmap.buffer + size_t(r) * size_t(out.pitch)
                                           : bitmap.buffer + size_t(out.rows - 1 - r) * size_t(out.pitch);
            if (out.pitch)
                std::memcpy(out.coverage.data() + size_t(r) * size_t(out.pitch), row, size_t(out.pitch));
        }
        return true;
    }
    // Monochrome or fewer gray levels (embedded bitmaps): one byte per pixel, scaled to 0..255.
    int levels = 0;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        levels = 2;
        break;
    case FT_PIXEL_MODE_GRAY2:
        levels = 4;
        break;
    case FT_PIXEL_MODE_GRAY4:
        levels = 16;
        break;
    case FT_PIXEL_MODE_GRAY:
        levels = bitmap.num_grays;
        break;
    default:
        return false;
    }
    // Fewer than two levels would make the divisor below zero or negative.
    if (levels < 2)
        return false;
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    // Alignment 1 unpacks to one byte per pixel without row padding; the values are still raw
    // levels, such as 0 to 15 for 4-bit gray.
    if (FT_Bitmap_Convert(library, &bitmap, &converted, 1) != 0) {
        FT_Bitmap_Done(library, &converted);
        return false;
    }
    out.pitch = std::abs(converted.pitch);
    out.coverage.assign(size_t(out.rows) * size_t(out.pitch), 0);
    for (int r = 0; r < out.rows; ++r)
        for (int i = 0; i < out.pitch; ++i) {
            const unsigned v = converted.buffer[size_t(r) * size_t(out.pitch) + size_t(i)];
            // The top level maps to 255: level 7 of 16 gives 7 * 255 / 15 = 119, and a set
            // monochrome pixel gives 255.
            out.coverage[size_t(r) * size_t(out.pitch) + size_t(i)] =
                uint8_t(std::min(255u, v * 255u / unsigned(levels - 1)));
        }
    FT_Bitmap_Done(library, &converted);
    return true;
}

FreeType::FreeType()
{
    // A failed start leaves the library null, and generateFontFace then returns null for any face
    // not already cached.
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

FreeType::~FreeType()
{
    m_fonts.clear();
    if (m_library)
        FT_Done_FreeType(m_library);
}

FTFontData& FreeType::addFont(const FontKey& key, std::vector<uint8_t> bytes)
{
    // The first registration of a key wins and later bytes are dropped, because open faces may
    // still be reading the stored ones.
    auto [it, inserted] = m_fonts.try_emplace(key);
    if (inserted)
        it->second.bytes = std::move(bytes);
    return it->second;
}

std::shared_ptr<FTRenderCache> FreeType::createRenderCache(void* engineHandle, const FontKey& key,
                                                           SizeHint sizeHint,
                                                           const std::vector<uint8_t>* bytes)
{
    auto* engine = static_cast<FreeType*>(engineHandle);
    if (!engine)
        return nullptr;
    auto it = engine->m_fonts.find(key);
    if (it == engine->m_fonts.end()) {
        if (!bytes)
            return nullptr;
        // The bytes are copied into the font table and stay registered even if the face cannot be
        // opened, so later calls may pass null.
        return engine->generateFontFace(engine->addFont(key, *bytes), sizeHint);
    }
    return engine->generateFontFace(it->second, sizeHint);
}

std::shared_ptr<FTRenderCache> FreeType::generateFontFace(FTFontData& data, SizeHint sizeHint)
{
    // Only a weak pointer is kept, so an entry can outlive its cache; an expired one is erased and
    // the face opened anew.
    auto it = data.caches.find(sizeHint);
    if (it != data.caches.end()) {
        if (std::shared_ptr<FTRenderCache> live = it->second.lock())
            return live;
        data.caches.erase(it);
    }
    if (!m_library || data.bytes.empty() || sizeHint.first <= 0)
        return nullptr;
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the bytes must stay unchanged while
    // the face is open. The cache ensures their lifetime by holding this object.
    if (FT_New_Memory_Face(m_library, data.bytes.data(), FT_Long(data.bytes.size()), 0, &face) != 0)
        return nullptr;
    // A face without outlines (units per EM 0) cannot be measured: treat it as unopenable.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(sizeHint.first)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // From here the cache owns the face. shared_from_this requires this object to be held by a
    // shared_ptr, as FontEngine does.
    auto cache = std::make_shared<FTRenderCache>(shared_from_this(), face, sizeHint);
    data.caches[sizeHint] = cache;
    return cache;
}

} // namespace ZQ::APX::DETAIL
