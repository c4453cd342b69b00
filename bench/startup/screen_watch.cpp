/*
 * Reduces the X root window's pixels to one hash per look. `open` connects, reads the screen's
 * size once and, when built with the shared-memory extension and the server offers it, prepares a
 * screen-sized image in a shared segment; that image is kept only if a first capture into it
 * succeeds. `fingerprint` then refills that one image on each call, or else asks for a new image
 * over the connection each time and destroys it afterwards. Call `open` first: until it succeeds,
 * `fingerprint` returns nothing. The destructor first stops the server using the segment, then
 * releases the image, the memory and the connection.
 */
#include "bench/startup/screen_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifdef VELTORA_HAVE_XSHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <string_view>

namespace veltora::bench {

namespace {
// No error dialogue on stderr for a failed request: the caller sees the empty answer.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

std::uint64_t hashOf(const XImage *image)
{
    // Counts the padding at the end of each row as well. With 4 bytes a pixel, a 1300x740 screen
    // gives 5200 × 740 = 3,848,000 bytes.
    const size_t size = size_t(image->bytes_per_line) * size_t(image->height);
    // Within one process, identical bytes always give the same hash, and that is all the
    // comparison of two looks needs.
    return std::hash<std::string_view>{}(std::string_view(image->data, size));
}
} // namespace

/// The screen's image in a shared-memory segment attached to the X server.
struct ScreenWatch::Shared
{
#ifdef VELTORA_HAVE_XSHM
    XShmSegmentInfo segment{};
    XImage *image = nullptr;
#endif
};

ScreenWatch::ScreenWatch() = default;

ScreenWatch::~ScreenWatch()
{
#ifdef VELTORA_HAVE_XSHM
    // The server detaches from the segment before the image and the local mapping go away.
    if (m_shared) {
        XShmDetach(m_display, &m_shared->segment);
        XDestroyImage(m_shared->image);
        shmdt(m_shared->segment.shmaddr);
    }
#endif
    if (m_display)
        XCloseDisplay(m_display);
}

bool ScreenWatch::open(const QString &display)
{
    m_display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!m_display)
        return false;
    // The handler applies to every connection in the process, not just this one.
    XSetErrorHandler(&ignoreErrors);
    const int screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, screen);
    // The size is read only here. Every later capture in `fingerprint` covers exactly this area.
    m_width = DisplayWidth(m_display, screen);
    m_height = DisplayHeight(m_display, screen);
#ifdef VELTORA_HAVE_XSHM
    if (XShmQueryExtension(m_display)) {
        auto shared = std::make_unique<Shared>();
        // No data pointer yet: the image's data is pointed at the shared segment once that is
        // mapped.
        shared->image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                                        unsigned(DefaultDepth(m_display, screen)), ZPixmap,
                                        nullptr, &shared->segment, unsigned(m_width),
                                        unsigned(m_height));
        if (shared->image) {
            const size_t size = size_t(shared->image->bytes_per_line)
                                * size_t(shared->image->height);
            // The 0600 mode gives only this user access to the segment.
            shared->segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
            // A failed `shmget` is turned into the same `(void *)-1` that a failed `shmat`
            // returns, so a single check covers both.
            void *memory = shared->segment.shmid >= 0
                               ? shmat(shared->segment.shmid, nullptr, 0)
                               : reinterpret_cast<void *>(-1);
            if (memory != reinterpret_cast<void *>(-1)) {
                shared->segment.shmaddr = shared->image->data = static_cast<char *>(memory);
                shared->segment.readOnly = False;
                const bool attached = XShmAttach(m_display, &shared->segment);
                // Waits until the server has handled the attach, so that the segment is not marked
                // for removal before the server has mapped it.
                XSync(m_display, False);
                // Marked for removal now: the segment goes with the last process using it.
                shmctl(shared->segment.shmid, IPC_RMID, nullptr);
                // A first real capture tests the whole path. Only if it works is the shared image
                // kept; otherwise the mapping is undone.
                if (attached && XShmGetImage(m_display, m_root, shared->image, 0, 0, AllPlanes))
                    m_shared = std::move(shared);
                else
                    shmdt(memory);
            } else if (shared->segment.shmid >= 0) {
                shmctl(shared->segment.shmid, IPC_RMID, nullptr);
            }
            // When the shared path was not kept, its image is freed here and the `Shared` itself
            // goes at the end of scope.
            if (!m_shared)
                XDestroyImage(shared->image);
        }
    }
#endif
    // Returns true even without shared memory; `sharesMemory` tells which way the screen is read.
    return true;
}

bool ScreenWatch::sharesMemory() const
{
    return m_shared != nullptr;
}

std::optional<std::uint64_t> ScreenWatch::fingerprint()
{
    if (!m_display)
        return std::nullopt;
#ifdef VELTORA_HAVE_XSHM
    if (m_shared) {
        if (!XShmGetImage(m_display, m_root, m_shared->image, 0, 0, AllPlanes))
            return std::nullopt;
        return hashOf(m_shared->image);
    }
#endif
    // The fallback gets a fresh image over the connection on each call and destroys it after
    // hashing.
    XImage *image = XGetImage(m_display, m_root, 0, 0, unsigned(m_width), unsigned(m_height),
                              AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const std::uint64_t hash = hashOf(image);
    XDestroyImage(image);
    return hash;
}

} // namespace veltora::bench
