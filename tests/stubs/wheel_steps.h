#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace veltora::test {

/// Turns the mouse wheel by `notches` (negative: towards the user, which scrolls a page
/// down) with the pointer over `widget` at `pos` (its centre when not given), as the
/// window system delivers it: to the innermost widget under the pointer, passed on to its
/// parents while none takes it.
inline void turnWheel(QWidget *widget, int notches = -1, QPoint pos = QPoint(-1, -1))
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWidget *target = widget->childAt(pos);
    if (!target)
        target = widget;
    const QPoint local = target->mapFrom(widget, pos);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a wheel turn from the window system goes on to the parents; sendEvent() would
    // take the mark off again.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

} // namespace veltora::test
