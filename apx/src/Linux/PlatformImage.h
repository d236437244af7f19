#pragma once
// Pictures as cairo image surfaces, for painting, cursors and drag images.

#include <cairo.h>

namespace ZQ::APX {
class Picture;
}

namespace ZQ::APX::DETAIL {

// A new surface owning a copy of the pixels (the caller destroys it): RGB24, ignoring the alpha
// bytes, without `hasAlpha`; with it the straight-alpha pixels premultiplied into ARGB32.
cairo_surface_t* createSurfaceFromPicture(const Picture& picture, bool hasAlpha);

// A surface over the picture's own pixels, without copying; valid while the picture is unchanged.
// Only for pictures drawn without alpha (cairo's RGB24 reads 0xXXRRGGBB as the picture stores it).
cairo_surface_t* wrapOpaquePicture(const Picture& picture);

} // namespace ZQ::APX::DETAIL
