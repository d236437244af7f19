#pragma once
// The drawing surface that painting code uses. Positions and sizes are logical units (points);
// the surface turns them into device pixels at its backing scale factor.

#include "zq/fnd/Rect.h"

#include <cstdint>
#include <string>

namespace ZQ::APX {
class Font;
class Picture;
} // namespace ZQ::APX

namespace ZQ::WDG {

class LazyPicture;

// How a picture meets what is already drawn: a copy, or any other value for a tint through the
// source's alpha.
enum PictureCombineMode : uint32_t {
    eCopySource = 0,
    eBlendUsingAlpha = 1,
};

enum eTextRotation : uint32_t {
    eTextRotationNone = 0,
    eTextRotation90 = 1, // turned counter-clockwise, reading from bottom to top
};

// Alignment bits, combinable; no bit on an axis centres on it.
enum eTextAlignment : uint32_t {
    eTextAlignCentre = 0,
    eTextAlignRight = 0x1,
    eTextAlignBottom = 0x10,
    eTextAlignTop = 0x100,
    eTextAlignLeft = 0x1000,
};

class Canvas {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas() = default;

    virtual void setAlphaChannel(bool alpha) = 0;
    virtual void resetClip() = 0;
    virtual void setClip(const FND::Rect& clip) = 0;
    virtual void resetOrigin() = 0;
    virtual void setOrigin(const FND::Point& origin) = 0;
    virtual FND::Point getOrigin() const = 0;
    virtual void onSize(const FND::Point& size) = 0;
    virtual void clear(uint32_t colour) = 0;
    virtual void setPixel(const FND::Point& position, uint32_t colour) = 0;
    virtual void drawLine(const FND::Point& from, const FND::Point& to, uint32_t colour, bool unused) = 0;
    virtual void drawLineV(const FND::Point& from, int length, uint32_t colour) = 0;
    virtual void drawLineH(const FND::Point& from, int length, uint32_t colour) = 0;
    virtual void drawLineAA(float x1, float y1, float x2, float y2, uint32_t colour) = 0;
    virtual void drawRect(const FND::Rect& rect, uint32_t colour) = 0;
    virtual void fillRect(const FND::Rect& rect, uint32_t colour) = 0;
    virtual void setAreaColor(const FND::Rect& rect, uint32_t value) = 0;
    virtual void invertArea(const FND::Rect& rect) = 0;
    virtual void drawPicture(const FND::Point& position, const LazyPicture& picture, uint32_t frame,
                             const FND::Rect* source, PictureCombineMode mode) = 0;
    virtual void drawPicture(const FND::Point& position, const APX::Picture& picture, uint32_t frame,
                             const FND::Rect* source, PictureCombineMode mode) = 0;
    virtual void drawPictureStretched(const FND::Rect& rect, const LazyPicture& picture, uint32_t frame,
                                      const FND::Rect* clip, PictureCombineMode mode) = 0;
    virtual void drawPictureStretched(const FND::Rect& rect, const APX::Picture& picture, uint32_t frame,
                                      const FND::Rect* clip, PictureCombineMode mode) = 0;
    virtual void dyeUsingStretchedAlphaMask(const FND::Rect& rect, uint32_t colour, const LazyPicture& mask,
                                            uint32_t frame, const FND::Rect* clip) = 0;
    virtual void dyeUsingStretchedAlphaMask(const FND::Rect& rect, uint32_t colour, const APX::Picture& mask,
                                            uint32_t frame, const FND::Rect* clip) = 0;
    virtual void drawText(const std::string& text, const FND::Rect& rect, const APX::Font& font,
                          uint32_t colour, eTextAlignment alignment, eTextRotation rotation) = 0;
    virtual void setBackingScaleFactor(float scale) = 0;
    virtual float getBackingScaleFactor() const = 0;
    virtual const APX::Picture& getPicture() const = 0;
    virtual const void* getRawData() const = 0;
};

} // namespace ZQ::WDG
