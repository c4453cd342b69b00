#include "app/ui/elided_label.h"

#include <QEvent>

namespace veltora::ui {

ElidedLabel::ElidedLabel(const QString &text, int minimumWidth, QWidget *parent)
    : QLabel(parent)
    , m_minimumWidth(minimumWidth)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    // One line: line breaks read as spaces.
    m_text = text;
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    updateGeometry();
    // Cut only once laid out: before that the label has no width of its own.
    if (testAttribute(Qt::WA_WState_Visible))
        showElided();
    else
        QLabel::setText(m_text);
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(m_text) + m.left() + m.right() + 1,
                 QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(qMin(m_minimumWidth, sizeHint().width()),
                 fontMetrics().height() + m.top() + m.bottom());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showElided();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showElided();
}

void ElidedLabel::showElided()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, room);
    setToolTip(shown == m_text ? QString() : m_text);
    if (text() != shown)
        QLabel::setText(shown);
}

} // namespace veltora::ui
