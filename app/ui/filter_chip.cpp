/*
 * Creates a checkable, rounded chip whose style sheet marks the checked state in blue; the
 * constructor sets the style once, and setCount() only rewrites the text.
 */
#include "app/ui/filter_chip.h"

#include "app/ui/theme.h"

namespace veltora::ui {

FilterChip::FilterChip(const QString &key, const QString &label, QWidget *parent)
    : QPushButton(label, parent)
    , m_key(key)
    , m_label(label)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                 " border: 1px solid %3; border-radius: 16px; padding: 8px 14px;"
                                 " font-size: 12px; font-weight: 700; }"
                                 " QPushButton:checked { color: %4; background: %5;"
                                 " border: 1px solid %6; }")
                      .arg(Theme::css(Theme::withAlpha(Theme::text(), 180)),
                           Theme::css(Theme::surface()), Theme::css(Theme::hairline()),
                           Theme::css(Theme::blue()),
                           Theme::css(Theme::withAlpha(Theme::blue(), 38)),
                           Theme::css(Theme::withAlpha(Theme::blue(), 110))));
}

void FilterChip::setCount(int count)
{
    // The text is built from m_label, not from text(), so counts replace each other: 3 then 5
    // reads "label (5)", never "label (3) (5)".
    m_count = count;
    setText(m_label + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
}

} // namespace veltora::ui
