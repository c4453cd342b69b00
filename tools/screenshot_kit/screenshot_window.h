#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace veltora::tools {

/// A window of the usual size, 1280x720, that holds one screen at its full size and
/// writes pictures of itself into a folder.
class ScreenshotWindow
{
public:
    explicit ScreenshotWindow(const QString &folder);

    /// The parent for the screen.
    QWidget *widget() { return &m_window; }
    /// Puts `screen` into the window and shows the window.
    void show(QWidget *screen);
    void resize(int width, int height) { m_window.resize(width, height); }

    /// Lets late pictures and updates arrive for `settleMs`, then writes `name` into the
    /// folder; false when it could not.
    bool picture(const QString &name, int settleMs);
    /// The same at the minimum size, 1024x640; the window is back at 1280x720 afterwards.
    bool minimumSizePicture(const QString &name, int settleMs);

private:
    QWidget m_window;
    QVBoxLayout *m_layout = nullptr;
    QDir m_folder;
};

} // namespace veltora::tools
