#include "platform/engine/engine_view.h"

#include "platform/engine/engine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

namespace veltora::engine {

EngineView::EngineView(Engine *engine, QWidget *parent)
    : QWidget(parent)
    , m_engine(engine)
{
    setFocusPolicy(Qt::StrongFocus);
    // The application's opaque widgets cover the view, so that its own paintEvent()
    // is skipped: watch the paint events of the whole tree instead.
    QCoreApplication::instance()->installEventFilter(this);
}

EngineView::~EngineView()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void EngineView::scheduleFrame()
{
    if (m_framePending)
        return;
    m_framePending = true;
    QTimer::singleShot(0, this, &EngineView::drawPendingFrame);
}

void EngineView::drawPendingFrame()
{
    if (!m_framePending)
        return;
    m_framePending = false;
    if (isVisible()) {
        // Qt skips the parts of a widget that opaque children cover, and with them a
        // view that the application's page covers entirely: paint the pages too.
        repaint();
        const QList<QWidget *> pages = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *page : pages) {
            if (page->isVisible() && !page->isWindow())
                page->repaint();
        }
    } else {
        // The window waits for this frame to be shown. Only the view itself is drawn for it
        // (a pixel of it, off screen): the application's widgets are drawn once, on screen.
        QPixmap frame(1, 1);
        render(&frame, QPoint(), QRegion(0, 0, 1, 1), {});
    }
}

bool EngineView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == this || isAncestorOf(widget)) {
            m_framePending = false;
            if (m_engine)
                m_engine->frameDrawn(isVisible());
        }
    }
    return false;
}

} // namespace veltora::engine
