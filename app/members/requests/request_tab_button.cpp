/*
 * A clickable tab frame with a plain-text label and a red count badge. The constructor builds both
 * labels and applies the unselected look. setSelected and restyle swap the frame's and the label's
 * style sheets, setCount drives the badge's text and visibility, and a left-button release inside
 * the frame emits clicked.
 */
#include "app/members/requests/request_tab_button.h"

#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace veltora::members {

RequestTabButton::RequestTabButton(const QString &label, QWidget *parent)
    : QFrame(parent)
{
    // The "#requestTab" selectors in restyle match only this object name, so the frame's
    // background and border rules stay off the child labels.
    setObjectName(QStringLiteral("requestTab"));
    setCursor(Qt::PointingHandCursor);
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    m_label = new QLabel(label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_badge = new QLabel(this);
    m_badge->setTextFormat(Qt::PlainText);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumWidth(20);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2;"
                       " border-radius: 9px; padding: 1px 6px;"
                       " font-size: 11px; font-weight: bold; }")
            .arg(ui::Theme::css(ui::Theme::text()), ui::Theme::css(ui::Theme::red())));
    // The badge stays hidden until setCount gives a positive number.
    m_badge->hide();
    row->addWidget(m_label);
    row->addWidget(m_badge);
    restyle();
}

QString RequestTabButton::label() const
{
    return m_label->text();
}

void RequestTabButton::setSelected(bool selected)
{
    // A new style sheet polishes the tab and its labels again: only when the look changes.
    if (selected == m_selected)
        return;
    m_selected = selected;
    restyle();
}

void RequestTabButton::setCount(int count)
{
    m_count = count;
    m_badge->setText(QString::number(count));
    // A count of 0 or below hides the badge. Its text is still updated, so count() and the badge
    // text stay in step.
    m_badge->setVisible(count > 0);
}

void RequestTabButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The signal fires only when the release lands inside the frame, so pressing and then dragging
    // off the tab does not select it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void RequestTabButton::restyle()
{
    // Selected uses a 22 % blue fill with a solid blue border. Unselected is transparent, with a
    // border at 10 % of the text colour.
    setStyleSheet(m_selected
                      ? QStringLiteral("#requestTab { background: %1;"
                                       " border: 1px solid %2; border-radius: 12px; }")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.22)),
                                 ui::Theme::css(ui::Theme::blue()))
                      : QStringLiteral("#requestTab { background: transparent; border: 1px"
                                       " solid %1; border-radius: 12px; }")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.1))));
    // The label stays bold in both states; only its colour changes, from full text colour when
    // selected to 65 % opacity otherwise.
    m_label->setStyleSheet(
        m_selected
            ? QStringLiteral("color: %1; font-weight: bold;").arg(ui::Theme::css(ui::Theme::text()))
            : QStringLiteral("color: %1;"
                             " font-weight: bold;")
                  .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.65))));
}

} // namespace veltora::members
