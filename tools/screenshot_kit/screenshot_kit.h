#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace veltora::tools {

/// Helpers of the programs that draw the panel's screens into pictures.
class ScreenshotKit
{
public:
    /// Runs the event loop until `condition` holds; false when `timeoutMs` passed first.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    /// Runs the event loop for `ms` milliseconds, e.g. for pictures that arrive late.
    static void settle(int ms);
    /// Saves a picture of `widget` at `path` and says so on the terminal.
    static bool grab(QWidget *widget, const QString &path);
};

} // namespace veltora::tools
