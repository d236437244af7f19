// The device context over a cairo_t: the view's draw handler attaches it for one paint.

#include "Linux/PlatformImage.h"
#include "zq/apx/DeviceContext.h"
#include "zq/apx/Picture.h"

#include <cmath>

namespace ZQ::APX {

// The clip rectangles copied at attach time; empty while no context is attached.
struct DeviceContext::OSImpl {
    std::vector<tClipRect> clip;
};

DeviceContext::DeviceContext(int tag1, int tag2)
    : m_tag1(tag1), m_tag2(tag2), m_pOSImpl(std::make_unique<OSImpl>())
{
}

// Restores the cairo state if still attached, so the cairo_t must outlive this object or be
// detached first.
DeviceContext::~DeviceContext()
{
    detachOSHandle();
}

void DeviceContext::attachOSHandle(void* platformContext)
{
    // Ends an earlier attachment first, so that each cairo_save() below meets its cairo_restore().
    // Passing null therefore just detaches.
    detachOSHandle();
    auto* cr = static_cast<cairo_t*>(platformContext);
    if (cr == nullptr)
        return;
    m_pContext = cr;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 0.1);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    m_pOSImpl->clip.clear();
    if (cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr)) {
        // Cairo reports an error status when the clip cannot be given as rectangles; the list then
        // stays empty. It has to be destroyed in either case.
        if (list->status == CAIRO_STATUS_SUCCESS)
            for (int i = 0; i < list->num_rectangles; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                m_pOSImpl->clip.push_back({int(std::floor(r.x)), int(std::floor(r.y)),
                                           int(std::ceil(r.width)), int(std::ceil(r.height))});
            }
        cairo_rectangle_list_destroy(list);
    }
}

void DeviceContext::detachOSHandle()
{
    if (m_pContext == nullptr)
        return;
    cairo_restore(static_cast<cairo_t*>(m_pContext));
    m_pContext = nullptr;
    m_pOSImpl->clip.clear();
}

const std::vector<DeviceContext::tClipRect>& DeviceContext::getClipRects() const
{
    return m_pOSImpl->clip;
}

void DeviceContext::updateFromPicture(const Picture& picture, bool hasAlpha)
{
    auto* cr = static_cast<cairo_t*>(m_pContext);
    if (cr == nullptr || picture.getWidth() <= 0 || picture.getHeight() <= 0 || m_backingScale <= 0)
        return;
    // Opaque frames, every tick's case, are drawn straight from the canvas; alpha needs a copy.
    cairo_surface_t* image =
        hasAlpha ? DETAIL::createBlendedSurface(picture) : DETAIL::wrapOpaquePicture(picture);
    const float inverse = 1.0f / m_backingScale;
    // The size in view units, rounded to whole ones: 301 pixels at a backing scale of 2 give
    // 150.5, hence 151.
    const long w = lroundf(float(picture.getWidth()) * inverse);
    const long h = lroundf(float(picture.getHeight()) * inverse);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, double(w), double(h));
    cairo_clip(cr);
    // Scales by the rounded size, not by the inverse, so the picture fills the clipped rectangle
    // exactly: 151 / 301 in the example above.
    cairo_scale(cr, double(w) / picture.getWidth(), double(h) / picture.getHeight());
    cairo_set_source_surface(cr, image, 0, 0);
    // The filter belongs to the source pattern, so it can be set only once the image is the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    // Undoes the clip and scale and drops the image as source, before our own reference to it
    // goes.
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

} // namespace ZQ::APX
