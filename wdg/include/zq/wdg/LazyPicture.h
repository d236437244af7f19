#pragma once
// One skin picture at every backing scale: each scale is loaded on first use, or made from the
// 1.0 picture by nearest-neighbour scaling when there is no file for it.

#include "zq/apx/Picture.h"

#include <functional>
#include <map>
#include <memory>

namespace ZQ::WDG {

class LazyPicture {
public:
    using PicturePtr = std::shared_ptr<const APX::Picture>;
    // Gives the picture for a backing scale, or null when there is none.
    using Loader = std::function<PicturePtr(float scale)>;

    explicit LazyPicture(PicturePtr picture);
    explicit LazyPicture(Loader loader);
    LazyPicture(const LazyPicture&) = default;
    LazyPicture& operator=(const LazyPicture&) = default;
    ~LazyPicture() = default;

    // The picture for the scale, or null; valid while this lazy picture keeps it.
    const APX::Picture* resolve(float scale) const;

private:
    const APX::Picture* store(float scale, PicturePtr picture) const;

    Loader m_loader;
    mutable std::map<float, PicturePtr> m_cache;
};

} // namespace ZQ::WDG
