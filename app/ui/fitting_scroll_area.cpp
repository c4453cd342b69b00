/*
 * Sizes a scroll area to its whole content, so the layout around it gives it room before it
 * scrolls. Both size hints derive from the content plus the vertical bar's width, and the event
 * filter turns the content's layout requests into new geometry.
 */
#include "app/ui/fitting_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace veltora::ui {

FittingScrollArea::FittingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize FittingScrollArea::sizeHint() const
{
    QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // The bar's width is added so a shown bar never covers the content; content with
    // height-for-width is asked at the width wanted.
    const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
    const int bar = verticalScrollBar()->sizeHint().width();
    int height = wanted.height();
    if (content->hasHeightForWidth())
        height = qMax(height, content->heightForWidth(wanted.width()));
    return QSize(wanted.width() + bar, height);
}

QSize FittingScrollArea::minimumSizeHint() const
{
    QWidget *content = widget();
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(content ? content->minimumSizeHint().width() + bar : bar, 48);
}

bool FittingScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The content grew or shrank (a message shown or hidden): the sheet sizes again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace veltora::ui
