#pragma once
// Pictures as cairo image surfaces, for painting, cursors and drag images.

#include <cairo.h>

namespace ZQ::APX {
class Picture;
}

namespace ZQ::APX::DETAIL {

// Cursor and drag images: a new surface owning a copy of the pixels (the caller destroys it). A
// picture without the alpha property becomes RGB24, its alpha bytes ignored; one with it ARGB32,
// its pixels taken as they are when `premultiplied`, else premultiplied from straight alpha.
cairo_surface_t* createSurfaceFromPicture(const Picture& picture, bool premultiplied);

// A frame of a window that blends with what lies behind it: the straight-alpha pixels
// premultiplied into a new ARGB32 surface, whatever the picture's alpha property says.
cairo_surface_t* createBlendedSurface(const Picture& picture);

// A surface over the picture's own pixels, without copying; valid while the picture is unchanged.
// Only for pictures drawn without alpha (cairo's RGB24 reads 0xXXRRGGBB as the picture stores it).
cairo_surface_t* wrapOpaquePicture(const Picture& picture);

} // namespace ZQ::APX::DETAIL
