#pragma once
// Merging one picture into another: plain, animation frames, nine-slice with tiled edges, and
// the three pixel rules (copy, blend, dye through an alpha mask).

#include "zq/apx/Picture.h"

namespace ZQ::APX {

namespace PictureCombinerFunctors {

// The copy rule of pictures: byte copy without alpha, "over" with it.
struct CopySource {
    void combineArea(Picture& dst, FND::Rect dstArea, const Picture& src, FND::Point srcPos) const;
};

// Tints what is already there: the destination's alpha is kept.
struct BlendUsingAlpha {
    void combineArea(Picture& dst, FND::Rect dstArea, const Picture& src, FND::Point srcPos) const;
};

// Paints the dye colour through the source's alpha; the destination's alpha is kept.
struct DyeUsingAlphaMask {
    explicit DyeUsingAlphaMask(uint32_t colour = 0) : m_colour(colour) {}
    void combineArea(Picture& dst, FND::Rect dstArea, const Picture& src, FND::Point srcPos) const;
    uint32_t m_colour;
};

} // namespace PictureCombinerFunctors

template <typename F> class PictureCombiner {
public:
    explicit PictureCombiner(Picture& dst) : m_dst(dst) {}
    PictureCombiner(Picture& dst, const F& functor) : m_dst(dst), m_functor(functor) {}
    virtual ~PictureCombiner() = default;

    void combineApplySourceAnimations(int x, int y, const Picture& src, unsigned frame,
                                      const FND::Rect* srcRect);
    void combineStretchedApplySourceAnimation(const FND::Rect& dst, const Picture& src, unsigned frame,
                                              const FND::Rect* clip);
    void combine(int x, int y, int w, int h, const Picture& src, int sx, int sy);
    void combineAndRepeatSource(int x, int y, int w, int h, const Picture& src, int sx, int sy, int sw,
                                int sh);
    void combineAndRepeatSourceUnclipped(int x, int y, int w, int h, const Picture& src, int sx, int sy,
                                         int sw, int sh, int phaseX, int phaseY);

private:
    void combineUnclipped(int x, int y, int w, int h, const Picture& src, int sx, int sy);

    Picture& m_dst;
    F m_functor;
};

extern template class PictureCombiner<PictureCombinerFunctors::CopySource>;
extern template class PictureCombiner<PictureCombinerFunctors::BlendUsingAlpha>;
extern template class PictureCombiner<PictureCombinerFunctors::DyeUsingAlphaMask>;

} // namespace ZQ::APX
