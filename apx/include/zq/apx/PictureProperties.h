#pragma once
// How a picture is drawn: transparency, animation strip layout and nine-slice margins.

#include <cstdint>

namespace ZQ::FND {
class Stream;
}

namespace ZQ::APX {

class PictureProperties {
public:
    enum eOrientation : uint32_t {
        eOrientationVertical = 1,   // frames stacked vertically
        eOrientationHorizontal = 2, // frames side by side
    };
    enum eResizeFlags : uint32_t {
        eResizeVertical = 1,
        eResizeHorizontal = 2,
    };

    PictureProperties() = default;
    PictureProperties(const PictureProperties&) = default;
    PictureProperties& operator=(const PictureProperties&) = default;
    virtual ~PictureProperties() = default;

    virtual void setAlphaChannel(bool alpha);
    virtual void setHorizontalAnimation(bool horizontal);
    virtual void setAnimationOrientation(eOrientation orientation);
    virtual void setNumAnimations(unsigned count);
    virtual void setVertResizable(bool resizable);
    virtual void setHorzResizable(bool resizable);
    virtual void setFixedTop(int value);
    virtual void setFixedBottom(int value);
    virtual void setFixedLeft(int value);
    virtual void setFixedRight(int value);
    // The 33-byte record in the stream's byte order. A read that runs past the end of the
    // stream reports false and leaves the properties unchanged.
    virtual bool read(FND::Stream& stream);
    virtual bool write(FND::Stream& stream);
    virtual void propertiesChanged() {}

    bool hasAlphaChannel() const { return m_alphaChannel; }
    eOrientation getAnimationOrientation() const { return m_orientation; }
    unsigned getNumAnimations() const { return m_numAnimations; }
    uint32_t getResizeFlags() const { return m_resizeFlags; }
    bool isVertResizable() const { return (m_resizeFlags & eResizeVertical) != 0; }
    bool isHorzResizable() const { return (m_resizeFlags & eResizeHorizontal) != 0; }
    int getFixedTop() const { return m_fixedTop; }
    int getFixedBottom() const { return m_fixedBottom; }
    int getFixedLeft() const { return m_fixedLeft; }
    int getFixedRight() const { return m_fixedRight; }

    static constexpr unsigned kRecordSize = 33;

protected:
    bool m_alphaChannel = false;
    eOrientation m_orientation = eOrientationVertical;
    uint32_t m_numAnimations = 0;
    uint32_t m_resizeFlags = 0;
    int32_t m_fixedTop = 0;
    int32_t m_fixedBottom = 0;
    int32_t m_fixedLeft = 0;
    int32_t m_fixedRight = 0;
};

} // namespace ZQ::APX
