#pragma once
// FreeType behind the font engine: the library, the font files by key, and one render cache
// per face, pixel size and hinting mode.

#include "zq/apx/FTCharBitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace ZQ::APX::DETAIL {

class FreeType;

// A font is keyed by its resource id when that is not 0, else by its name.
using FontKey = std::variant<uint32_t, std::string>;
// Pixel size and hinting.
using SizeHint = std::pair<int, bool>;

struct SizeHintHash {
    size_t operator()(const SizeHint& s) const { return std::hash<int>()(s.first) * 2 + (s.second ? 1 : 0); }
};

class FTRenderCache {
public:
    // Takes over the face; keeps the library alive for as long as the face exists.
    FTRenderCache(std::shared_ptr<FreeType> library, FT_Face face, SizeHint sizeHint);
    ~FTRenderCache();
    FTRenderCache(const FTRenderCache&) = delete;
    FTRenderCache& operator=(const FTRenderCache&) = delete;

    // The glyph of c, else of '?', else null.
    const FTCharBitmap* getCharBitmap(char32_t c);

    int pixelSize() const { return m_pixelSize; }
    bool hinting() const { return m_hinting; }
    int lineHeight() const { return m_lineHeight; }
    int ascent() const { return m_ascent; }
    int underlinePosition() const { return m_underlinePosition; }
    int underlineThickness() const { return m_underlineThickness; }

private:
    const FTCharBitmap* loadGlyph(char32_t c);

    std::shared_ptr<FreeType> m_library;
    FT_Face m_face;
    int m_pixelSize;
    bool m_hinting;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_underlinePosition = 0;
    int m_underlineThickness = 0;
    std::unordered_map<char32_t, FTCharBitmap> m_glyphs;
};

struct FTFontData {
    std::vector<uint8_t> bytes;
    std::unordered_map<SizeHint, std::weak_ptr<FTRenderCache>, SizeHintHash> caches;
};

class FreeType : public std::enable_shared_from_this<FreeType> {
public:
    FreeType();
    ~FreeType();
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    FTFontData& addFont(const FontKey& key, std::vector<uint8_t> bytes);
    // bytes may be null: then only data registered before can serve.
    static std::shared_ptr<FTRenderCache> createRenderCache(void* engineHandle, const FontKey& key,
                                                            SizeHint sizeHint,
                                                            const std::vector<uint8_t>* bytes);
    std::shared_ptr<FTRenderCache> generateFontFace(FTFontData& data, SizeHint sizeHint);

private:
    FT_Library m_library = nullptr;
    std::unordered_map<FontKey, FTFontData> m_fonts;
};

// Makes any FreeType bitmap 8-bit coverage 0..255; false for modes that have no coverage.
bool convertToCoverage(FT_Library library, const FT_Bitmap& bitmap, FTCharBitmap& out);

} // namespace ZQ::APX::DETAIL
