/*
 * Puts a single screen into a plain QWidget through a margin-free vertical layout, so the screen
 * fills the window, and turns "settle, then grab" into one call that writes into the chosen
 * folder.
 */
#include "tools/screenshot_kit/screenshot_window.h"

#include "tools/screenshot_kit/screenshot_kit.h"

#include <QVBoxLayout>

namespace veltora::tools {

ScreenshotWindow::ScreenshotWindow(const QString &folder)
    : m_layout(new QVBoxLayout(&m_window))
    , m_folder(folder)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ScreenshotWindow::show(QWidget *screen)
{
    m_layout->addWidget(screen);
    m_window.resize(1280, 720);
    m_window.show();
}

bool ScreenshotWindow::picture(const QString &name, int settleMs)
{
    ScreenshotKit::settle(settleMs);
    return ScreenshotKit::grab(&m_window, m_folder.filePath(name));
}

bool ScreenshotWindow::minimumSizePicture(const QString &name, int settleMs)
{
    // The size is put back even when saving fails.
    m_window.resize(1024, 640);
    const bool saved = picture(name, settleMs);
    m_window.resize(1280, 720);
    return saved;
}

} // namespace veltora::tools
