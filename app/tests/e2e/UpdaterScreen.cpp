#include "UpdaterScreen.h"

#include "zq/testing/XTestDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

namespace ZQ::TEST {

namespace {

XErrorHandler s_previousErrorHandler = nullptr;

// A window may end between being listed and being asked about (the hello world quits once
// painted); the calls then just fail. Xlib's default handler would end the whole process.
int ignoreVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    return s_previousErrorHandler ? s_previousErrorHandler(display, error) : 0;
}

} // namespace

UpdaterScreen::UpdaterScreen() : m_display(Testing::openTestDisplay())
{
    static const bool s_installed = [] {
        s_previousErrorHandler = XSetErrorHandler(&ignoreVanishedWindows);
        return true;
    }();
    (void)s_installed;
}

UpdaterScreen::~UpdaterScreen()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::vector<std::pair<XWindow, std::string>> UpdaterScreen::topLevels() const
{
    std::vector<std::pair<XWindow, std::string>> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XSync(m_display, False);
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window that has vanished makes the call return 0 and is skipped; one that vanishes
        // just after it is listed with an empty title.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.emplace_back(children[i], title(children[i]));
    }
    if (children)
        XFree(children);
    return found;
}

std::optional<XWindow> UpdaterScreen::findWindow(const std::string& wanted) const
{
    for (const auto& [window, name] : topLevels()) {
        if (name == wanted)
            return window;
    }
    return std::nullopt;
}

ScreenRect UpdaterScreen::geometry(XWindow window) const
{
    XWindowAttributes attributes;
    ScreenRect r;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return r;
    Window child = 0;
    // attributes.x and y are relative to the parent, so the window's own origin is translated to
    // root coordinates instead.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &r.x, &r.y, &child);
    r.width = attributes.width;
    r.height = attributes.height;
    return r;
}

ScreenRect UpdaterScreen::viewOf(XWindow window) const
{
    const ScreenRect w = geometry(window);
    // Measured up from the bottom edge: a window at y 100 and 360 high has its view at 100 + 360 -
    // 335 = 125.
    return ScreenRect{w.x, w.y + w.height - kViewHeight, kViewWidth, kViewHeight};
}

bool UpdaterScreen::savePng(const std::string& file, const std::vector<uint32_t>& rgb, int width, int height)
{
    if (rgb.size() != size_t(width) * size_t(height))
        return false;
    std::vector<uint32_t> opaque(rgb);
    // The input's top byte is 0, which PNG would store as fully transparent; 0x203040 becomes
    // 0xFF203040.
    for (auto& p : opaque)
        p |= 0xFF000000u;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // 0xAARRGGBB words are B, G, R, A bytes in memory on this little-endian platform.
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, file.c_str(), 0, opaque.data(), 0, nullptr) != 0;
}

std::string UpdaterScreen::title(XWindow window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    std::string text;
    // The length counts 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(m_display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        text.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    // Without a UTF-8 title the older WM_NAME property is tried; if that is missing too, the text
    // stays empty.
    if (text.empty()) {
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) && name) {
            text = name;
            XFree(name);
        }
    }
    return text;
}

} // namespace ZQ::TEST
