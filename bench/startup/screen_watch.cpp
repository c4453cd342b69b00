#include "bench/startup/screen_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string_view>

namespace veltora::bench {

namespace {
// No error dialogue on stderr for a failed XGetImage: the caller sees the empty answer.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}
} // namespace

ScreenWatch::~ScreenWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool ScreenWatch::open(const QString &display)
{
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return false;
    XSetErrorHandler(&ignoreErrors);
    const int screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, screen);
    m_width = DisplayWidth(m_display, screen);
    m_height = DisplayHeight(m_display, screen);
    return true;
}

std::optional<std::uint64_t> ScreenWatch::fingerprint()
{
    if (!m_display)
        return std::nullopt;
    XImage *image = XGetImage(m_display, m_root, 0, 0, unsigned(m_width), unsigned(m_height),
                              AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const size_t size = size_t(image->bytes_per_line) * size_t(image->height);
    const std::string_view bytes(image->data, size);
    const std::uint64_t hash = std::hash<std::string_view>{}(bytes);
    XDestroyImage(image);
    return hash;
}

} // namespace veltora::bench
