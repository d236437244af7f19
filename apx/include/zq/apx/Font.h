#pragma once
// A text font made from TrueType or OpenType data: measures UTF-8 text in pixels and renders
// it, anti-aliased, into a picture. Glyphs are cached per pixel size, hinting and backing scale.

#include "zq/apx/FTCharBitmap.h"
#include "zq/fnd/CharSequence.h"
#include "zq/fnd/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::FND {
class Stream;
}

namespace ZQ::APX {

class Picture;

namespace DETAIL {
class FTRenderCache;
class FreeType;
} // namespace DETAIL

class Font {
public:
    enum eStyleFlags : uint32_t {
        eStyleBold = 1u << 0,
        eStyleItalic = 1u << 1,
        eStyleUnderline = 1u << 2,
        eStyleCompiledIn = 1u << 3,
        eStyleHinting = 1u << 4,
    };
    enum eAlignment : uint32_t {
        eAlignRight = 0x1,
        eAlignBottom = 0x10,
        eAlignTop = 0x100,
        eAlignLeft = 0x1000,
    };
    enum eRounding { eRoundNearest = 0, eRoundDown = 1, eRoundUp = 2 };

    struct CreateData {
        std::string name;
        uint32_t resourceId = 0;
        int32_t pixelSize = 0;
        uint32_t styleFlags = 0;
        void* fontEngine = nullptr; // FontEngine::handle; null means the system engine

        bool operator<(const CreateData& o) const;
    };

    explicit Font(const CreateData& data);
    Font(FND::Stream& stream, const CreateData& data);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the compiled-in "TTFd" resource of the request's id. False when the font already
    // has caches, the id is 0, or the data cannot be read or opened.
    bool create(const CreateData& data);
    bool create(FND::Stream& stream, const CreateData& data);
    bool allocateFont(const CreateData& data, const std::vector<uint8_t>& bytes);
    bool hasCaches() const { return !m_caches.empty(); }

    int getStringWidth(const char* text, int len) const;
    int getStringWidthMultiline(const std::string& text) const;
    int getCharPos(const char* text, int x, eRounding rounding) const;
    int getCharHeight() const;
    int getHorizontalAlignmentOffset(const char* text, eAlignment alignment, int width) const;

    void renderChar(Picture& picture, int x, int baselineY, const DETAIL::FTCharBitmap& bitmap,
                    unsigned colour) const;
    void renderTextMultiline(Picture& picture, const FND::Rect& rect, const FND::CharSequence<char>& text,
                             unsigned colour, eAlignment alignment, int lineSpacing) const;

    void setBackingScaleFactor(float scale) const;
    float getBackingScaleFactor() const { return m_scale; }
    int getPixelSize() const { return m_pixelSize; }

private:
    DETAIL::FTRenderCache* currentCache() const;
    int advanceOf(DETAIL::FTRenderCache& cache, char32_t c) const;
    int lineWidth(const char* begin, const char* end, int limit) const;
    int alignmentOffset(const char* begin, const char* end, uint32_t alignment, int width) const;

    std::shared_ptr<DETAIL::FreeType> m_engine; // kept alive while the font may ask it again
    mutable std::map<float, std::shared_ptr<DETAIL::FTRenderCache>> m_caches;
    uint32_t m_resourceId = 0;
    std::string m_name;
    int32_t m_pixelSize = 0;
    mutable float m_scale = 1.0f;
    bool m_underline = false;
    bool m_hinting = false;
};

} // namespace ZQ::APX
