/*
 * Finds, for each frame of a resizable picture with an alpha channel, which cells of its 3x3
 * stretch grid are fully transparent. A frame starts with nine bits set, and a pixel with non-zero
 * alpha clears the bit of its cell. The list stays empty when there are no pixels, resize flags,
 * alpha channel or stretchable middle.
 */
#include "zq/apx/Picture.h"

#include "NineSlice.h"

namespace ZQ::APX {

namespace {

constexpr uint32_t kAllCellsEmpty = 511;
constexpr uint32_t kBandMask = 7; // the three cells of one band, shifted by 3 per band

} // namespace

void Picture::initEmptyAreaFlags()
{
    m_emptyAreaFlags.clear();
    if (!m_data || m_resizeFlags == 0 || !m_alphaChannel)
        return;
    const DETAIL::FrameGeometry first(*this, 0);
    const DETAIL::NineSliceMargins m(*this);
    if (m.middleWidth(first) <= 0 || m.middleHeight(first) <= 0)
        return;
    // Column edges come from frame 0 and serve every frame; band edges are worked out per frame.
    const int cellRight[3] = {m.left, m.left + int(m.middleWidth(first)), first.width};
    m_emptyAreaFlags.assign(size_t(first.frames), kAllCellsEmpty);

    for (int k = 0; k < first.frames; ++k) {
        const DETAIL::FrameGeometry f(*this, unsigned(k));
        const int bandBottom[3] = {m.top, f.height - m.bottom, f.height};
        uint32_t& flags = m_emptyAreaFlags[size_t(k)];
        int band = 0;
        for (int j = 0; j < f.height; ++j) {
            while (band < 2 && j >= bandBottom[band])
                ++band;
            const uint32_t bandBits = (flags >> (3 * band)) & kBandMask;
            if (bandBits == 0) {
                if (band == 2)
                    break;
                // The loop's ++j then lands on the next band's first row.
                j = bandBottom[band] - 1; // on to the next band
                continue;
            }
            const uint32_t* row = m_data.get() + size_t(f.y + j) * size_t(m_width) + size_t(f.x);
            for (int cell = 0; cell < 3; ++cell) {
                if ((bandBits & (1u << cell)) == 0)
                    continue;
                for (int i = cell == 0 ? 0 : cellRight[cell - 1]; i < cellRight[cell]; ++i) {
                    if ((row[i] >> 24) != 0) {
                        // The right cell (2) of the middle band (1) is bit 5.
                        flags &= ~(1u << (3 * band + cell));
                        break;
                    }
                }
            }
        }
    }
}

} // namespace ZQ::APX
