#pragma once

#include <QByteArrayList>

namespace veltora::host {

/// The process entry of the Linux host: main window with the engine on the
/// application code in `data` beside the program, event loop until it is closed.
class HostEntry
{
public:
    /// Runs the program; answers the exit code (0 after the window was closed, 1 when
    /// the window or the engine could not be made, 2 without a display).
    static int run(int argc, char **argv);

    /// The arguments after the program name, each as UTF-8; an argument that is not
    /// valid UTF-8 becomes an empty text in its place.
    static QByteArrayList collectArguments(int argc, const char *const *argv);

    /// Whether a graphical session is reachable: a display, a Wayland socket or an
    /// explicitly chosen Qt platform.
    static bool hasDisplay();
};

} // namespace veltora::host
