#include "app/ui/capital_mark_room.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace veltora::ui {

namespace {

const char kRoomProperty[] = "capitalMarkRoom";
const char kTextMaximumProperty[] = "capitalMarkTextMaximum";
const char kGivenMaximumProperty[] = "capitalMarkGivenMaximum";

/// The widths of a frame's border on each side.
QMargins frameWidths(const QFrame *frame)
{
    const QRect contents = frame->contentsRect();
    const QRect outer = frame->frameRect();
    return {contents.left() - outer.left(), contents.top() - outer.top(),
            outer.right() - contents.right(), outer.bottom() - contents.bottom()};
}

} // namespace

CapitalMarkRoom::CapitalMarkRoom(QObject *parent)
    : QObject(parent)
{}

QPoint CapitalMarkRoom::overshoot(const QFont &font)
{
    static QHash<QString, QPoint> measured;
    const QString key = font.key();
    if (const auto found = measured.constFind(key); found != measured.cend())
        return found.value();
    const QFontMetrics metrics(font);
    const QString capitals = QStringLiteral("\u0130\u011E\u00DC\u00D6\u015E\u00C7\u00C2");
    QPoint rows;
    if (metrics.inFontUcs4(0x130)) {
        // The ink of a drawn letter stays inside its glyph's box (its outline's bounds,
        // rounded out to whole pixels), so the boxes give the rows the marks need without
        // drawing them: the line box runs from the ascent above the baseline to
        // height() - ascent() rows below it.
        int top = 0;
        int bottom = 0;
        for (const QChar capital : capitals) {
            const QRect ink = metrics.boundingRect(capital);
            top = qMin(top, ink.top());
            bottom = qMax(bottom, ink.bottom());
        }
        rows = QPoint(qMax(0, -metrics.ascent() - top),
                      qMax(0, bottom + 1 - (metrics.height() - metrics.ascent())));
    }
    measured.insert(key, rows);
    return rows;
}

void CapitalMarkRoom::fit(QLabel *label)
{
    // A height of 0 to 0 hides the label.
    const bool fixedHeight = label->minimumHeight() == label->maximumHeight();
    const QPoint before = label->property(kRoomProperty).toPoint();
    const QPoint room = fixedHeight ? QPoint() : overshoot(label->font());
    if (room != before) {
        const QMargins margins = label->contentsMargins();
        label->setContentsMargins(margins.left(), margins.top() - before.x() + room.x(),
                                  margins.right(), margins.bottom() - before.y() + room.y());
        label->setProperty(kRoomProperty, room);
    }
    if (fixedHeight)
        return;
    // A maximum height other than the one given here was set by the screen, for the text.
    const int maximum = label->maximumHeight();
    const QVariant given = label->property(kGivenMaximumProperty);
    const int text = given.isValid() && given.toInt() == maximum
                         ? label->property(kTextMaximumProperty).toInt()
                         : maximum;
    if (text < QWIDGETSIZE_MAX)
        setMaximumHeight(label, text);
}

void CapitalMarkRoom::setMaximumHeight(QLabel *label, int height)
{
    const QPoint room = label->property(kRoomProperty).toPoint();
    const int maximum = qBound(0, height + room.x() + room.y(), QWIDGETSIZE_MAX);
    label->setProperty(kTextMaximumProperty, height);
    label->setProperty(kGivenMaximumProperty, maximum);
    label->setMaximumHeight(maximum);
}

void CapitalMarkRoom::restyleKeepingMargins(QLabel *label, QEvent *event)
{
    const QMargins own = label->contentsMargins() - frameWidths(label);
    m_restyling.insert(label);
    QCoreApplication::sendEvent(label, event);
    m_restyling.remove(label);
    const QMargins kept = own + frameWidths(label);
    if (label->contentsMargins() != kept)
        label->setContentsMargins(kept);
}

bool CapitalMarkRoom::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::FontChange) {
        if (auto label = qobject_cast<QLabel *>(watched))
            fit(label);
    } else if (type == QEvent::StyleChange) {
        // A label is a frame, which works its margins out again from its contents
        // rectangle on a change of style. A label laid out without height (in a card
        // not yet given its size) has an empty one, and its margins fall back to the bare
        // frame widths: the room for the marks would be gone while the label is
        // recorded as having it.
        auto label = qobject_cast<QLabel *>(watched);
        if (label && !label->contentsRect().isValid() && !m_restyling.contains(label)) {
            restyleKeepingMargins(label, event);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltora::ui
