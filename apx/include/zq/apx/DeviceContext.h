#pragma once
// The drawing target of a window while it paints: the platform's drawing context of the view,
// into which the widget window copies its finished canvas.

#include <memory>
#include <vector>

namespace ZQ::APX {

class Picture;

class DeviceContext {
public:
    // Both numbers are kept for callers that tag their contexts; windows pass 0 and 0.
    DeviceContext(int tag1, int tag2);
    virtual ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // Takes the platform context for one paint (a cairo_t here) and saves its state; the paint's
    // clip rectangles are read from it at once.
    void attachOSHandle(void* platformContext);
    // Restores the saved state and forgets the context.
    void detachOSHandle();
    void* getOSHandle() const { return m_pContext; }

    // Draws the whole picture at the context's origin, first row at the top, sized 1/scale.
    // Without alpha the picture's alpha bytes are ignored; with it the picture is blended over
    // what is already there.
    void updateFromPicture(const Picture& picture, bool hasAlpha);

    void setBackingScaleFactor(float scale) { m_backingScale = scale; }
    float getBackingScaleFactor() const { return m_backingScale; }

    struct tClipRect {
        int x, y, width, height;
    };
    // The rectangles being repainted, in the context's units, as the platform gave them at attach.
    const std::vector<tClipRect>& getClipRects() const;

private:
    struct OSImpl;

    void* m_pContext = nullptr;
    int m_tag1;
    int m_tag2;
    std::unique_ptr<OSImpl> m_pOSImpl;
    float m_backingScale = 1.0f;
};

} // namespace ZQ::APX
