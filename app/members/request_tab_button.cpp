/*
 * A clickable tab frame with a text label and a red count badge. setSelected restyles the frame
 * and the label through style sheets keyed on the object name. setCount shows the badge only for
 * positive counts, and a left-button release inside the frame emits clicked.
 */
#include "app/members/request_tab_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace veltora::members {

RequestTabButton::RequestTabButton(const QString &label, QWidget *parent)
    : QFrame(parent)
{
    // The #requestTab selector in restyle matches this name, so the frame's border and background
    // don't spread to its child labels.
    setObjectName(QStringLiteral("requestTab"));
    setCursor(Qt::PointingHandCursor);
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    m_label = new QLabel(label, this);
    // Plain text format, so a label is never read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_badge = new QLabel(this);
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(20);
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: #EF4444;"
                                          " border-radius: 9px; padding: 1px 6px;"
                                          " font-size: 11px; font-weight: bold; }"));
    m_badge->hide();
    row->addWidget(m_label);
    row->addWidget(m_badge);
    // Applies the unselected style at once; m_selected starts false.
    restyle();
}

QString RequestTabButton::label() const
{
    return m_label->text();
}

void RequestTabButton::setSelected(bool selected)
{
    m_selected = selected;
    restyle();
}

void RequestTabButton::setCount(int count)
{
    m_count = count;
    m_badge->setText(QString::number(count));
    // A count of zero or below hides the badge, but its text is still updated.
    m_badge->setVisible(count > 0);
}

void RequestTabButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the frame, after a press inside it, emits nothing, so dragging away
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void RequestTabButton::restyle()
{
    setStyleSheet(m_selected
                      ? QStringLiteral("#requestTab { background: rgba(59,130,246,0.22);"
                                       " border: 1px solid #3B82F6; border-radius: 12px; }")
                      : QStringLiteral("#requestTab { background: transparent; border: 1px"
                                       " solid rgba(255,255,255,0.1); border-radius: 12px; }"));
    m_label->setStyleSheet(m_selected ? QStringLiteral("color: white; font-weight: bold;")
                                      : QStringLiteral("color: rgba(255,255,255,0.65);"
                                                       " font-weight: bold;"));
}

} // namespace veltora::members
