#include "app/ui/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace veltora::ui {

namespace {

/// The fields whose value a turn of the wheel would change.
bool choosesByWheel(QObject *object)
{
    return qobject_cast<QComboBox *>(object) || qobject_cast<QAbstractSpinBox *>(object);
}

} // namespace

WheelGuard::WheelGuard(QObject *parent)
    : QObject(parent)
{}

void WheelGuard::install(QApplication &app)
{
    if (app.findChild<WheelGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new WheelGuard(&app));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        if (choosesByWheel(watched)) {
            // Handled here but not taken: the application passes the turn on to the
            // field's parents, and the scroll area around it scrolls.
            event->ignore();
            return true;
        }
        break;
    case QEvent::Polish:
        // A field that takes the focus from the wheel would take the arrow keys next.
        if (choosesByWheel(watched)) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltora::ui
