#pragma once
// The offscreen canvas of a window: a picture of the window's size in device pixels. Every
// logical coordinate v becomes the pixel lroundf(v * scale); rectangles convert their edges.

#include "zq/apx/Picture.h"
#include "zq/wdg/Canvas.h"

#include <memory>

namespace ZQ::WDG {

class BackgroundDrawingCanvas : public Canvas {
public:
    // The buffer picture; it composites the way the toolkit's legacy-alpha setting says.
    class BGDrawBuffer : public APX::Picture {
    public:
        BGDrawBuffer();
        ~BGDrawBuffer() override;
    };

    BackgroundDrawingCanvas();
    ~BackgroundDrawingCanvas() override;

    void setAlphaChannel(bool alpha) override;
    void resetClip() override;
    void setClip(const FND::Rect& clip) override;
    void resetOrigin() override;
    void setOrigin(const FND::Point& origin) override;
    FND::Point getOrigin() const override;
    // Resizes and clears the buffer when the logical size changes.
    void onSize(const FND::Point& size) override;
    // The whole buffer, whatever the clip and origin.
    void clear(uint32_t colour) override;
    // The converted point is a buffer position (the origin is not added); drawn only inside the
    // clipped area.
    void setPixel(const FND::Point& position, uint32_t colour) override;
    // At any scale but 1 the four lines are stroked anti-aliased, scale pixels wide, and are
    // limited by the buffer's edges only, not by the clip.
    void drawLine(const FND::Point& from, const FND::Point& to, uint32_t colour, bool unused) override;
    // Away from scale 1 the line's end lies length * trunc(scale) pixels from its start.
    void drawLineV(const FND::Point& from, int length, uint32_t colour) override;
    void drawLineH(const FND::Point& from, int length, uint32_t colour) override;
    // Away from scale 1 the end points are multiplied by the scale and truncated.
    void drawLineAA(float x1, float y1, float x2, float y2, uint32_t colour) override;
    void drawRect(const FND::Rect& rect, uint32_t colour) override;
    void fillRect(const FND::Rect& rect, uint32_t colour) override;
    // Stores the value unblended and unclipped (but never outside the buffer).
    void setAreaColor(const FND::Rect& rect, uint32_t value) override;
    void invertArea(const FND::Rect& rect) override;
    // A lazy picture is resolved at the scale; its source rectangle is in that picture's pixels.
    void drawPicture(const FND::Point& position, const LazyPicture& picture, uint32_t frame,
                     const FND::Rect* source, PictureCombineMode mode) override;
    // The source rectangle is logical, relative to the frame.
    void drawPicture(const FND::Point& position, const APX::Picture& picture, uint32_t frame,
                     const FND::Rect* source, PictureCombineMode mode) override;
    // Nine-slice into the rectangle; clip is a logical destination rectangle limiting the drawing.
    void drawPictureStretched(const FND::Rect& rect, const LazyPicture& picture, uint32_t frame,
                              const FND::Rect* clip, PictureCombineMode mode) override;
    void drawPictureStretched(const FND::Rect& rect, const APX::Picture& picture, uint32_t frame,
                              const FND::Rect* clip, PictureCombineMode mode) override;
    // The mask's alpha dyes the rectangle, nine-slice; clip is a destination rectangle in pixels.
    void dyeUsingStretchedAlphaMask(const FND::Rect& rect, uint32_t colour, const LazyPicture& mask,
                                    uint32_t frame, const FND::Rect* clip) override;
    void dyeUsingStretchedAlphaMask(const FND::Rect& rect, uint32_t colour, const APX::Picture& mask,
                                    uint32_t frame, const FND::Rect* clip) override;
    void drawText(const std::string& text, const FND::Rect& rect, const APX::Font& font, uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation) override;
    // Resizes and clears the buffer when the scale changes.
    void setBackingScaleFactor(float scale) override;
    float getBackingScaleFactor() const override { return m_scale; }
    const APX::Picture& getPicture() const override { return *m_buffer; }
    const void* getRawData() const override { return m_buffer->getPixels(); }

private:
    int toPixels(int v) const;
    FND::Point toPixels(const FND::Point& p) const;
    FND::Rect toPixels(const FND::Rect& r) const;
    void resizeBuffer();
    void strokeLine(double x0, double y0, double x1, double y1, uint32_t colour);
    void drawText90Degree(const std::string& text, const FND::Rect& rect, const APX::Font& font,
                          uint32_t colour, uint32_t alignment);

    std::unique_ptr<BGDrawBuffer> m_buffer;
    FND::Point m_origin;      // pixels
    FND::Point m_logicalSize; // points
    APX::Picture m_rotationScratch;
    float m_scale = 1.0f;
};

} // namespace ZQ::WDG
