/*
 * Draws one selectable card of the question type picker as a custom-painted button. setMarked
 * stores the marked state apart from the button's checked state and repaints. paintEvent draws the
 * border, the radio icon and the label from that state.
 */
#include "app/questions/question_type_box.h"

#include "app/ui/dark_theme.h"
#include "app/ui/material_icon.h"

#include <QPainter>

namespace veltora::questions {

QuestionTypeBox::QuestionTypeBox(const QString &label, const QString &type, QWidget *parent)
    : QAbstractButton(parent)
    , m_type(type)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuestionTypeBox::setMarked(bool marked)
{
    m_marked = marked;
    update();
}

QSize QuestionTypeBox::sizeHint() const
{
    // With the fixed vertical policy, a layout keeps the card at this height of 52, while the
    // expanding horizontal policy lets its width grow.
    return QSize(200, 52);
}

void QuestionTypeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ui::DarkTheme::blue();
    painter.setPen(QPen(m_marked ? accent : ui::DarkTheme::hairline(), m_marked ? 2 : 1));
    painter.setBrush(m_marked ? ui::DarkTheme::withOpacity(accent, 0.15)
                              : ui::DarkTheme::inputFill());
    // Insetting the rectangle by one pixel keeps the border, which can be up to two pixels wide,
    // from being clipped at the widget edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    const QString icon = m_marked ? QStringLiteral("radio_button_checked")
                                  : QStringLiteral("radio_button_unchecked");
    const QColor color = m_marked ? accent : ui::DarkTheme::textTertiary();
    ui::MaterialIcon::paint(&painter, QRectF(14, 0, 22, height()), icon, color, 20);
    painter.setPen(m_marked ? ui::DarkTheme::text() : ui::DarkTheme::textSecondary());
    painter.setFont(ui::DarkTheme::bodyFont(14, m_marked ? QFont::Bold : QFont::Normal));
    // The text starts at 46, to the right of the icon band that runs from 14 to 36, and stops 10
    // pixels short of the right edge.
    painter.drawText(QRectF(46, 0, width() - 56, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

} // namespace veltora::questions
