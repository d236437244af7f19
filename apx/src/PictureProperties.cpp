/*
 * Holds the setters and the stream format of a picture's layout properties: alpha, animation
 * layout, resize axes and fixed margins. Each setter stores its value and then calls
 * propertiesChanged(), even if the value is the same as before. read() and write() share one field
 * order, so a change to one needs the same change in the other.
 */
#include "zq/apx/PictureProperties.h"

#include "zq/fnd/Stream.h"

namespace ZQ::APX {

void PictureProperties::setAlphaChannel(bool alpha)
{
    m_alphaChannel = alpha;
    propertiesChanged();
}

void PictureProperties::setHorizontalAnimation(bool horizontal)
{
    m_orientation = horizontal ? eOrientationHorizontal : eOrientationVertical;
    propertiesChanged();
}

void PictureProperties::setAnimationOrientation(eOrientation orientation)
{
    m_orientation = orientation;
    propertiesChanged();
}

void PictureProperties::setNumAnimations(unsigned count)
{
    m_numAnimations = count;
    propertiesChanged();
}

void PictureProperties::setVertResizable(bool resizable)
{
    // Masking with the other axis's flag clears the vertical bit and also drops any bit that is
    // neither of the two.
    m_resizeFlags = resizable ? (m_resizeFlags | eResizeVertical) : (m_resizeFlags & eResizeHorizontal);
    propertiesChanged();
}

void PictureProperties::setHorzResizable(bool resizable)
{
    m_resizeFlags = resizable ? (m_resizeFlags | eResizeHorizontal) : (m_resizeFlags & eResizeVertical);
    propertiesChanged();
}

void PictureProperties::setFixedTop(int value)
{
    m_fixedTop = value;
    propertiesChanged();
}

void PictureProperties::setFixedBottom(int value)
{
    m_fixedBottom = value;
    propertiesChanged();
}

void PictureProperties::setFixedLeft(int value)
{
    m_fixedLeft = value;
    propertiesChanged();
}

void PictureProperties::setFixedRight(int value)
{
    m_fixedRight = value;
    propertiesChanged();
}

// Reads everything into locals first, so a failed read returns false with the members unchanged
// and no propertiesChanged() call. The enum, count and margins are stored without a range check.
bool PictureProperties::read(FND::Stream& stream)
{
    stream.readU32(); // version: any value is accepted
    const bool alpha = stream.readBoolean();
    const uint32_t orientation = stream.readU32();
    const uint32_t numAnimations = stream.readU32();
    const uint32_t resizeFlags = stream.readU32();
    const int32_t top = stream.readS32();
    const int32_t bottom = stream.readS32();
    const int32_t left = stream.readS32();
    const int32_t right = stream.readS32();
    // A record cut short would fill the fields with whatever the failed reads returned.
    if (!stream.getStorage() || stream.getStorage()->getState() == 3)
        return false;
    m_alphaChannel = alpha;
    m_orientation = static_cast<eOrientation>(orientation);
    m_numAnimations = numAnimations;
    m_resizeFlags = resizeFlags;
    m_fixedTop = top;
    m_fixedBottom = bottom;
    m_fixedLeft = left;
    m_fixedRight = right;
    propertiesChanged();
    return true;
}

bool PictureProperties::write(FND::Stream& stream)
{
    // The version number comes first; read() consumes it but does not branch on it.
    stream.writeU32(1);
    stream.writeBoolean(m_alphaChannel);
    stream.writeU32(m_orientation);
    stream.writeU32(m_numAnimations);
    stream.writeU32(m_resizeFlags);
    stream.writeS32(m_fixedTop);
    stream.writeS32(m_fixedBottom);
    stream.writeS32(m_fixedLeft);
    stream.writeS32(m_fixedRight);
    return true;
}

} // namespace ZQ::APX
