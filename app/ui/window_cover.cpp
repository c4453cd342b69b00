/*
 * Lays a page over a whole window and keeps it there. `cover` reparents and paints the page, then
 * creates a WindowCover owned by the page. That object filters the window's resize events and
 * copies the window's rectangle onto the page.
 */
#include "app/ui/window_cover.h"

#include "app/ui/theme.h"

#include <QEvent>
#include <QWidget>

namespace veltora::ui {

WindowCover::WindowCover(QWidget *page, QWidget *window)
    : QObject(page)
    , m_page(page)
    , m_window(window)
{
    window->installEventFilter(this);
}

void WindowCover::cover(QWidget *page, QWidget *anchor)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return;
    if (page->parentWidget() != window)
        page->setParent(window);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Theme::background());
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    // Because the page is its parent, the filter is deleted together with the page.
    new WindowCover(page, window);
    page->setGeometry(window->rect());
    page->show();
    page->raise();
}

bool WindowCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        m_page->setGeometry(m_window->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace veltora::ui
