/*
 * Keeps one picture per scale and makes each on first request. resolve() tries the cache, then the
 * loader at that scale, then a nearest-sampled copy of the 1.0 picture; the pointers it returns
 * belong to m_cache.
 */
#include "zq/wdg/LazyPicture.h"

namespace ZQ::WDG {

LazyPicture::LazyPicture(PicturePtr picture)
{
    if (picture)
        m_cache.emplace(1.0f, std::move(picture));
}

LazyPicture::LazyPicture(Loader loader) : m_loader(std::move(loader)) {}

const APX::Picture* LazyPicture::store(float scale, PicturePtr picture) const
{
    return (m_cache[scale] = std::move(picture)).get();
}

const APX::Picture* LazyPicture::resolve(float scale) const
{
    if (auto it = m_cache.find(scale); it != m_cache.end())
        return it->second.get();

    PicturePtr base;
    if (auto it = m_cache.find(1.0f); it != m_cache.end())
        base = it->second;
    if (m_loader) {
        if (PicturePtr own = m_loader(scale))
            return store(scale, std::move(own));
        if (!base) {
            // The loader has just failed for 1.0, so it is not asked again. Failures are not
            // cached, and the next resolve() tries anew.
            if (scale == 1.0f)
                return nullptr;
            base = m_loader(1.0f);
            if (!base)
                return nullptr;
            store(1.0f, base);
        }
    } else if (!base) {
        return nullptr;
    }
    std::shared_ptr<APX::Picture> scaled = base->cloneAndScale(scale, APX::Picture::eSamplingNearest);
    return store(scale, std::move(scaled));
}

} // namespace ZQ::WDG
