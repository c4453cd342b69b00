#pragma once

#include <QByteArrayList>
#include <QRect>
#include <QSize>

namespace veltora::host {

class EngineWindow;

/// The process entry of the Linux host: main window with the engine on the
/// application code in `data` beside the program, event loop until it is closed.
class HostEntry
{
public:
    /// Runs the program; answers the exit code (0 after the window was closed, 1 when
    /// the window or the engine could not be made, 2 without a display).
    static int run(int argc, char **argv);

    /// The size the panel's screens are laid out for; the window is never made smaller.
    static constexpr QSize kMinimumWindowSize{1024, 640};
    static constexpr QSize kStartWindowSize{1280, 720};
    static constexpr QPoint kStartWindowOrigin{10, 10};
    /// Opens the panel's main window, hidden until the engine's first frame, at the start
    /// geometry for the screen it opens on and with its minimum size; answers whether it
    /// opened.
    static bool openMainWindow(EngineWindow &window);
    /// Where the main window first stands on a screen whose free part (without panels and
    /// docks) is `available`: the start size, made smaller where the screen is smaller
    /// but never below the minimum size, at the start origin, moved up and left as far as
    /// needed for the whole window to lie on the screen.
    static QRect startGeometry(const QRect &available);

    /// The arguments after the program name, each as UTF-8; an argument that is not
    /// valid UTF-8 becomes an empty text in its place.
    static QByteArrayList collectArguments(int argc, const char *const *argv);

    /// Whether a graphical session is reachable: a display, a Wayland socket or an
    /// explicitly chosen Qt platform.
    static bool hasDisplay();
};

} // namespace veltora::host
