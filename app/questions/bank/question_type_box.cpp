/*
 * Paints a radio-style box for one question type; only the label is drawn, and the type key is
 * just carried. setMarked only repaints, so keeping one box marked among several is up to whoever
 * holds them.
 */
#include "app/questions/bank/question_type_box.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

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
    // Fixed preferred size; the expanding horizontal policy lets the layout stretch the width.
    return QSize(200, 52);
}

void QuestionTypeBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = ui::Theme::blue();
    // Marked boxes get a 2-pixel accent pen and a tinted fill; unmarked boxes get a 1-pixel
    // hairline on the input fill.
    painter.setPen(QPen(m_marked ? accent : ui::Theme::hairline(), m_marked ? 2 : 1));
    painter.setBrush(m_marked ? ui::Theme::withOpacity(accent, 0.15) : ui::Theme::inputFill());
    // The 1-pixel inset keeps even the 2-pixel pen inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    const QString icon = m_marked ? QStringLiteral("radio_button_checked")
                                  : QStringLiteral("radio_button_unchecked");
    const QColor color = m_marked ? accent : ui::Theme::textTertiary();
    ui::MaterialIcon::paint(&painter, QRectF(14, 0, 22, height()), icon, color, 20);
    painter.setPen(m_marked ? ui::Theme::text() : ui::Theme::textSecondary());
    painter.setFont(ui::Theme::bodyFont(14, m_marked ? QFont::Bold : QFont::Normal));
    // The text starts at 46, right of the icon slot from 14 to 36, and ends 10 pixels before the
    // right edge.
    painter.drawText(QRectF(46, 0, width() - 56, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

} // namespace veltora::questions
