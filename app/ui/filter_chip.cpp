#include "app/ui/filter_chip.h"

namespace veltora::ui {

FilterChip::FilterChip(const QString &key, const QString &label, QWidget *parent)
    : QPushButton(label, parent)
    , m_key(key)
    , m_label(label)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral(
        "QPushButton { color: rgba(255,255,255,180); background: #161E31;"
        " border: 1px solid rgba(255,255,255,20); border-radius: 16px; padding: 8px 14px;"
        " font-size: 12px; font-weight: 700; }"
        " QPushButton:checked { color: #3B82F6; background: rgba(59,130,246,38);"
        " border: 1px solid rgba(59,130,246,110); }"));
}

void FilterChip::setCount(int count)
{
    m_count = count;
    setText(m_label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
}

} // namespace veltora::ui
