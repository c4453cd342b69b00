#include "engine_view.h"

#include "engine.h"

#include <QTimer>

namespace veltora::engine {

EngineView::EngineView(Engine *engine, QWidget *parent)
    : QWidget(parent)
    , m_engine(engine)
{
    setFocusPolicy(Qt::StrongFocus);
}

EngineView::~EngineView() = default;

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
    if (isVisible())
        repaint();
    else
        grab(); // renders the whole view, children included, and reports the frame
}

void EngineView::paintEvent(QPaintEvent *)
{
    m_framePending = false;
    if (m_engine)
        m_engine->frameDrawn(isVisible());
}

} // namespace veltora::engine
