#pragma once
// The in-memory raster image: 32-bit pixels 0xAARRGGBB with straight alpha, rows of exactly
// `width` pixels, a clip rectangle and a drawing origin.

#include "zq/apx/PictureProperties.h"
#include "zq/fnd/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::FND {
class Stream;
}

namespace ZQ::APX {

class Picture : public PictureProperties {
public:
    enum Sampling { eSamplingSmooth = 0, eSamplingNearest = 1 };

    // Largest image a reader accepts: per side and in bytes.
    static constexpr int kMaxImageSide = 16384;
    static constexpr uint64_t kMaxImageBytes = 256u << 20;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() override;

    // Makes the buffer fit width x height; the contents are undefined afterwards. Never shrinks
    // unless forced. False when no buffer exists afterwards, or when the size is negative or
    // does not fit the 32-bit capacity.
    virtual bool reallocData(int width, int height, bool force);
    bool setSize(int width, int height, bool force);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    uint32_t getCapacity() const { return m_capacity; }
    uint32_t* getPixels() { return m_data.get(); }
    const uint32_t* getPixels() const { return m_data.get(); }
    uint32_t getPixel(int bufferX, int bufferY) const { return m_data[size_t(bufferY) * m_width + bufferX]; }
    // The pixel at drawing point (x, y): the origin applied, nothing checked.
    uint32_t* pixelAddress(int x, int y)
    {
        return m_data.get() + size_t(y + m_origin.y) * m_width + (x + m_origin.x);
    }
    const uint32_t* pixelAddress(int x, int y) const
    {
        return m_data.get() + size_t(y + m_origin.y) * m_width + (x + m_origin.x);
    }

    int getAnimationWidth() const;
    int getAnimationHeight() const;

    void setUseLegacyAlphaCompositing(bool legacy) { m_legacyAlpha = legacy; }
    bool getUseLegacyAlphaCompositing() const { return m_legacyAlpha; }

    // Clip and origin, in drawing coordinates.
    void setClipRect(const FND::Rect& r);
    void resetClipRect();
    bool isClipActive() const { return m_clipActive; }
    const FND::Rect& getClipRect() const { return m_clip; }
    void setOrigin(const FND::Point& p);
    const FND::Point& getOrigin() const { return m_origin; }

    // Drawing.
    void clear(unsigned colour);
    void setAreaColor(const FND::Rect& r, unsigned value);
    void setPixelUC(int x, int y, unsigned colour);
    void drawLineH(int x, int y, int length, unsigned colour);
    void drawLineV(int x, int y, int length, unsigned colour);
    void drawLine(int x0, int y0, int x1, int y1, unsigned colour);
    void drawLineAA(float x0, float y0, float x1, float y1, unsigned colour);
    void drawRectangle(int x, int y, int w, int h, unsigned colour);
    void fillArea(int x, int y, int w, int h, unsigned colour);
    void invertArea(int x, int y, int w, int h);
    void copyAreaUC(int x, int y, int w, int h, const Picture& src, int sx, int sy);

    // Unclipped building blocks.
    void drawLineHUC(int x, int y, int length, unsigned colour);
    void drawLineVUC(int x, int y, int length, unsigned colour);
    void drawLineUC(int x0, int y0, int x1, int y1, unsigned colour);
    void fillAreaUC(int x, int y, int w, int h, unsigned colour);

    // Normalises area, cuts it to the clip and tells how far its left and top edges moved
    // inwards; false when nothing of it is left.
    bool checkClipRect(FND::Rect& area, int& dx, int& dy) const;

    std::unique_ptr<Picture> cloneAndScale(float scale, Sampling sampling) const;

    // Combining (the functors are in PictureCombiner.h).
    template <typename F>
    void putPicture(int x, int y, const Picture& src, unsigned frame, const FND::Rect* srcRect);
    template <typename F>
    void putStretched(const FND::Rect& dst, const Picture& src, unsigned frame, const FND::Rect* clip);

    // Nine-slice cells of each frame that hold no visible pixel.
    void initEmptyAreaFlags();
    const std::vector<uint32_t>& getEmptyAreaFlags() const { return m_emptyAreaFlags; }

    // Image readers.
    bool readDetect(FND::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readPNG(FND::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readJPG(FND::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readTGA(FND::Stream& stream, eOrientation orientation, bool detectAlpha);
    // The name of the high-resolution variant of a picture file ("@2x" before the extension).
    static std::string resolveHiDPIUrl(const std::string& url, float scale);
    // Whether a reader may allocate a picture of this size.
    static bool isAcceptableImageSize(int64_t width, int64_t height);

private:
    FND::Rect drawingArea() const;
    FND::Rect clipWindow() const;
    bool anyAlphaBelowOpaque() const;
    void flipRows();

    std::unique_ptr<uint32_t[]> m_data;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_capacity = 0;
    bool m_legacyAlpha = false;
    bool m_clipActive = false;
    FND::Rect m_clip{0, 0, 0, 0};
    FND::Point m_origin{0, 0};
    std::vector<uint32_t> m_emptyAreaFlags;
};

} // namespace ZQ::APX
